% The module used, cleared (its exit hook runs and it is unloaded) and used
% again, twice: each time it starts afresh, with worlds, figures and scripts.
w = lmqfunc('LMX3LoadScene', 'cleared.wrl')
lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [40 60 640 480])
lmqfunc('LMX3SetField', w, {'S'}, {'set_level'}, {1});
img = lmqfunc('CaptureFigure', f);
centre = img(:, 320, 240)
clear('lmqfunc')
% Ids start at 1 again, as in a module loaded for the first time.
none = lmqfunc('LMX3ListScenes')
w = lmqfunc('LMX3LoadScene', 'cleared.wrl')
lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [40 60 640 480])
lmqfunc('LMX3SetField', w, {'S'}, {'set_level'}, {0.5});
img = lmqfunc('CaptureFigure', f);
centre = img(:, 320, 240)
clear('all')
w = lmqfunc('LMX3LoadScene', 'cleared.wrl');
lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [40 60 640 480]);
lmqfunc('LMX3SetField', w, {'S'}, {'set_level'}, {1});
img = lmqfunc('CaptureFigure', f);
centre = img(:, 320, 240)
% The poll timer runs again: a free-running clock moves on while the host
% pauses.
lmqfunc('SetSceneProperty', w, 'Time', 10);
lmqfunc('SetSceneProperty', w, 'TimeSource', 'freerun');
pause(0.3)
ticked = lmqfunc('GetSceneProperty', w, 'Time') > 10.1
