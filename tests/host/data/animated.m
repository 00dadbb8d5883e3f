% Worlds get ids 1, 2, 3; a removed id is not handed out again.
a = lmqfunc('LMX3LoadScene', 'animated.wrl')
b = lmqfunc('LMX3LoadScene', 'animated.wrl')
c = lmqfunc('LMX3LoadScene', 'animated.wrl')
lmqfunc('LMX3RemoveScene', b);
d = lmqfunc('LMX3LoadScene', 'animated.wrl')
lmqfunc('LMX3SceneOpen', d);
% A fraction sent to the interpolator moves the transform along the route.
lmqfunc('LMX3SetField', d, {'P'}, {'set_fraction'}, {0.5});
t = lmqfunc('LMX3GetField', d, {'T'}, {'translation_changed'})
lmqfunc('LMX3SceneClose', d);
lmqfunc('LMX3RemoveScene', d);
ids = lmqfunc('LMX3ListScenes')
