#include "viewer/opengl/ViewerTextRaster.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstring>

namespace {

wxString fromEngineText(const char* text) {
  // Engine text is UTF-8 as VRML97 files are; older files carry Latin-1.
  wxString s = wxString::FromUTF8(text);
  if (s.empty() && text && *text) s = wxString::From8BitData(text);
  return s;
}

}  // namespace

struct ViewerTextRaster::Impl {
  wxFont font;
  // A 1 × 1 bitmap is enough to measure with.
  wxBitmap measureBitmap{1, 1};
  wxMemoryDC measureDc;
};

bool ViewerTextRaster::available() { return wxTheApp != nullptr; }

ViewerTextRaster::ViewerTextRaster(int family, int style, int pointSize)
    : impl_(std::make_unique<Impl>()), pointSize_(pointSize) {
  const wxFontFamily families[3] = {wxFONTFAMILY_ROMAN, wxFONTFAMILY_SWISS, wxFONTFAMILY_TELETYPE};
  const wxFontFamily f = family >= 0 && family < 3 ? families[family] : wxFONTFAMILY_ROMAN;
  const bool bold = style == 1 || style == 3, italic = style == 2 || style == 3;
  impl_->font = wxFont(pointSize, f, italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL,
                       bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                       wxFONTENCODING_DEFAULT);
  impl_->measureDc.SelectObject(impl_->measureBitmap);
  impl_->measureDc.SetFont(impl_->font);
}

ViewerTextRaster::~ViewerTextRaster() { impl_->measureDc.SelectObject(wxNullBitmap); }

void ViewerTextRaster::setPointSize(int points) {
  pointSize_ = points;
  impl_->font.SetPointSize(points);
  impl_->measureDc.SetFont(impl_->font);
}

void ViewerTextRaster::measure(const char* text, int* width, int* height, int* descent) const {
  wxCoord w = 0, h = 0, d = 0;
  impl_->measureDc.GetTextExtent(fromEngineText(text), &w, &h, &d);
  *width = w;
  *height = h;
  *descent = d;
}

std::vector<unsigned char> ViewerTextRaster::paint(const char* text, int x, int width) const {
  std::vector<unsigned char> coverage(std::size_t(width) * kRowHeight, 0);
  if (width <= 0) return coverage;
  wxBitmap bitmap(width, kRowHeight, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetFont(impl_->font);
    dc.SetTextForeground(*wxWHITE);
    dc.SetTextBackground(*wxBLACK);
    dc.DrawText(fromEngineText(text), x, 0);
    dc.SelectObject(wxNullBitmap);
  }
  const wxImage image = bitmap.ConvertToImage();
  if (!image.IsOk() || image.GetWidth() != width || image.GetHeight() != kRowHeight) return coverage;
  // Bitmaps run top-down; textures want the bottom row first. The red
  // channel of white-on-black is the coverage.
  const unsigned char* rgb = image.GetData();
  for (int row = 0; row < kRowHeight; ++row) {
    const unsigned char* src = rgb + std::size_t(kRowHeight - 1 - row) * width * 3;
    unsigned char* dst = coverage.data() + std::size_t(row) * width;
    for (int i = 0; i < width; ++i) dst[i] = src[3 * i];
  }
  return coverage;
}
