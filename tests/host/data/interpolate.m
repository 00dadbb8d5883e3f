% A host write of an interpolator's fraction moves the transform its route
% names; the transform's eventOut answers the interpolated place.
w = lmqfunc('LMX3LoadScene', 'nodes.wrl'); lmqfunc('LMX3SceneOpen', w);
lmqfunc('LMX3SetField', w, {'P'}, {'set_fraction'}, {0.25});
v = lmqfunc('LMX3GetField', w, {'T'}, {'translation_changed'})
