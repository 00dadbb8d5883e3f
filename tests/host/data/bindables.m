% Bindable nodes as the host sees them: the first bound at open, set_bind
% with isBound and bindTime along routes, and the bound Viewpoint removed.
w = lmqfunc('LMX3LoadScene', 'bindables.wrl');
lmqfunc('LMX3SceneOpen', w);
lmqfunc('SetSceneProperty', w, 'TimeSource', 'external');
open = lmqfunc('LMX3GetField', w, {'V1', 'V2', 'N'}, {'isBound', 'isBound', 'headlight'})
lmqfunc('SetSceneProperty', w, 'Time', 5);
lmqfunc('LMX3SetField', w, {'V2'}, {'set_bind'}, {true});
bound = lmqfunc('LMX3GetField', w, {'V1', 'V2', 'V2', 'N', 'TS'}, {'isBound', 'isBound', 'bindTime', 'headlight', 'startTime'})
lmqfunc('SetSceneProperty', w, 'Time', 6);
lmqfunc('LMX3SetField', w, {'V2'}, {'set_bind'}, {false});
unbound = lmqfunc('LMX3GetField', w, {'V1', 'V2', 'V2', 'N', 'TS'}, {'isBound', 'isBound', 'bindTime', 'headlight', 'startTime'})
lmqfunc('LMX3SetField', w, {'V2'}, {'set_bind'}, {true});
lmqfunc('RemoveNode', w, 'V2');
removed = lmqfunc('LMX3GetField', w, {'V1'}, {'isBound'})
exists = lmqfunc('LMX3NodeExists', w, 'V2')
