% A simulation runs the world as its block: an input port drives the
% interpolator, output ports read the transform it moves and a light, while
% a figure shows the world.
w = lmqfunc('LMX3LoadScene', 'block.wrl'); lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [40 60 320 240]);
ud = struct('World', struct('id', w), 'NodesWritten', {{'P'}}, 'FieldsWritten', {{'set_fraction'}}, ...
            'NodesRead', {{'T', 'L'}}, 'FieldsRead', {{'translation', 'on'}});
[y, t] = simulate(ud, 0.25, 1, {[0; 0.25; 0.5; 0.75; 1]})
time = lmqfunc('GetSceneProperty', w, 'Time')
shown = lmqfunc('LMX3ListViews', w)
% A port that names no node of the world stops the run before it starts.
bad = struct('World', struct('id', w), 'NodesRead', {{'X'}}, 'FieldsRead', {{'translation'}});
y = simulate(bad, 0.25, 1)
