// The pictures of a figure window: its four icons and the 16-by-16 tool
// pictures, drawn from a few shapes when first asked for.
#ifndef LM_VIEWER_WX_VIEWERWXART_H
#define LM_VIEWER_WX_VIEWERWXART_H

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

enum class ToolPicture {
  kReturn,           // back to the viewpoint
  kCreateViewpoint,  // a new camera
  kStraightenUp,
  kUndoMove,
  kZoomIn,
  kZoomOut,
  kRecord,
  kBlockParameters,
  kStart,
  kPause,
  kStop,
};

// 16 by 16 pixels with an alpha channel.
wxBitmap toolPicture(ToolPicture which);

// The window's icon at 64, 48, 32 and 16 pixels square.
wxIconBundle figureIcons();

#endif  // LM_VIEWER_WX_VIEWERWXART_H
