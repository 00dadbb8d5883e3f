% The level a LOD shows as the host moves it farther from the camera, and
% the choice of the Switch around it as the host sets it: the colour at the
% middle of the figure's captures.
w = lmqfunc('LMX3LoadScene', 'choices.wrl');
lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [40 60 560 200]);
img = lmqfunc('CaptureFigure', f);
near = img(:, 280, 100)
lmqfunc('LMX3SetField', w, {'T'}, {'translation'}, {[0 0 -5]});
img = lmqfunc('CaptureFigure', f);
middle = img(:, 280, 100)
lmqfunc('LMX3SetField', w, {'T'}, {'translation'}, {[0 0 -15]});
img = lmqfunc('CaptureFigure', f);
far = img(:, 280, 100)
lmqfunc('LMX3SetField', w, {'SW'}, {'whichChoice'}, {1});
img = lmqfunc('CaptureFigure', f);
second = img(:, 280, 100)
lmqfunc('LMX3SetField', w, {'SW'}, {'whichChoice'}, {-1});
img = lmqfunc('CaptureFigure', f);
none = img(:, 280, 100)
lmqfunc('LMX3SceneClose', w);
