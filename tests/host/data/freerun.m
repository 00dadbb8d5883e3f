% A world on the free-running clock keeps time while the host pauses: the
% module's poll timer fires from the host's message loop.
w = lmqfunc('LMX3LoadScene', 'animated.wrl');
lmqfunc('LMX3SceneOpen', w);
lmqfunc('SetSceneProperty', w, 'Time', 5);
lmqfunc('SetSceneProperty', w, 'TimeSource', 'freerun');
pause(0.5);
t = lmqfunc('GetSceneProperty', w, 'Time');
advanced = t > 5.3
bounded = t < 7
% Back on the external clock the time stays where it was.
lmqfunc('SetSceneProperty', w, 'TimeSource', 'external');
pause(0.1);
t1 = lmqfunc('GetSceneProperty', w, 'Time');
pause(0.2);
t2 = lmqfunc('GetSceneProperty', w, 'Time');
frozen = t1 == t2
