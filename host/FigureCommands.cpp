// The figure commands: make, find, delete and capture figures, and the host
// side of their callbacks.
#include "host/Figures.h"

#include "host/Arguments.h"
#include "host/Commands.h"
#include "host/HostServices.h"
#include "host/Messages.h"
#include "host/Registries.h"
#include "host/Startup.h"
#include "host/WindowSystem.h"

#include "viewer/wx/ViewerWX.h"
#include "vrml/scene/VrmlScene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The id of the figure whose callback runs; callbacks nest, each restoring
// the id it found.
uint32_t gCallbackFigure = 0;

// A figure's sides are kept within what a window and a GL viewport can be.
constexpr int kMaxFigureSide = 16384;

class FigureHost : public ViewerWXHost {
public:
  void runFigureCallback(ViewerWX& figure, const char* property) override {
    ::runFigureCallback(&figure, property);
  }
  void showHelp(const char* topic) override { ::showHelp(topic); }
  void closeFigure(ViewerWX& figure) override { deleteFigure(&figure); }
  std::string resourceDirectory() const override { return moduleSettings().resourceDirectory; }
  void printWarning(const char* text) override { ::printWarning("%s", text); }
};

FigureHost gFigureHost;

int truncatedCoordinate(double v, int lo, int hi) {
  if (!(v == v)) return 0;  // NaN
  return static_cast<int>(std::clamp(std::trunc(v), double(lo), double(hi)));
}

}  // namespace

void figureRectFromArray(const double* values, int* x, int* y, int* width, int* height) {
  *x = truncatedCoordinate(values[0], -kMaxFigureSide, kMaxFigureSide);
  *y = truncatedCoordinate(values[1], -kMaxFigureSide, kMaxFigureSide);
  *width = truncatedCoordinate(values[2], 1, kMaxFigureSide);
  *height = truncatedCoordinate(values[3], 1, kMaxFigureSide);
}

void installFigureHost() {
  ViewerWX::setHost(&gFigureHost);
  VrmlScene::setFigureDeleter(deleteFigure);
}

// ===== Callbacks =====

void evalCallbackInBase(ViewerWX& figure, const char* text) {
  const uint32_t saved = gCallbackFigure;
  gCallbackFigure = figureRegistry().idOf(&figure);
  nxArray* in[1] = {nxCreateString(text)};
  // Trapped: a failing callback answers here instead of ending this call.
  nuxSetTrapFlag(1);
  nuxCallKALDOR(0, nullptr, 1, in, "lmevalinbase");
  nxDestroyArray(in[0]);
  nuxSetTrapFlag(0);
  gCallbackFigure = saved;
}

void runFigureCallback(Viewer* viewer, const char* property) {
  auto* figure = dynamic_cast<ViewerWX*>(viewer);
  if (!figure) return;
  const std::string text = figure->propertyText(property);
  if (!text.empty()) evalCallbackInBase(*figure, text.c_str());
}

uint32_t callbackFigureId() { return gCallbackFigure; }

// ===== Deleting figures =====

void removeFigure(Viewer* viewer) {
  FigureRegistry& figures = figureRegistry();
  const FigureRegistry::Id id = figures.idOf(viewer);
  if (id == 0) return;
  if (auto* figure = dynamic_cast<ViewerWX*>(viewer)) {
    // Still registered while its recording's stop callback runs.
    figure->dispose();
    figures.remove(id);
  } else {
    figures.remove(id);
    delete viewer;
  }
}

void deleteFigure(Viewer* viewer) {
  // A figure removed meanwhile (a callback of another figure of its world
  // removed it) is gone, or on its way: it runs nothing more.
  if (figureRegistry().idOf(viewer) == 0) return;
  runFigureCallback(viewer, "DeleteFcn");
  removeFigure(viewer);
}

// ===== Commands =====

LM_COMMAND(cmdViewScene) {
  checkArguments(nlhs, nrhs, prhs, 1, "dd");
  if (nxGetNumberOfElements(prhs[2]) != 4) nuxErrMsgTxt("Position must be a 4-element vector.");
  VrmlScene* world = getWorldArg(prhs[1]);
  int x, y, width, height;
  figureRectFromArray(nxGetPr(prhs[2]), &x, &y, &width, &height);

  auto* figure = new ViewerWX(world, wxPoint(x, y), wxSize(width, height), ViewerWX::kHostFeatures);
  const FigureRegistry::Id id = figureRegistry().add(figure);
  figure->setPropertyText("Record2DStartFcn", "lmrecordcallback(lmgcbf, 'Start');");
  figure->setPropertyText("Record2DFcn", "lmrecordcallback(lmgcbf, 'Frame');");
  figure->setPropertyText("Record2DStopFcn", "lmrecordcallback(lmgcbf, 'Stop');");
  if (nlhs > 0) plhs[0] = nxCreateDoubleScalar(id);
  // The window shows at once, drawn.
  pumpEvents();
  pollAndRedraw();
}

LM_COMMAND(cmdRemoveView) {
  checkArguments(nlhs, nrhs, prhs, 0, "d");
  if (Viewer* figure = figureRegistry().find(idFromArray(prhs[1]))) removeFigure(figure);
}

LM_COMMAND(cmdGetAllFigures) {
  checkArguments(nlhs, nrhs, prhs, 1, "");
  if (nlhs < 1) return;
  const FigureRegistry& figures = figureRegistry();
  nxArray* ids = nxCreateDoubleMatrix(figures.size(), 1, nxREAL);
  figures.listIdsAsDoubles(figures.size(), nxGetPr(ids));
  plhs[0] = ids;
}

LM_COMMAND(cmdListViews) {
  checkArguments(nlhs, nrhs, prhs, 1, "d");
  if (nlhs < 1) return;
  const VrmlScene* world = getWorldArg(prhs[1]);
  const size_t n = world->viewers().size();
  nxArray* ids = nxCreateDoubleMatrix(1, n, nxREAL);
  double* out = nxGetPr(ids);
  size_t filled = 0;
  FigureRegistry& figures = figureRegistry();
  for (const FigureRegistry::Id id : figures.ids()) {
    if (filled == n) break;
    if (const Viewer* figure = figures.find(id); figure && figure->scene() == world) out[filled++] = id;
  }
  plhs[0] = ids;
}

LM_COMMAND(cmdSceneFromView) {
  checkArguments(nlhs, nrhs, prhs, 1, "d");
  if (nlhs < 1) return;
  const Viewer* figure = figureRegistry().find(idFromArray(prhs[1]));
  if (!figure) nuxErrMsgIdAndTxt(lm::kIdInvalidFigure, "%s", lm::kMsgInvalidFigure);
  plhs[0] = nxCreateDoubleScalar(worldRegistry().idOf(figure->scene()));
}

LM_COMMAND(cmdGetCurrentFigure) {
  checkArguments(nlhs, nrhs, prhs, 1, "");
  FigureRegistry& figures = figureRegistry();
  FigureRegistry::Id current = figures.idOf(Viewer::currentViewer());
  if (current == 0) {
    // No figure has had the focus: every figure that is its world's active
    // viewer is made current in turn, and the last one stays.
    for (const FigureRegistry::Id id : figures.ids()) {
      Viewer* figure = figures.find(id);
      if (figure && figure->isActive()) {
        figure->activate();
        current = id;
      }
    }
  }
  plhs[0] = nxCreateDoubleScalar(current);
}

LM_COMMAND(cmdGetCallbackFigure) {
  checkArguments(nlhs, nrhs, prhs, 1, "");
  plhs[0] = nxCreateDoubleScalar(gCallbackFigure);
}

LM_COMMAND(cmdCaptureFigure) {
  checkArguments(nlhs, nrhs, prhs, 1, "d");
  if (nlhs < 1) return;
  getFigureArg(prhs[1]);
  pollAndRedraw();
  // Looked up after the poll, which may have closed the figure (a callback,
  // the window manager).
  auto* figure = dynamic_cast<ViewerWX*>(figureRegistry().find(idFromArray(prhs[1])));
  if (!figure) nuxErrMsgTxt("Error capturing figure.");
  int x, y, width, height;
  figure->getCanvasScreenRect(&x, &y, &width, &height);
  const size_t dims[3] = {3, size_t(std::max(width, 0)), size_t(std::max(height, 0))};
  nxArray* image = nxCreateNumericArray(3, dims, nxUINT8_CLASS, nxREAL);
  if (width > 0 && height > 0) {
    // The capture's rows, bottom-up, are the array's columns of 3-by-width
    // planes in order.
    int size = static_cast<int>(dims[0] * dims[1] * dims[2]);
    if (!figure->captureImage(static_cast<unsigned char*>(nxGetData(image)), &size, false)) {
      nxDestroyArray(image);
      nuxErrMsgTxt("Error capturing figure.");
    }
  }
  plhs[0] = image;
}

LM_COMMAND(cmdGetOpenGLProperties) {
  checkArguments(nlhs, nrhs, prhs, 1, "");
  if (nlhs < 1) return;
  const char* names[] = {"renderer", "vendor", "version"};
  const GLenum which[] = {GL_RENDERER, GL_VENDOR, GL_VERSION};
  nxArray* info = nxCreateStructMatrix(1, 1, 3, names);
  for (int i = 0; i < 3; ++i) {
    // Null without a current context.
    const GLubyte* text = glGetString(which[i]);
    nxSetField(info, 0, names[i], nxCreateString(text ? reinterpret_cast<const char*>(text) : ""));
  }
  plhs[0] = info;
}
