/*
 * Puts the program's dialogs behind one replaceable pointer: while nothing is installed, a static
 * instance passes each call to wxWidgets.
 */
#include "viewer/wx/ViewerUserDialogs.h"

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>

namespace {

// The base class's constructor and destructor are protected, so even the standard instance needs a
// derived class.
class StandardDialogs : public ViewerUserDialogs {};

StandardDialogs gStandard;
ViewerUserDialogs* gInstalled = nullptr;

}  // namespace

ViewerUserDialogs& ViewerUserDialogs::current() noexcept { return gInstalled ? *gInstalled : gStandard; }

void ViewerUserDialogs::install(ViewerUserDialogs* dialogs) noexcept { gInstalled = dialogs; }

wxString ViewerUserDialogs::chooseFile(wxWindow* parent, const wxString& title, const wxString& filter, long style) {
  wxFileDialog dialog(parent, title, wxGetCwd(), wxEmptyString, filter, style);
  // A cancelled dialog yields an empty path, which callers test for.
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

int ViewerUserDialogs::showModal(wxDialog& dialog) { return dialog.ShowModal(); }

int ViewerUserDialogs::messageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) {
  return wxMessageBox(message, caption, style, parent);
}
