% Figures of a world: made, listed, captured and removed.
none = lmqfunc('GetAll')
w = lmqfunc('LMX3LoadScene', 'figures.wrl');
lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [40 60 320 240])
g = lmqfunc('LMX3ViewScene', w, [380 300 600 120.9])
all = lmqfunc('GetAllFigures')
views = lmqfunc('LMX3ListViews', w)
world = lmqfunc('LMX3SceneFromView', g)
img = lmqfunc('CaptureFigure', g);
c = class(img)
s = size(img)
gl = lmqfunc('GetOpenGLProperties');
renderer = class(gl.renderer)
lmqfunc('LMX3RemoveView', f);
lmqfunc('LMX3RemoveView', f);
left = lmqfunc('GetAllFigures')
% The last close of the world takes its figures with it.
lmqfunc('LMX3SceneClose', w);
gone = lmqfunc('GetAllFigures')
x = lmqfunc('LMX3SceneFromView', g)
