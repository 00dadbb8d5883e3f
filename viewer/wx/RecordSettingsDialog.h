// RecordSettingsDialog: the recording parameters of a figure and its world.
//
// What to record (the world's animation as a VRML file, the figure's frames
// as a 2-D recording) and where to, how the frames are compressed, and
// whether the recording starts and stops by hand or at scheduled world
// times. The figure fills it in, shows it modally and, on OK, reads it back
// (the start and stop times through NumericValidator, so "inf" is an open
// end).
//
// Enabling and showing follow the two record check boxes, and only their
// clicks: at construction every control is enabled and only the codec pair
// is hidden.
#ifndef LM_VIEWER_WX_RECORDSETTINGSDIALOG_H
#define LM_VIEWER_WX_RECORDSETTINGSDIALOG_H

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class RecordSettingsDialog : public wxDialog {
public:
  // The control ids.
  enum {
    kIdRecordVrml = 10000,
    kIdRecordAvi = 10001,
    kIdBrowseVrml = 10002,
    kIdBrowseAvi = 10003,
    kIdCompression = 10004,
    kIdQuality = 10005,
    kIdCodec = 10006,
    kIdRecordMode = 10007,
  };
  // The entries of the compression choice.
  enum Compression { kNone = 0, kAutoselect = 1, kLossless = 2, kUserDefined = 3 };

  // Laid out and centred on the screen; the times show in the start and stop
  // fields once the dialog starts.
  RecordSettingsDialog(wxWindow* parent, double startTime, double stopTime, const wxString& vrmlFileName,
                       const wxString& aviFileName);

  wxString getVrmlFileName() const;
  wxString getAviFileName() const;
  wxCheckBox* vrmlCheckBox() const noexcept { return vrmlCheck_; }
  wxCheckBox* aviCheckBox() const noexcept { return aviCheck_; }
  wxSpinCtrl* qualityControl() const noexcept { return quality_; }
  // The record mode reads "Scheduled" (else "Manual").
  bool isScheduled() const;
  void setScheduled(bool scheduled);
  // The compression choice as a Compression (0 for a text it does not know);
  // setCompressionIndex ignores values outside 0..3.
  int compressionIndex() const;
  void setCompressionIndex(int index);
  wxString getCodecName() const;
  void setCodecName(const wxString& codec);
  // The times as the validators last took them from their fields (the
  // constructor's until OK is accepted).
  double startTime() const noexcept { return startTime_; }
  double stopTime() const noexcept { return stopTime_; }

  // path relative to the current directory, or path itself when the relative
  // form would climb out of it ("..").
  static wxString makeRelativePath(const wxString& path);

  // The controls the tests and the figure drive.
  wxComboBox* compressionControl() const noexcept { return compression_; }
  wxComboBox* modeControl() const noexcept { return mode_; }
  wxTextCtrl* vrmlFileControl() const noexcept { return vrmlFile_; }
  wxTextCtrl* aviFileControl() const noexcept { return aviFile_; }
  wxTextCtrl* codecControl() const noexcept { return codec_; }
  wxTextCtrl* startControl() const noexcept { return start_; }
  wxTextCtrl* stopControl() const noexcept { return stop_; }

private:
  void onBrowseVrml(wxCommandEvent& event);
  void onBrowseAvi(wxCommandEvent& event);
  void onHelp(wxCommandEvent& event);
  void onCompressionSelected(wxCommandEvent& event);
  void onRecordClicked(wxCommandEvent& event);
  // Enables and shows the controls by the record check boxes, the mode and
  // the compression.
  void updateControls();
  // A record file chosen in a file dialog, made relative, into field.
  void browse(const wxString& title, const wxString& filter, wxTextCtrl* field);

  double startTime_;
  double stopTime_;
  wxCheckBox* vrmlCheck_ = nullptr;
  wxStaticText* vrmlFileLabel_ = nullptr;
  wxTextCtrl* vrmlFile_ = nullptr;
  wxButton* vrmlBrowse_ = nullptr;
  wxCheckBox* aviCheck_ = nullptr;
  wxStaticText* aviFileLabel_ = nullptr;
  wxTextCtrl* aviFile_ = nullptr;
  wxButton* aviBrowse_ = nullptr;
  wxStaticText* compressionLabel_ = nullptr;
  wxComboBox* compression_ = nullptr;
  wxStaticText* qualityLabel_ = nullptr;
  wxSpinCtrl* quality_ = nullptr;
  wxStaticText* codecLabel_ = nullptr;
  wxTextCtrl* codec_ = nullptr;
  wxStaticText* modeLabel_ = nullptr;
  wxComboBox* mode_ = nullptr;
  wxStaticText* startLabel_ = nullptr;
  wxStaticText* stopLabel_ = nullptr;
  wxTextCtrl* start_ = nullptr;
  wxTextCtrl* stop_ = nullptr;
};

#endif  // LM_VIEWER_WX_RECORDSETTINGSDIALOG_H
