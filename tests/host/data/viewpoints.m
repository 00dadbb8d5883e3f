% The camera of a figure in the frame of its Viewpoint, which a Transform
% moves and turns: its own position and the world's, unbound and bound
% again, and the other Viewpoint chosen by its description.
w = lmqfunc('LMX3LoadScene', 'viewpoints.wrl'); lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [40 60 320 240]);
vp = lmqfunc('GetFigureProperty', f, 'Viewpoint')
local = lmqfunc('GetFigureProperty', f, 'CameraPosition')
world = round(lmqfunc('GetFigureProperty', f, 'CameraPositionAbs') * 1000) / 1000
direction = round(lmqfunc('GetFigureProperty', f, 'CameraDirectionAbs') * 1000) / 1000
lmqfunc('SetFigureProperty', f, 'CameraBound', 'off');
unbound = round(lmqfunc('GetFigureProperty', f, 'CameraPosition') * 1000) / 1000
world = round(lmqfunc('GetFigureProperty', f, 'CameraPositionAbs') * 1000) / 1000
lmqfunc('SetFigureProperty', f, 'CameraBound', 'on');
bound = round(lmqfunc('GetFigureProperty', f, 'CameraPosition') * 1000) / 1000
lmqfunc('SetFigureProperty', f, 'Viewpoint', 'front');
vp = lmqfunc('GetFigureProperty', f, 'Viewpoint')
world = lmqfunc('GetFigureProperty', f, 'CameraPositionAbs')
direction = lmqfunc('GetFigureProperty', f, 'CameraDirectionAbs')
isBound = lmqfunc('LMX3GetField', w, {'VP', 'FR'}, {'isBound', 'isBound'})
