/*
 * Gathers the settings of a recording and keeps them in its controls until the caller reads them
 * back. The two times take a different path from the rest: NumericValidator copies them between
 * their text fields and the dialog's own doubles, on start-up and on OK, while the other getters
 * read the controls directly. A click on either record check box leads through onRecordClicked to
 * updateControls, which works out the state of the dependent controls afresh from what they hold.
 * The setters change a control without running that step.
 */
#include "viewer/wx/RecordSettingsDialog.h"

#include "viewer/wx/NumericValidator.h"
#include "viewer/wx/ViewerUserDialogs.h"
#include "viewer/wx/ViewerWX.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <initializer_list>

namespace {

// The order must match the Compression enum, since positions here serve as its values in
// compressionIndex and setCompressionIndex. The count of 4 is also written out in the constructor
// and in the search loop.
const wxString kCompressions[] = {"None", "Autoselect", "Lossless", "User Defined"};
// Position 1 is the scheduled mode for both isScheduled and setScheduled.
const wxString kModes[] = {"Manual", "Scheduled"};
constexpr int kBorder = 3;

}  // namespace

RecordSettingsDialog::RecordSettingsDialog(wxWindow* parent, double startTime, double stopTime,
                                           const wxString& vrmlFileName, const wxString& aviFileName)
    : wxDialog(parent, wxID_ANY, "Recording Parameters", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU),
      startTime_(startTime),
      stopTime_(stopTime) {
  vrmlCheck_ = new wxCheckBox(this, kIdRecordVrml, "Record to VRML");
  vrmlFileLabel_ = new wxStaticText(this, wxID_ANY, "File:");
  vrmlFile_ = new wxTextCtrl(this, wxID_ANY, vrmlFileName);
  vrmlBrowse_ = new wxButton(this, kIdBrowseVrml, "Browse...");
  aviCheck_ = new wxCheckBox(this, kIdRecordAvi, "Record to AVI");
  aviFileLabel_ = new wxStaticText(this, wxID_ANY, "File:");
  aviFile_ = new wxTextCtrl(this, wxID_ANY, aviFileName);
  aviBrowse_ = new wxButton(this, kIdBrowseAvi, "Browse...");
  compressionLabel_ = new wxStaticText(this, wxID_ANY, "Compression: ");
  // Starting on Autoselect agrees with the controls shown at first: the quality pair visible, the
  // codec pair hidden.
  compression_ = new wxComboBox(this, kIdCompression, kCompressions[kAutoselect], wxDefaultPosition, wxDefaultSize,
                                4, kCompressions, wxCB_READONLY | wxCB_DROPDOWN);
  qualityLabel_ = new wxStaticText(this, wxID_ANY, "Quality: ");
  quality_ = new wxSpinCtrl(this, kIdQuality, "75", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 75);
  codecLabel_ = new wxStaticText(this, wxID_ANY, "Codec: ");
  codec_ = new wxTextCtrl(this, kIdCodec, wxEmptyString);
  modeLabel_ = new wxStaticText(this, wxID_ANY, "Record mode:");
  mode_ = new wxComboBox(this, kIdRecordMode, kModes[0], wxDefaultPosition, wxDefaultSize, 2, kModes,
                         wxCB_READONLY | wxCB_DROPDOWN);
  startLabel_ = new wxStaticText(this, wxID_ANY, "      Start time:");
  stopLabel_ = new wxStaticText(this, wxID_ANY, "Stop time:");
  // The control keeps a clone of the validator, and the clone copies the pointer, so edits reach
  // startTime_ after this temporary is gone. The "0" is a placeholder until the dialog's initial
  // transfer writes the real time: 2.5 shows as "2.5", +infinity as "Inf".
  start_ = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, 0, NumericValidator(&startTime_));
  stop_ = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, 0, NumericValidator(&stopTime_));
  auto* ok = new wxButton(this, wxID_OK, "OK");
  auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  auto* help = new wxButton(this, wxID_HELP, "Help");

  auto* files = new wxFlexGridSizer(2, kBorder, kBorder);
  // The check boxes in column 0 keep their natural width; extra width goes to the file rows in
  // column 1, and within them to the text field, the one item with proportion 1.
  files->AddGrowableCol(1);
  const auto fileRow = [](wxWindow* label, wxWindow* text, wxWindow* browse) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    row->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    row->Add(browse, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    return row;
  };
  files->Add(vrmlCheck_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  files->Add(fileRow(vrmlFileLabel_, vrmlFile_, vrmlBrowse_), 1, wxEXPAND);
  files->Add(aviCheck_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  files->Add(fileRow(aviFileLabel_, aviFile_, aviBrowse_), 1, wxEXPAND);

  // The list holds base-class pointers so that labels, choices and text fields can be mixed in one
  // call.
  const auto row = [](std::initializer_list<wxWindow*> windows) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* w : windows) sizer->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    return sizer;
  };
  wxBoxSizer* compressionRow = row({compressionLabel_, compression_, qualityLabel_, quality_, codecLabel_, codec_});
  // A spacer 32 pixels wide indents the compression row.
  compressionRow->Prepend(32, 0);
  wxBoxSizer* modeRow = row({modeLabel_, mode_, startLabel_, start_, stopLabel_, stop_});
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (wxButton* b : {ok, cancel, help}) buttons->Add(b, 0, wxALL, kBorder);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(files, 0, wxEXPAND);
  column->Add(compressionRow, 0, wxEXPAND);
  column->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, kBorder);
  column->Add(modeRow, 0, wxEXPAND);
  column->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, kBorder);
  column->Add(buttons, 0, wxALIGN_RIGHT);

  // Hidden before the fit below, because sizers leave hidden windows out and the first width then
  // has no gap for the codec pair.
  codecLabel_->Hide();
  codec_->Hide();
  SetSizerAndFit(column);
  CentreOnScreen();

  // OK and Cancel are not bound here: wxDialog's standard OK handling runs the validators and
  // transfers the times, and a refused time keeps the dialog open.
  Bind(wxEVT_BUTTON, &RecordSettingsDialog::onBrowseVrml, this, kIdBrowseVrml);
  Bind(wxEVT_BUTTON, &RecordSettingsDialog::onBrowseAvi, this, kIdBrowseAvi);
  Bind(wxEVT_BUTTON, &RecordSettingsDialog::onHelp, this, wxID_HELP);
  Bind(wxEVT_COMBOBOX, &RecordSettingsDialog::onCompressionSelected, this, kIdCompression);
  Bind(wxEVT_CHECKBOX, &RecordSettingsDialog::onRecordClicked, this, kIdRecordVrml);
  Bind(wxEVT_CHECKBOX, &RecordSettingsDialog::onRecordClicked, this, kIdRecordAvi);
}

wxString RecordSettingsDialog::getVrmlFileName() const { return vrmlFile_->GetValue(); }
wxString RecordSettingsDialog::getAviFileName() const { return aviFile_->GetValue(); }

bool RecordSettingsDialog::isScheduled() const { return mode_->GetValue() == kModes[1]; }
// Selecting from code sends no combo box event and does not call updateControls, so the time
// fields keep their enabled state.
void RecordSettingsDialog::setScheduled(bool scheduled) { mode_->SetSelection(scheduled ? 1 : 0); }

// Finds the choice by its text: "Lossless" is the entry at position 2, so the result is kLossless.
int RecordSettingsDialog::compressionIndex() const {
  const wxString text = compression_->GetValue();
  for (int i = 0; i < 4; ++i)
    if (text == kCompressions[i]) return i;
  return kNone;
}

void RecordSettingsDialog::setCompressionIndex(int index) {
  // The guard keeps an out-of-range index from SetSelection. It also drops -1, which would
  // otherwise clear the selection.
  if (index >= kNone && index <= kUserDefined) compression_->SetSelection(index);
}

wxString RecordSettingsDialog::getCodecName() const { return codec_->GetValue(); }
void RecordSettingsDialog::setCodecName(const wxString& codec) { codec_->SetValue(codec); }

wxString RecordSettingsDialog::makeRelativePath(const wxString& path) {
  wxFileName name(path);
  // Fails when no relative form exists, as between two drives on Windows; the path then stays as
  // given.
  if (!name.MakeRelativeTo(wxGetCwd())) return path;
  const wxString relative = name.GetFullPath();
  // With /home/fig as the current directory, /home/fig/out/a.wrl becomes out/a.wrl, while
  // /home/b.wrl would become ../b.wrl and is therefore returned in full.
  return relative.StartsWith("..") ? path : relative;
}

void RecordSettingsDialog::browse(const wxString& title, const wxString& filter, wxTextCtrl* field) {
  const wxString path = ViewerUserDialogs::current().chooseFile(this, title, filter, wxFD_SAVE);
  // An empty path means nothing was chosen, and the field keeps its text.
  if (!path.empty()) field->SetValue(makeRelativePath(path));
}

void RecordSettingsDialog::onBrowseVrml(wxCommandEvent&) {
  browse("Set VRML Recording To File...", "VRML files (*.wrl)|*.wrl|All files (*.*)|*.*", vrmlFile_);
}

void RecordSettingsDialog::onBrowseAvi(wxCommandEvent&) {
  browse("Set AVI Recording To File...", "AVI files (*.avi)|*.avi|All files (*.*)|*.*", aviFile_);
}

void RecordSettingsDialog::onHelp(wxCommandEvent&) {
  if (ViewerWXHost* host = ViewerWX::host()) host->showHelp("lm_recordprm");
}

void RecordSettingsDialog::onCompressionSelected(wxCommandEvent&) {
  // The quality and codec fields follow the choice at the next record
  // check-box click, with the rest of the controls.
}

void RecordSettingsDialog::onRecordClicked(wxCommandEvent&) { updateControls(); }

// Reads the controls and stores nothing, so repeated calls give the same result. With VRML alone
// checked and the mode on Manual, the VRML file row and the mode are enabled, and the time fields
// and the AVI group are greyed.
void RecordSettingsDialog::updateControls() {
  const bool vrml = vrmlCheck_->IsChecked();
  const bool avi = aviCheck_->IsChecked();
  const bool any = vrml || avi;
  modeLabel_->Enable(any);
  mode_->Enable(any);
  // A schedule counts only while something is recorded. Disabling the time fields also exempts
  // them from NumericValidator's check, so unreadable text left in them does not block OK.
  const bool scheduled = any && isScheduled();
  using Windows = std::initializer_list<wxWindow*>;
  // The list type is spelled out because the pointers have different types, from which a bare
  // braced list could not be deduced.
  for (wxWindow* w : Windows{startLabel_, start_, stopLabel_, stop_}) w->Enable(scheduled);
  for (wxWindow* w : Windows{vrmlFileLabel_, vrmlFile_, vrmlBrowse_}) w->Enable(vrml);
  for (wxWindow* w : Windows{aviFileLabel_, aviFile_, aviBrowse_, compressionLabel_, compression_, qualityLabel_,
                             quality_, codecLabel_, codec_})
    w->Enable(avi);
  // Visibility depends on the compression alone and enabling on the AVI box, so a control can be
  // visible but greyed. None and Lossless hide both pairs, Autoselect shows the quality, and User
  // Defined shows the quality and the codec.
  const int choice = compressionIndex();
  const bool showQuality = choice == kAutoselect || choice == kUserDefined;
  qualityLabel_->Show(showQuality);
  quality_->Show(showQuality);
  codecLabel_->Show(choice == kUserDefined);
  codec_->Show(choice == kUserDefined);
  // The dialog takes the width its shown controls need.
  Fit();
  // Places the controls even when Fit left the size unchanged and no resize would do it.
  Layout();
}
