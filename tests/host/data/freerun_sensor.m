% A time sensor on the free-running clock animates while the host pauses:
% the module's poll timer ticks the world from the host's message loop.
w = lmqfunc('LMX3LoadScene', 'clocks.wrl');
lmqfunc('LMX3SceneOpen', w);
lmqfunc('SetSceneProperty', w, 'Time', 10);
lmqfunc('SetSceneProperty', w, 'TimeSource', 'freerun');
pause(0.5);
v = lmqfunc('LMX3GetField', w, {'L'}, {'translation'});
x = v{1};
% The world time of the last tick: the clock ran on from 10.
t = lmqfunc('GetSceneProperty', w, 'Time');
advanced = t > 10.2
% The looping sensor (2 s cycles from time 0) moved L to where its cycle
% stood at that tick, 1 unit a second.
d = double(x(1)) - (t - 2 * floor(t / 2));
follows = d * d < 1e-8
% The one-shot sensor had never ticked: its first tick (after its start time 3)
% starts it, the next one ends its cycle, long over, at its end.
v = lmqfunc('LMX3GetField', w, {'O'}, {'translation'})
