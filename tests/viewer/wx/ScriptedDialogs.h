// A user who answers a figure's questions from a script: files chosen in
// turn, dialogs filled in and their buttons pressed by a test function,
// message boxes answered in turn. Everything asked is written down.
#ifndef LM_TESTS_VIEWER_WX_SCRIPTEDDIALOGS_H
#define LM_TESTS_VIEWER_WX_SCRIPTEDDIALOGS_H

#include "viewer/wx/ViewerUserDialogs.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ScriptedDialogs : public ViewerUserDialogs {
public:
  struct Question {
    std::string title;  // the file dialog's title or the message box's caption
    std::string text;   // the filter or the message
    long style;
    wxWindow* parent;
  };

  ScriptedDialogs() { install(this); }
  ~ScriptedDialogs() { install(nullptr); }

  // Presses a dialog button as the user would: the dialog's own handler runs
  // (validation, its OK logic). Answers id when the dialog ended, wxID_NONE
  // when it stayed open.
  static int press(wxDialog& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(click);
    return dialog.IsShown() ? wxID_NONE : id;
  }

  // Changes a check box or a combobox as a click does: the control, then
  // its event.
  static void click(wxCheckBox* box, bool checked) {
    box->SetValue(checked);
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetInt(checked);
    e.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(e);
  }
  static void choose(wxComboBox* combo, int index) {
    combo->SetSelection(index);
    wxCommandEvent e(wxEVT_COMBOBOX, combo->GetId());
    e.SetInt(index);
    e.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(e);
  }

  wxString chooseFile(wxWindow* parent, const wxString& title, const wxString& filter, long style) override {
    fileQuestions.push_back({title.ToStdString(), filter.ToStdString(), style, parent});
    if (files.empty()) return wxString();
    const std::string path = files.front();
    files.pop_front();
    return wxString::FromUTF8(path);
  }

  // The dialog shows (so that it starts as a modal one does) and the test's
  // function answers how it ended; without one it is cancelled.
  int showModal(wxDialog& dialog) override {
    ++dialogsShown;
    dialog.Show();
    const int answer = fillIn ? fillIn(dialog) : press(dialog, wxID_CANCEL);
    dialog.Hide();
    return answer == wxID_NONE ? wxID_CANCEL : answer;
  }

  int messageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) override {
    boxes.push_back({caption.ToStdString(), message.ToStdString(), style, parent});
    if (boxAnswers.empty()) return wxOK;
    const int answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
  }

  std::deque<std::string> files;  // "" cancels
  std::deque<int> boxAnswers;     // wxOK when none is left
  std::function<int(wxDialog&)> fillIn;
  std::vector<Question> fileQuestions;
  std::vector<Question> boxes;
  int dialogsShown = 0;
};

#endif  // LM_TESTS_VIEWER_WX_SCRIPTEDDIALOGS_H
