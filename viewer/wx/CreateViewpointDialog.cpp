/*
 * Builds a small form for a new viewpoint's name and placement and closes with OK only when the
 * figure's world can take both. The constructor sets up the controls and binds OK and Help, while
 * Cancel stays with wxDialog's own handling. onOK tests the typed name, then its DEF form, then
 * the placement, and stores the DEF name last. The caller reads the answers from the dialog
 * object, so it must still exist then. The jump choice passes between dialogs through a file-level
 * flag.
 */
#include "viewer/wx/CreateViewpointDialog.h"

#include "viewer/wx/ViewerUserDialogs.h"
#include "viewer/wx/ViewerWX.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/scene/VrmlScene.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>

namespace {

// Both the label shown and the value isSiblingPlacement compares with, so a rewording here keeps
// the two in step.
const wxString kChildOfRoot = "Child of the root";
const wxString kSiblingOfCurrent = "Sibling of the current viewpoint";
// Whether the last dialog jumped to its new viewpoint.
bool gJumpImmediately = true;

constexpr int kBorder = 3;
constexpr int kOuterBorder = 8;

// Bytes VRML97 allows nowhere in an identifier, beside the control
// characters and everything from 0x7F up.
constexpr const char* kForbidden = " \"#',.[\\]{}";

}  // namespace

CreateViewpointDialog::CreateViewpointDialog(ViewerWX* parent, bool noSibling)
    : wxDialog(parent, wxID_ANY, "Create Viewpoint", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU),
      owner_(parent) {
  name_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
  const wxString placements[] = {kChildOfRoot, kSiblingOfCurrent};
  placement_ = new wxComboBox(this, wxID_ANY, kChildOfRoot, wxDefaultPosition, wxDefaultSize, 2, placements,
                              wxCB_READONLY | wxCB_DROPDOWN);
  // A disabled box keeps its initial "Child of the root", so isSiblingPlacement stays false and
  // onOK skips the group check.
  placement_->Enable(!noSibling);
  jump_ = new wxCheckBox(this, wxID_ANY, "Jump to new viewpoint immediately");
  jump_->SetValue(gJumpImmediately);

  auto* grid = new wxFlexGridSizer(2, 2, kBorder, kBorder);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Name: "), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  grid->Add(name_, 1, wxEXPAND | wxALL, kBorder);
  grid->Add(new wxStaticText(this, wxID_ANY, "Placement: "), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  grid->Add(placement_, 1, wxEXPAND | wxALL, kBorder);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, kBorder);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, kBorder);
  buttons->Add(new wxButton(this, wxID_HELP, "Help"), 0, wxALL, kBorder);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 1, wxEXPAND | wxALL, kOuterBorder);
  column->Add(jump_, 0, wxALL, kOuterBorder);
  column->Add(buttons, 0, wxALIGN_CENTER);
  SetSizerAndFit(column);

  // onOK does not skip the event, so wxDialog's own OK handler never runs and a plain return from
  // onOK keeps the dialog open.
  Bind(wxEVT_BUTTON, &CreateViewpointDialog::onOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CreateViewpointDialog::onHelp, this, wxID_HELP);
}

// The child controls are destroyed later, by the window base class, so the check box can still be
// read here.
CreateViewpointDialog::~CreateViewpointDialog() { gJumpImmediately = jump_->GetValue(); }

std::string CreateViewpointDialog::getNameText() const { return std::string(name_->GetValue().utf8_str()); }

bool CreateViewpointDialog::isSiblingPlacement() const { return placement_->GetValue() != kChildOfRoot; }

bool CreateViewpointDialog::jumpImmediately() const { return jump_->GetValue(); }

std::string CreateViewpointDialog::defNameFor(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    const unsigned char b = static_cast<unsigned char>(c);
    // The unsigned copy matters where char is signed: bytes from 0x80 up would be negative there.
    // Each byte is replaced on its own, so a two-byte UTF-8 letter gives two underscores, and "Top
    // #2" becomes "Top__2".
    if (b < 0x20 || b >= 0x7f || std::strchr(kForbidden, c)) c = '_';
  }
  // Runs after the replacement: "2nd view" is "2nd_view" by now and ends as "_2nd_view". An empty
  // name stays empty.
  if (!out.empty() && ((out[0] >= '0' && out[0] <= '9') || out[0] == '+' || out[0] == '-')) out.insert(0, 1, '_');
  return out;
}

void CreateViewpointDialog::onOK(wxCommandEvent&) {
  const std::string name = getNameText();
  // An empty name leaves the dialog open without a message.
  if (name.empty()) return;
  VrmlScene* world = owner_ ? owner_->scene() : nullptr;
  ViewerUserDialogs& ask = ViewerUserDialogs::current();
  if (world && world->findViewpointByDescription(name.c_str())) {
    ask.messageBox("Viewpoint already exists. Please pick a unique name.", "Viewpoint already exists",
                   wxOK | wxICON_ERROR, nullptr);
    return;
  }
  const std::string defName = defNameFor(name);
  // Different descriptions can share one DEF form: "a b" and "a.b" both give "a_b", which the
  // description test above lets through.
  if (world && world->scope() && world->scope()->lookupDefNode(defName.c_str())) {
    ask.messageBox("Name is too similar to an existing viewpoint name. Please pick a unique name.",
                   "Viewpoint already exists", wxOK | wxICON_ERROR, nullptr);
    return;
  }
  if (isSiblingPlacement()) {
    const VrmlNodeViewpoint* current = owner_ ? owner_->currentViewpoint() : nullptr;
    // The cast also gives null when there is no enclosing transform, so one test covers both
    // cases.
    if (!current || !dynamic_cast<const VrmlNodeGroup*>(current->enclosingTransform())) {
      ask.messageBox("Could not create a sibling viewpoint because the current viewpoint is not inside a node group.",
                     "VRML error", wxOK | wxICON_ERROR, this);
      return;
    }
  }
  defName_ = defName;
  // Repeats the validate and transfer steps of the wxDialog handler that onOK replaces.
  if (Validate() && TransferDataFromWindow()) EndDialog(wxID_OK);
}

void CreateViewpointDialog::onHelp(wxCommandEvent&) {
  if (ViewerWXHost* host = ViewerWX::host()) host->showHelp("lm_createvp");
}
