% The lmqfunc demo: open the bundled world and look at it from the host.
w = lmqfunc('LMX3LoadScene', 'demo.wrl')
lmqfunc('LMX3SceneOpen', w);
title = lmqfunc('GetSceneProperty', w, 'FileName')
names = lmqfunc('ListSceneNodes', w)
type = lmqfunc('LMX3NodeType', w, 'Slider')
fields = lmqfunc('LMX3ListNodeFields', w, 'Path');

% Drive the interpolators from the host and read where the box went and
% what colour the lamp took.
lmqfunc('LMX3SetField', w, {'Path', 'Glow'}, {'set_fraction', 'set_fraction'}, {0.25, 0.5});
state = lmqfunc('LMX3GetField', w, {'Slider', 'LampMat'}, {'translation', 'diffuseColor'})

% The world's clock and its text, as remote clients will get them.
lmqfunc('SetSceneProperty', w, 'Time', 1.5);
time = lmqfunc('GetSceneProperty', w, 'Time')
chain = lmqfunc('GetSceneSimpleChain', w);
n = numel(chain)

% Show the world in a window and let its own clock run it: the box slides
% and the lamp glows while the program waits. Close the window at any time;
% the program goes on without it. While it waits, the module serves the
% world over HTTP and LMP (scripts/demo.sh starts a remote client for it).
lmqfunc('SetSceneProperty', w, 'TimeSource', 'freerun');
f = lmqfunc('LMX3ViewScene', w, [100 100 640 400])
gl = lmqfunc('GetOpenGLProperties');
renderer = gl.renderer
pause(4);
% Host writes go out to the clients attached over LMP: the floor turns green
% in the figure and in every remote view.
lmqfunc('LMX3SetField', w, {'Floor'}, {'diffuseColor'}, {[0.2 0.5 0.2]});
pause(4);
% A remote client moved the lamp while the figure was up.
lamp = lmqfunc('LMX3GetField', w, {'Lamp'}, {'translation'})
figures = lmqfunc('GetAllFigures')
lmqfunc('LMX3SceneClose', w);
lmqfunc('LMX3RemoveScene', w);
worlds = lmqfunc('LMX3ListScenes')
