% A figure's relayout lets the window system draw the other figures
% meanwhile: one's recording callback removes the figure being laid out and
% runs the poll, and the window stays until the relayout is over.
w = lmqfunc('LMX3LoadScene', 'figures.wrl'); lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [10 10 300 200]);
g = lmqfunc('LMX3ViewScene', w, [400 10 300 200]);
lmqfunc('SetFigureProperty', g, 'Record2D', 'on');
lmqfunc('SetFigureProperty', g, 'Record2DStartFcn', 'lmqfunc(''LMX3RemoveView'', 1); lmqfunc(''DrawNow'');');
lmqfunc('SetFigureProperty', g, 'Record2DFcn', '');
lmqfunc('SetFigureProperty', g, 'Record2DStopFcn', '');
lmqfunc('SetSceneProperty', w, 'Recording', 'on');
lmqfunc('SetFigureProperty', f, 'Toolbar', 'off');
lmqfunc('DrawNow'); pause(0.2); lmqfunc('DrawNow');
left = lmqfunc('GetAllFigures')
