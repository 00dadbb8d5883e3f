% A world's last close deletes its figures; what their DeleteFcn callbacks
% ask of that world meanwhile is done once the close has returned, and a
% figure a callback makes or removes never points into the emptied world.
% Deleting the world from the callback:
w = lmqfunc('LMX3LoadScene', 'figures.wrl'); lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [10 10 300 200]);
lmqfunc('SetFigureProperty', f, 'DeleteFcn', 'lmqfunc(''LMX3RemoveScene'', lmqfunc(''LMX3SceneFromView'', lmqfunc(''GetCallbackFigure'')));');
lmqfunc('LMX3SceneClose', w);
lmqfunc('DrawNow');
deleted = {lmqfunc('LMX3ListScenes'), lmqfunc('GetAllFigures')}
% Opening it again from the callback: it stays open, with its contents.
w = lmqfunc('LMX3LoadScene', 'figures.wrl'); lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [10 10 300 200]);
lmqfunc('SetFigureProperty', f, 'DeleteFcn', 'lmqfunc(''LMX3SceneOpen'', 2); lmqfunc(''LMX3RemoveScene'', 2);');
lmqfunc('LMX3SceneClose', w);
reopened = {lmqfunc('GetSceneProperty', w, 'OpenCount'), numel(lmqfunc('ListSceneNodes', w)) > 0}
lmqfunc('LMX3SceneClose', w);
% A figure made by the callback shows no world; the other figure's removal
% runs its DeleteFcn no more.
f = lmqfunc('LMX3ViewScene', w, [10 10 300 200]);
g = lmqfunc('LMX3ViewScene', w, [10 300 300 200]);
lmqfunc('LMX3SceneOpen', w);
lmqfunc('SetFigureProperty', f, 'DeleteFcn', 'lmqfunc(''LMX3RemoveView'', 4); lmqfunc(''DrawNow''); lmqfunc(''LMX3ViewScene'', 2, [10 10 200 100]);');
lmqfunc('SetFigureProperty', g, 'DeleteFcn', 'disp(''not run'')');
lmqfunc('LMX3SceneClose', w);
lmqfunc('DrawNow');
made = lmqfunc('GetAllFigures')
shows = lmqfunc('LMX3SceneFromView', made(1))
