% Node access through the loaded module: an interpolator's interface in the
% listing's order, the world's DEF names, a node added by the host and
% written, and a field that the node does not have.
w = lmqfunc('LMX3LoadScene', 'nodes.wrl'); lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ListNodeFields', w, 'P')
lmqfunc('AddNode', w, '', '', 'NEW', 'Transform');
lmqfunc('LMX3SetField', w, {'NEW'}, {'translation'}, {[1 2 3]});
n = lmqfunc('ListSceneNodes', w)
v = lmqfunc('LMX3GetField', w, {'NEW'}, {'translation_changed'})
lmqfunc('LMX3SetField', w, {'T'}, {'bogus'}, {1});
v = lmqfunc('LMX3GetField', w, {'NEW'}, {'translation'})
