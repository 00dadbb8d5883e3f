% Figures of a world: made, listed, captured, redrawn and removed.
none = lmqfunc('GetAll')
w = lmqfunc('LMX3LoadScene', 'figures.wrl');
lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [40 60 640 480])
img = lmqfunc('CaptureFigure', f);
c = class(img)
s = size(img)
centre = img(:, 320, 240)
% A new colour shows after the next poll.
lmqfunc('LMX3SetField', w, {'Mat'}, {'emissiveColor'}, {[0 1 0]});
lmqfunc('DrawNow');
img = lmqfunc('CaptureFigure', f);
centre = img(:, 320, 240)
g = lmqfunc('LMX3ViewScene', w, [380 300 600 120.9])
all = lmqfunc('GetAllFigures')
views = lmqfunc('LMX3ListViews', w)
world = lmqfunc('LMX3SceneFromView', g)
s = size(lmqfunc('CaptureFigure', g))
gl = lmqfunc('GetOpenGLProperties');
renderer = class(gl.renderer)
lmqfunc('LMX3RemoveView', f);
lmqfunc('LMX3RemoveView', f);
left = lmqfunc('GetAllFigures')
% The last close of the world takes its figures with it.
lmqfunc('LMX3SceneClose', w);
gone = lmqfunc('GetAllFigures')
x = lmqfunc('LMX3SceneFromView', g)
