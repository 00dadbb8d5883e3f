// ViewerUserDialogs: every question a figure window and its dialogs put to
// the user, in one replaceable place.
//
// The figure's commands choose files (open, save, the record files), show
// their own dialogs modally and report failures in message boxes. They do so
// only through ViewerUserDialogs::current(), which asks the window system
// unless another instance is installed. A test installs its own to answer as
// a user would: it may fill in a dialog and press its buttons (the dialog's
// own OK logic, validators included, then runs), choose a file or press a
// message box's button, all without a person and without a nested event
// loop.
#ifndef LM_VIEWER_WX_VIEWERUSERDIALOGS_H
#define LM_VIEWER_WX_VIEWERUSERDIALOGS_H

#include <wx/string.h>

class wxDialog;
class wxWindow;

class ViewerUserDialogs {
public:
  // The installed instance, or the standard one that asks the window system.
  static ViewerUserDialogs& current() noexcept;
  // Installs dialogs (not owned; null: the standard one again).
  static void install(ViewerUserDialogs* dialogs) noexcept;

  // A file dialog on parent with this title and filter ("Label|*.ext|...")
  // starting in the current directory with no file name; style: the file
  // dialog's flags (open or save, overwrite prompt, must exist). Answers the
  // chosen path, or an empty text when the user cancelled.
  virtual wxString chooseFile(wxWindow* parent, const wxString& title, const wxString& filter, long style);
  // Shows the dialog modally and answers how it ended (wxID_OK, wxID_CANCEL).
  virtual int showModal(wxDialog& dialog);
  // A message box: style holds the buttons (wxOK, wxOK | wxCANCEL) and the
  // icon; parent may be null. Answers the button pressed (wxOK, wxCANCEL).
  virtual int messageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent);

protected:
  ViewerUserDialogs() = default;
  ~ViewerUserDialogs() = default;
};

#endif  // LM_VIEWER_WX_VIEWERUSERDIALOGS_H
