% Opening the world runs the scripts' top level and initialize; the broken
% one reports its syntax error in pieces and stays without functions.
w = lmqfunc('LMX3LoadScene', 'scripts.wrl');
lmqfunc('LMX3SceneOpen', w);
% The host's clock drives the TimeSensor (its first tick starts it at fraction
% 0), whose fractions reach the script,
% whose SFVec3f eventOut moves the Transform; eventsProcessed counts ticks.
lmqfunc('SetSceneProperty', w, 'Time', 1);
lmqfunc('DrawNow');
x = lmqfunc('LMX3GetField', w, {'X'}, {'translation'})
lmqfunc('SetSceneProperty', w, 'Time', 3);
lmqfunc('DrawNow');
x = lmqfunc('LMX3GetField', w, {'X'}, {'translation'})
ticks = lmqfunc('LMX3GetField', w, {'Mover'}, {'ticks'})
% A script makes nodes from VRML text and adds them to a group.
lmqfunc('LMX3SetField', w, {'Builder'}, {'go'}, {true});
n = lmqfunc('LMX3GetField', w, {'Builder'}, {'n'})
% An endless loop is stopped once its call has run for ScriptTimeout seconds;
% a script that allocates without end is stopped by the memory bound.
lmqfunc('LMX3SetField', w, {'Spinner'}, {'go'}, {true});
log = lmqfunc('LMX3GetField', w, {'Spinner'}, {'log'})
lmqfunc('LMX3SetField', w, {'Hog'}, {'go'}, {true});
% The world goes on.
lmqfunc('SetSceneProperty', w, 'Time', 4);
lmqfunc('DrawNow');
x = lmqfunc('LMX3GetField', w, {'X'}, {'translation'})
f = lmqfunc('LMX3ListNodeFields', w, 'Builder')
