% The README's picture: the demo world in a figure window, captured with
% CaptureFigure. The view's pixels go to demo-capture.rgb as raw RGB bytes,
% rows from the bottom; scripts/readme-picture.sh turns them into a PNG.
w = lmqfunc('LMX3LoadScene', 'demo.wrl');
lmqfunc('LMX3SceneOpen', w);
f = lmqfunc('LMX3ViewScene', w, [0 0 640 400]);
% A moment of the animation, on the world's own clock: the box on its way,
% the lamp half way to its warm colour.
lmqfunc('SetSceneProperty', w, 'Time', 1.5);
img = lmqfunc('CaptureFigure', f);
size(img)
writebytes('demo-capture.rgb', img);
