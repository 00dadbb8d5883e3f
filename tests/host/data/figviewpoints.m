% A figure's viewpoint and navigation properties on a world that has them
% (run with -k): the navigation the world asks for, viewpoints chosen by
% description, by DEF name and by untitled number, and the camera seen in
% the viewpoint's frame and in the world's.
w = lmqfunc('LMX3LoadScene', 'figviewpoints.wrl'); lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [40 60 640 480]);
NavMode = lmqfunc('GetFigureProperty', f, 'NavMode')
Headlight = lmqfunc('GetFigureProperty', f, 'Headlight')
Viewpoint = lmqfunc('GetFigureProperty', f, 'Viewpoint')
CameraPosition = lmqfunc('GetFigureProperty', f, 'CameraPosition')
CameraPositionAbs = lmqfunc('GetFigureProperty', f, 'CameraPositionAbs')
lmqfunc('SetFigureProperty', f, 'Viewpoint', '_untitled_2');
Viewpoint = lmqfunc('GetFigureProperty', f, 'Viewpoint')
CameraPositionAbs = lmqfunc('GetFigureProperty', f, 'CameraPositionAbs')
lookingWest = lmqfunc('GetFigureProperty', f, 'CameraDirectionAbs') < -0.999999
lmqfunc('SetFigureProperty', f, 'Viewpoint', 'Front');
Viewpoint = lmqfunc('GetFigureProperty', f, 'Viewpoint')
lmqfunc('SetFigureProperty', f, 'Viewpoint', 'Side');
Viewpoint = lmqfunc('GetFigureProperty', f, 'Viewpoint')
lmqfunc('SetFigureProperty', f, 'Viewpoint', '');
Viewpoint = lmqfunc('GetFigureProperty', f, 'Viewpoint')
% Unbound, the camera stays where it was and is kept in world coordinates.
lmqfunc('SetFigureProperty', f, 'CameraBound', 'off');
CameraPosition = lmqfunc('GetFigureProperty', f, 'CameraPosition')
lmqfunc('SetFigureProperty', f, 'CameraBound', 'on');
CameraPosition = lmqfunc('GetFigureProperty', f, 'CameraPosition')
lmqfunc('SetFigureProperty', f, 'Viewpoint', '_untitled_3');
lmqfunc('SetFigureProperty', f, 'Viewpoint', '_untitled_2x');
lmqfunc('SetFigureProperty', f, 'Viewpoint', 'front');
