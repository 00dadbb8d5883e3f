// CreateViewpointDialog: the name and placement of a viewpoint the user
// makes from the present view.
//
// OK is accepted only for a name that no viewpoint of the figure's world
// has as its description and whose DEF-name form (defNameFor) names no node
// of the world's scope, and, for a sibling placement, only when the current
// viewpoint lies inside a group; every refusal is a message box and the
// dialog stays open. Whether to jump to the new viewpoint is remembered from
// one dialog to the next (checked at first), Cancel included.
#ifndef LM_VIEWER_WX_CREATEVIEWPOINTDIALOG_H
#define LM_VIEWER_WX_CREATEVIEWPOINTDIALOG_H

#include <wx/dialog.h>

#include <string>

class ViewerWX;
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class CreateViewpointDialog : public wxDialog {
public:
  // noSibling: the placement stays "Child of the root" (there is no current
  // viewpoint inside a transform to place it beside).
  CreateViewpointDialog(ViewerWX* parent, bool noSibling);
  // Remembers the jump check box for the next dialog.
  ~CreateViewpointDialog() override;

  // The name as typed (UTF-8 bytes), and the DEF name OK accepted ("" before).
  std::string getNameText() const;
  const std::string& getDefName() const noexcept { return defName_; }
  // The placement reads anything but "Child of the root".
  bool isSiblingPlacement() const;
  bool jumpImmediately() const;

  // A name as a VRML97 DEF name: an underscore for every byte an identifier
  // may not hold (control characters, space, " # ' , . [ \ ] { }, 0x7F and
  // every byte from 0x80 up), and one in front when the result would start
  // with a digit, '+' or '-'.
  static std::string defNameFor(const std::string& name);

  wxTextCtrl* nameControl() const noexcept { return name_; }
  wxComboBox* placementControl() const noexcept { return placement_; }
  wxCheckBox* jumpControl() const noexcept { return jump_; }

private:
  void onOK(wxCommandEvent& event);
  void onHelp(wxCommandEvent& event);

  ViewerWX* owner_;
  std::string defName_;
  wxTextCtrl* name_ = nullptr;
  wxComboBox* placement_ = nullptr;
  wxCheckBox* jump_ = nullptr;
};

#endif  // LM_VIEWER_WX_CREATEVIEWPOINTDIALOG_H
