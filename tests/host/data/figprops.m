% Figure properties through the loaded module (run with -k: each error is
% printed and the program goes on): the listings, every readable property
% of a new figure, every writable one set and read back, and the errors in
% the order they are checked.
w = lmqfunc('LMX3LoadScene', 'figprops.wrl'); lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [40 60 640 480]);
nall = numel(lmqfunc('EnumFigureProperties', 'all'))
nget = numel(lmqfunc('EnumFigureProperties', 'GET'))
nset = numel(lmqfunc('EnumFigureProperties', 'Set'))
names = lmqfunc('EnumFigureProperties', 'all')
lmqfunc('EnumFigureProperties', 'some');
% Every readable property as a new figure has it.
AntiAliasing = lmqfunc('GetFigureProperty', f, 'AntiAliasing')
BlockParametersFcn = lmqfunc('GetFigureProperty', f, 'BlockParametersFcn')
CameraBound = lmqfunc('GetFigureProperty', f, 'CameraBound')
CameraDirection = lmqfunc('GetFigureProperty', f, 'CameraDirection')
CameraPosition = lmqfunc('GetFigureProperty', f, 'CameraPosition')
CameraUpVector = lmqfunc('GetFigureProperty', f, 'CameraUpVector')
CreateFigureFcn = lmqfunc('GetFigureProperty', f, 'CreateFigureFcn')
DeleteFcn = lmqfunc('GetFigureProperty', f, 'DeleteFcn')
Headlight = lmqfunc('GetFigureProperty', f, 'Headlight')
Lighting = lmqfunc('GetFigureProperty', f, 'Lighting')
MaxTextureSizeKnown = lmqfunc('GetFigureProperty', f, 'MaxTextureSize') >= 64
Name = lmqfunc('GetFigureProperty', f, 'Name')
NavMode = lmqfunc('GetFigureProperty', f, 'navmode')
NavPanel = lmqfunc('GetFigureProperty', f, 'NavPanel')
NavSpeed = lmqfunc('GetFigureProperty', f, 'NavSpeed')
NavZones = lmqfunc('GetFigureProperty', f, 'NavZones')
Position = lmqfunc('GetFigureProperty', f, 'Position')
Record2D = lmqfunc('GetFigureProperty', f, 'Record2D')
Record2DCompressMethod = lmqfunc('GetFigureProperty', f, 'Record2DCompressMethod')
Record2DCompressQuality = lmqfunc('GetFigureProperty', f, 'Record2DCompressQuality')
Record2DFcn = lmqfunc('GetFigureProperty', f, 'Record2DFcn')
Record2DFileName = lmqfunc('GetFigureProperty', f, 'Record2DFileName')
Record2DStartFcn = lmqfunc('GetFigureProperty', f, 'Record2DStartFcn')
Record2DStopFcn = lmqfunc('GetFigureProperty', f, 'Record2DStopFcn')
SimContinueFcn = lmqfunc('GetFigureProperty', f, 'SimContinueFcn')
SimPauseFcn = lmqfunc('GetFigureProperty', f, 'SimPauseFcn')
SimStartFcn = lmqfunc('GetFigureProperty', f, 'SimStartFcn')
SimStatus = lmqfunc('GetFigureProperty', f, 'SimStatus')
SimStopFcn = lmqfunc('GetFigureProperty', f, 'SimStopFcn')
StartEditorFcn = lmqfunc('GetFigureProperty', f, 'StartEditorFcn')
StatusBar = lmqfunc('GetFigureProperty', f, 'StatusBar')
Textures = lmqfunc('GetFigureProperty', f, 'Textures')
Toolbar = lmqfunc('GetFigureProperty', f, 'Toolbar')
Transparency = lmqfunc('GetFigureProperty', f, 'Transparency')
Viewpoint = lmqfunc('GetFigureProperty', f, 'Viewpoint')
Wireframe = lmqfunc('GetFigureProperty', f, 'Wireframe')
ZoomFactor = lmqfunc('GetFigureProperty', f, 'ZoomFactor')
% Set and read back.
lmqfunc('SetFigureProperty', f, 'AntiAliasing', 'ON');
AntiAliasing = lmqfunc('GetFigureProperty', f, 'antialiasing')
lmqfunc('SetFigureProperty', f, 'Headlight', 'off');
lmqfunc('SetFigureProperty', f, 'Lighting', 'off');
lmqfunc('SetFigureProperty', f, 'NavZones', 'on');
lmqfunc('SetFigureProperty', f, 'Textures', 'off');
lmqfunc('SetFigureProperty', f, 'Transparency', 'off');
lmqfunc('SetFigureProperty', f, 'Wireframe', 'on');
switches = {lmqfunc('GetFigureProperty', f, 'Headlight'), lmqfunc('GetFigureProperty', f, 'Lighting'), lmqfunc('GetFigureProperty', f, 'NavZones'), lmqfunc('GetFigureProperty', f, 'Textures'), lmqfunc('GetFigureProperty', f, 'Transparency'), lmqfunc('GetFigureProperty', f, 'Wireframe')}
lmqfunc('SetFigureProperty', f, 'StatusBar', 'off');
lmqfunc('SetFigureProperty', f, 'Toolbar', 'off');
bars = {lmqfunc('GetFigureProperty', f, 'StatusBar'), lmqfunc('GetFigureProperty', f, 'Toolbar')}
Position = lmqfunc('GetFigureProperty', f, 'Position')
% Wider than the menu bar: the window system keeps a frame at least that wide.
lmqfunc('SetFigureProperty', f, 'Position', [100 120 600.9 300]);
Position = lmqfunc('GetFigureProperty', f, 'Position')
lmqfunc('SetFigureProperty', f, 'CameraBound', 'off');
CameraBound = lmqfunc('GetFigureProperty', f, 'CameraBound')
lmqfunc('SetFigureProperty', f, 'CameraPosition', [1 2 3]);
lmqfunc('SetFigureProperty', f, 'CameraDirection', [0 0 -2]);
lmqfunc('SetFigureProperty', f, 'CameraUpVector', [1 0 0]);
camera = {lmqfunc('GetFigureProperty', f, 'CameraPosition'), lmqfunc('GetFigureProperty', f, 'CameraDirection'), lmqfunc('GetFigureProperty', f, 'CameraUpVector')}
% Unbound, the world camera is the camera itself.
absolute = {lmqfunc('GetFigureProperty', f, 'CameraPositionAbs'), lmqfunc('GetFigureProperty', f, 'CameraDirectionAbs'), lmqfunc('GetFigureProperty', f, 'CameraUpVectorAbs')}
lmqfunc('SetFigureProperty', f, 'ZoomFactor', 1000);
ZoomFactor = lmqfunc('GetFigureProperty', f, 'ZoomFactor')
lmqfunc('SetFigureProperty', f, 'ZoomFactor', nan);
ZoomFactor = lmqfunc('GetFigureProperty', f, 'ZoomFactor')
lmqfunc('SetFigureProperty', f, 'MaxTextureSize', 256);
MaxTextureSize = lmqfunc('GetFigureProperty', f, 'MaxTextureSize')
lmqfunc('SetFigureProperty', f, 'MaxTextureSize', 100);
lmqfunc('SetFigureProperty', f, 'MaxTextureSize', 'auto');
MaxTextureSizeAuto = lmqfunc('GetFigureProperty', f, 'MaxTextureSize') > 256
lmqfunc('SetFigureProperty', f, 'Name', 'My world');
Name = lmqfunc('GetFigureProperty', f, 'Name')
lmqfunc('SetFigureProperty', f, 'NavMode', 'WALK');
NavMode = lmqfunc('GetFigureProperty', f, 'NavMode')
lmqfunc('SetFigureProperty', f, 'NavMode', 'none');
NavMode = lmqfunc('GetFigureProperty', f, 'NavMode')
lmqfunc('SetFigureProperty', f, 'NavPanel', 'Bar');
NavPanel = lmqfunc('GetFigureProperty', f, 'NavPanel')
lmqfunc('SetFigureProperty', f, 'NavPanel', 'off');
NavPanel = lmqfunc('GetFigureProperty', f, 'NavPanel')
lmqfunc('SetFigureProperty', f, 'NavSpeed', 'VeryFast');
NavSpeed = lmqfunc('GetFigureProperty', f, 'NavSpeed')
lmqfunc('SetFigureProperty', f, 'Record2D', 'on');
Record2D = lmqfunc('GetFigureProperty', f, 'Record2D')
lmqfunc('SetFigureProperty', f, 'Record2DCompressMethod', 'xvid');
Record2DCompressMethod = lmqfunc('GetFigureProperty', f, 'Record2DCompressMethod')
lmqfunc('SetFigureProperty', f, 'Record2DCompressQuality', 150);
Record2DCompressQuality = lmqfunc('GetFigureProperty', f, 'Record2DCompressQuality')
lmqfunc('SetFigureProperty', f, 'Record2DCompressQuality', -3);
Record2DCompressQuality = lmqfunc('GetFigureProperty', f, 'Record2DCompressQuality')
lmqfunc('SetFigureProperty', f, 'Record2DCompressQuality', 42.9);
Record2DCompressQuality = lmqfunc('GetFigureProperty', f, 'Record2DCompressQuality')
lmqfunc('SetFigureProperty', f, 'Record2DFileName', 'take_%n.avi');
Record2DFileName = lmqfunc('GetFigureProperty', f, 'Record2DFileName')
lmqfunc('SetFigureProperty', f, 'SimStatus', 'Paused');
SimStatus = lmqfunc('GetFigureProperty', f, 'SimStatus')
lmqfunc('SetFigureProperty', f, 'SimStartFcn', 'disp(1)');
lmqfunc('SetFigureProperty', f, 'SimPauseFcn', 'disp(2)');
lmqfunc('SetFigureProperty', f, 'SimContinueFcn', 'disp(3)');
lmqfunc('SetFigureProperty', f, 'SimStopFcn', 'disp(4)');
lmqfunc('SetFigureProperty', f, 'BlockParametersFcn', 'disp(5)');
lmqfunc('SetFigureProperty', f, 'CreateFigureFcn', 'disp(6)');
lmqfunc('SetFigureProperty', f, 'StartEditorFcn', 'disp(7)');
lmqfunc('SetFigureProperty', f, 'Record2DFcn', 'disp(8)');
lmqfunc('SetFigureProperty', f, 'Record2DStartFcn', 'disp(9)');
lmqfunc('SetFigureProperty', f, 'Record2DStopFcn', []);
callbacks = {lmqfunc('GetFigureProperty', f, 'SimStartFcn'), lmqfunc('GetFigureProperty', f, 'SimPauseFcn'), lmqfunc('GetFigureProperty', f, 'SimContinueFcn'), lmqfunc('GetFigureProperty', f, 'SimStopFcn'), lmqfunc('GetFigureProperty', f, 'BlockParametersFcn'), lmqfunc('GetFigureProperty', f, 'CreateFigureFcn'), lmqfunc('GetFigureProperty', f, 'StartEditorFcn'), lmqfunc('GetFigureProperty', f, 'Record2DFcn'), lmqfunc('GetFigureProperty', f, 'Record2DStartFcn'), lmqfunc('GetFigureProperty', f, 'Record2DStopFcn')}
lmqfunc('SetFigureProperty', f, 'WindowCommand', 'Raise');
% The errors, in the order they are checked (a read with no output asks
% nothing).
lmqfunc('GetFigureProperty', f, 'Nav');
x = lmqfunc('GetFigureProperty', 99, 'Name');
x = lmqfunc('GetFigureProperty', f, 'Nav');
x = lmqfunc('GetFigureProperty', f, 'WindowCommand');
lmqfunc('SetFigureProperty', f, 'CameraPositionAbs', [1 2 3]);
lmqfunc('SetFigureProperty', f, 'Name', 5);
lmqfunc('SetFigureProperty', f, 'ZoomFactor', 'big');
lmqfunc('SetFigureProperty', f, 'ZoomFactor', [1 2]);
lmqfunc('SetFigureProperty', f, 'Headlight', 1);
lmqfunc('SetFigureProperty', f, 'Headlight', 'yes');
lmqfunc('SetFigureProperty', f, 'DeleteFcn', 5);
lmqfunc('SetFigureProperty', f, 'CameraPosition', [1 2]);
lmqfunc('SetFigureProperty', f, 'CameraDirection', 'up');
lmqfunc('SetFigureProperty', f, 'CameraUpVector', {1, 2, 3});
lmqfunc('SetFigureProperty', f, 'ZoomFactor', 1000.5);
lmqfunc('SetFigureProperty', f, 'ZoomFactor', 0.0009);
lmqfunc('SetFigureProperty', f, 'MaxTextureSize', 'Auto');
lmqfunc('SetFigureProperty', f, 'Position', [1 2 3]);
lmqfunc('SetFigureProperty', f, 'NavMode', 'run');
lmqfunc('SetFigureProperty', f, 'NavPanel', 'side');
lmqfunc('SetFigureProperty', f, 'NavSpeed', 'warp');
lmqfunc('SetFigureProperty', f, 'SimStatus', 'done');
lmqfunc('SetFigureProperty', f, 'Viewpoint', 'Nowhere');
lmqfunc('SetFigureProperty', f, 'WindowCommand', 'lower');
lmqfunc('SetFigureProperty', f, 'Record2D', 'maybe');
% DeleteFcn runs through the host when the world's last close takes the
% figures; an empty one runs nothing, a failing one ends nothing.
g = lmqfunc('LMX3ViewScene', w, [700 60 200 100]);
h = lmqfunc('LMX3ViewScene', w, [700 300 200 100]);
lmqfunc('SetFigureProperty', f, 'DeleteFcn', 'disp(''deleted'')');
lmqfunc('SetFigureProperty', g, 'DeleteFcn', []);
lmqfunc('SetFigureProperty', h, 'DeleteFcn', 'nosuchfunction(1)');
lmqfunc('LMX3SceneClose', w);
left = lmqfunc('GetAllFigures')
