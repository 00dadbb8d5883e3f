% The lmqfunc demo: open the bundled world, look at it from the host, drive
% it, show it in a figure and serve it to remote clients for a few seconds.
w = lmqfunc('LMX3LoadScene', 'demo.wrl')
lmqfunc('LMX3SceneOpen', w);
names = lmqfunc('ListSceneNodes', w)
type = lmqfunc('LMX3NodeType', w, 'Slider')

% Drive the interpolator from the host and read where the box went.
lmqfunc('LMX3SetField', w, {'Path'}, {'set_fraction'}, {0.25});
pos = lmqfunc('LMX3GetField', w, {'Slider'}, {'translation'})

% Show it, and keep the figure, the world clock and the servers running
% while the host waits: http://localhost:8123/ lists the worlds.
f = lmqfunc('LMX3ViewScene', w, [100 100 480 360])
lmqfunc('DrawNow');
pause(5)
lmqfunc('LMX3RemoveView', f);
lmqfunc('LMX3SceneClose', w);
lmqfunc('LMX3RemoveScene', w);
