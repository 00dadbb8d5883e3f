// The host's side of figures: deleting them, running their callbacks and the
// link the figure windows call back through.
//
// Figure callbacks are host-language texts kept in a figure's property text
// map (Record2DFcn, DeleteFcn, ...). They run through the host function
// "lmevalinbase" with the host's trap flag on, so a failing callback comes
// back to the module instead of ending the module's call; while one runs,
// GetCallbackFigure answers the id of its figure.
#ifndef LM_HOST_FIGURES_H
#define LM_HOST_FIGURES_H

#include <cstdint>

class Viewer;
class ViewerWX;

// Points the figure windows and the worlds at the host: callbacks, help,
// closing and the resource directory for the windows, figure deletion for a
// world's last close. Start-up runs it.
void installFigureHost();

// Runs text as a callback of figure (text must not be null).
void evalCallbackInBase(ViewerWX& figure, const char* text);
// Runs the figure's callback text stored under property; nothing for a
// viewer that is no figure window or an empty text.
void runFigureCallback(Viewer* viewer, const char* property);
// The id of the figure whose callback is running, 0 outside callbacks.
uint32_t callbackFigureId();

// Runs DeleteFcn, then, when the viewer is registered, takes it off the
// screen and out of the registry. Safe from the figure's own handlers and
// callbacks: the window itself goes when the window system is idle again.
void deleteFigure(Viewer* viewer);
// The same without DeleteFcn (LMX3RemoveView).
void removeFigure(Viewer* viewer);

// A screen rectangle for a figure's view from four host numbers (x, y,
// width, height), each truncated toward zero and kept within what a window
// and a GL viewport can be (sides at least 1).
void figureRectFromArray(const double* values, int* x, int* y, int* width, int* height);

#endif  // LM_HOST_FIGURES_H
