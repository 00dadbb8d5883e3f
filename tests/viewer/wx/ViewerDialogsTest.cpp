// The figure's dialogs on the suite's display: the numeric validator, the
// recording parameters and the create-viewpoint dialog, driven through their
// controls and buttons as a user would, with a scripted user answering the
// file dialogs and message boxes.
#include "viewer/wx/CreateViewpointDialog.h"
#include "viewer/wx/NumericValidator.h"
#include "viewer/wx/RecordSettingsDialog.h"
#include "viewer/wx/ViewerWX.h"

#include "ScriptedDialogs.h"
#include "host/WindowSystem.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each test builds a validator or dialog directly, puts values into its controls, presses its
// buttons through ScriptedDialogs and compares the resulting values with what user_ recorded.
// Message boxes collect in user_.boxes and file questions in user_.fileQuestions; answers to the
// latter come from user_.files. Modal runs go through user_.showModal with user_.fillIn set
// beforehand: that function plays the user and returns the last press's result, wxID_NONE standing
// for a dialog that stayed open. Tests that ask for help or open a figure must first put a
// HelpHost in scope.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Registers itself as the figures' host for exactly its own lifetime. The destructor sets the host
// to null rather than to a previous one, so two of these must not overlap, and one has to outlive
// the figures that use it.
class HelpHost : public ViewerWXHost {
public:
  HelpHost() { ViewerWX::setHost(this); }
  ~HelpHost() { ViewerWX::setHost(nullptr); }
  void runFigureCallback(ViewerWX&, const char*) override {}
  void showHelp(const char* topic) override { topics.push_back(topic); }
  void closeFigure(ViewerWX& figure) override { figure.dispose(); }
  // No panel file can be found here, so a figure opened under this host comes up with an empty
  // navigation panel.
  std::string resourceDirectory() const override { return "/nonexistent/"; }
  std::vector<std::string> topics;
};

class ViewerDialogsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(startWx()) << "needs a display"; }
  void TearDown() override { pumpEvents(); }

  // The test framework makes a new fixture for each test, so this object is not shared between
  // tests. Within one test its records add up, which is why loops clear boxes before counting
  // them.
  ScriptedDialogs user_;
};

// ===== NumericValidator =====

TEST_F(ViewerDialogsTest, NumericFieldsTakeWholeNumbersAndInfinityInAnyCase) {
  wxDialog parent(nullptr, wxID_ANY, "numbers");
  double value = 7;
  // The window keeps its own clone of the validator passed in, so the temporary may go at the end
  // of this statement. The clone still points at value, and the test must ask the field for it to
  // reach the validator in use. The field itself belongs to parent, which deletes it.
  auto* field = new wxTextCtrl(&parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, NumericValidator(&value));
  wxValidator* validator = field->GetValidator();

  // The entire text has to be a number: "12abc" and "1 " start with one and are still refused, and
  // "Infinit" is refused although "inf" passes. The value column is read for valid rows alone; the
  // 0 in the others is filler.
  const struct {
    const char* text;
    bool valid;
    double value;
  } kCases[] = {
      {"INF", true, kInf}, {"inf", true, kInf},   {"1e3", true, 1000}, {"-2.5", true, -2.5}, {"0", true, 0},
      {"12abc", false, 0}, {"", false, 0},        {"1 ", false, 0},    {"Infinit", false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    field->SetValue(c.text);
    user_.boxes.clear();
    // 7 is none of the expected results, so a transfer that did nothing would fail the comparison
    // below.
    value = 7;
    EXPECT_EQ(validator->Validate(&parent), c.valid);
    if (c.valid) {
      EXPECT_TRUE(user_.boxes.empty());
      EXPECT_TRUE(validator->TransferFromWindow());
      // Exact comparison works for the infinite rows as well, where a tolerance check would
      // compute infinity minus infinity and get NaN.
      EXPECT_EQ(value, c.value);
    } else {
      ASSERT_EQ(user_.boxes.size(), 1u);
      EXPECT_EQ(user_.boxes[0].text, "'" + std::string(c.text) + "' does not evaluate to a number.");
      EXPECT_EQ(user_.boxes[0].title, "Validation conflict");
      EXPECT_EQ(user_.boxes[0].style, wxOK | wxICON_EXCLAMATION);
      EXPECT_EQ(user_.boxes[0].parent, &parent);
    }
  }

  // Shown again as the same text: +infinity as "Inf", the rest as %g.
  for (const auto& [v, shown] : std::vector<std::pair<double, std::string>>{
           {kInf, "Inf"}, {1000, "1000"}, {0.1, "0.1"}, {1e20, "1e+20"}, {-kInf, "-inf"}}) {
    // The variable is changed behind the validator's back; the transfer reads it through the
    // pointer. With %g's six significant digits 1000 stays plain, while 1e20 turns into "1e+20".
    value = v;
    EXPECT_TRUE(validator->TransferToWindow());
    EXPECT_EQ(field->GetValue(), shown);
  }

  // A disabled field is not checked, and its text changes no value.
  field->Disable();
  // Setting text from code works on a disabled control too. "junk" would be refused if it were
  // looked at, so the silence below shows that the validator stops at the disabled state.
  field->SetValue("junk");
  user_.boxes.clear();
  value = 3;
  EXPECT_TRUE(validator->Validate(&parent));
  EXPECT_TRUE(validator->TransferFromWindow());
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(user_.boxes.empty());
}

TEST_F(ViewerDialogsTest, NumericValidatorsWithoutValueOrTextFieldRefuseEverything) {
  wxDialog parent(nullptr, wxID_ANY, "numbers");
  // Made by name, as the window system's class information allows.
  std::unique_ptr<wxObject> byName(wxCreateDynamicObject("NumericValidator"));
  // The cast gives null both for an unknown class name and for an object of another class, so the
  // assertion after it covers either failure.
  auto* unbound = wxDynamicCast(byName.get(), NumericValidator);
  ASSERT_NE(unbound, nullptr);
  // The text is a valid number, so the three refusals below can only come from the missing value
  // pointer. SetWindow ties the validator to the field without handing over ownership.
  auto* field = new wxTextCtrl(&parent, wxID_ANY, "1");
  unbound->SetWindow(field);
  EXPECT_FALSE(unbound->Validate(&parent));
  EXPECT_FALSE(unbound->TransferToWindow());
  EXPECT_FALSE(unbound->TransferFromWindow());

  double value = 1;
  // The opposite case: there is a value to write to, but the window is a button and has no number
  // to read.
  NumericValidator onButton(&value);
  onButton.SetWindow(new wxButton(&parent, wxID_ANY, "x"));
  EXPECT_FALSE(onButton.Validate(&parent));
  EXPECT_FALSE(onButton.TransferFromWindow());

  // A clone edits the same value.
  std::unique_ptr<wxObject> copy(NumericValidator(&value).Clone());
  // The validator it was cloned from is already destroyed here, so the clone must hold the pointer
  // to value itself. Value is still 1 at this point, and 42 can only arrive through the clone.
  auto* clone = wxDynamicCast(copy.get(), NumericValidator);
  ASSERT_NE(clone, nullptr);
  clone->SetWindow(field);
  field->SetValue("42");
  EXPECT_TRUE(clone->TransferFromWindow());
  EXPECT_EQ(value, 42);
}

// ===== RecordSettingsDialog =====

TEST_F(ViewerDialogsTest, RecordingDialogStartsWithEverythingEnabledAndTheCodecHidden) {
  RecordSettingsDialog d(nullptr, 0, kInf, "rec.wrl", "rec.avi");
  EXPECT_EQ(d.GetTitle(), "Recording Parameters");
  for (int controlId = 10000; controlId <= 10007; ++controlId) EXPECT_NE(d.FindWindow(controlId), nullptr);
  EXPECT_EQ(d.vrmlCheckBox()->GetLabel(), "Record to VRML");
  EXPECT_EQ(d.aviCheckBox()->GetLabel(), "Record to AVI");
  EXPECT_FALSE(d.vrmlCheckBox()->IsChecked());
  EXPECT_EQ(d.compressionControl()->GetValue(), "Autoselect");
  EXPECT_EQ(d.compressionIndex(), RecordSettingsDialog::kAutoselect);
  EXPECT_EQ(d.qualityControl()->GetValue(), 75);
  EXPECT_EQ(d.modeControl()->GetValue(), "Manual");
  EXPECT_FALSE(d.isScheduled());
  EXPECT_EQ(d.getVrmlFileName(), "rec.wrl");
  EXPECT_EQ(d.getAviFileName(), "rec.avi");
  EXPECT_FALSE(d.codecControl()->IsShown());
  EXPECT_TRUE(d.qualityControl()->IsShown());
  EXPECT_TRUE(d.startControl()->IsEnabled());
  EXPECT_TRUE(d.vrmlFileControl()->IsEnabled());
  std::vector<std::string> labels;
  // Children come in the order they were created, which is all that tells the two "File:" labels
  // apart; creating controls in another order breaks the list below. "Codec: " is in it although
  // the codec control is hidden.
  for (wxWindow* w : d.GetChildren())
    if (auto* label = dynamic_cast<wxStaticText*>(w)) labels.push_back(label->GetLabel().ToStdString());
  EXPECT_EQ(labels, (std::vector<std::string>{"File:", "File:", "Compression: ", "Quality: ", "Codec: ",
                                              "Record mode:", "      Start time:", "Stop time:"}));

  d.InitDialog();  // the times go into their fields as the dialog starts
  EXPECT_EQ(d.startControl()->GetValue(), "0");
  EXPECT_EQ(d.stopControl()->GetValue(), "Inf");

  // Entries by index; other indices change nothing, unknown texts read 0.
  d.setCompressionIndex(RecordSettingsDialog::kLossless);
  EXPECT_EQ(d.compressionControl()->GetValue(), "Lossless");
  d.setCompressionIndex(7);
  EXPECT_EQ(d.compressionIndex(), RecordSettingsDialog::kLossless);
  d.setScheduled(true);
  EXPECT_EQ(d.modeControl()->GetValue(), "Scheduled");
}

TEST_F(ViewerDialogsTest, RecordingControlsFollowTheRecordCheckBoxClicksOnly) {
  RecordSettingsDialog d(nullptr, 0, 0, "", "");
  ScriptedDialogs::choose(d.compressionControl(), RecordSettingsDialog::kUserDefined);
  EXPECT_FALSE(d.codecControl()->IsShown());  // not until a record box is clicked

  ScriptedDialogs::click(d.aviCheckBox(), true);
  EXPECT_TRUE(d.codecControl()->IsShown());
  EXPECT_TRUE(d.qualityControl()->IsShown());
  EXPECT_TRUE(d.aviFileControl()->IsEnabled());
  EXPECT_FALSE(d.vrmlFileControl()->IsEnabled());
  EXPECT_TRUE(d.modeControl()->IsEnabled());
  EXPECT_FALSE(d.startControl()->IsEnabled());  // manual: no times

  // Choosing an entry does not update the other controls by itself. The click on the VRML box
  // does, and it refreshes the AVI controls along with its own, so quality disappears here.
  ScriptedDialogs::choose(d.compressionControl(), RecordSettingsDialog::kNone);
  ScriptedDialogs::click(d.vrmlCheckBox(), true);
  EXPECT_FALSE(d.qualityControl()->IsShown());
  EXPECT_FALSE(d.codecControl()->IsShown());
  EXPECT_TRUE(d.vrmlFileControl()->IsEnabled());

  ScriptedDialogs::click(d.aviCheckBox(), false);
  // With neither box ticked the controls are now disabled, whereas a new dialog has nothing ticked
  // and everything enabled. The difference is that the rule is applied on a click, not at
  // construction.
  ScriptedDialogs::click(d.vrmlCheckBox(), false);
  EXPECT_FALSE(d.modeControl()->IsEnabled());
  EXPECT_FALSE(d.compressionControl()->IsEnabled());
  EXPECT_FALSE(d.vrmlFileControl()->IsEnabled());

  // Scheduled takes effect at the next click.
  d.setScheduled(true);
  ScriptedDialogs::click(d.vrmlCheckBox(), true);
  EXPECT_TRUE(d.startControl()->IsEnabled());
  EXPECT_TRUE(d.stopControl()->IsEnabled());
}

TEST_F(ViewerDialogsTest, RecordingDialogValidatesOnlyTheTimesInUse) {
  RecordSettingsDialog d(nullptr, 2, 3, "", "");
  user_.fillIn = [&](wxDialog&) {
    // This must come before the text is set. The dialog opens with its time fields enabled, and
    // without the click "junk" would be validated and OK refused. Disabled, the field is skipped
    // and the start time stays at the 2 given to the constructor.
    ScriptedDialogs::click(d.vrmlCheckBox(), true);  // manual mode: the time fields are off
    d.startControl()->SetValue("junk");
    return ScriptedDialogs::press(d, wxID_OK);
  };
  EXPECT_EQ(user_.showModal(d), wxID_OK);
  EXPECT_TRUE(user_.boxes.empty());
  EXPECT_EQ(d.startTime(), 2);

  RecordSettingsDialog s(nullptr, 0, 0, "", "");
  // Set before the record box is clicked, so that the click leaves the time fields enabled and
  // both are validated at OK.
  s.setScheduled(true);
  std::vector<int> presses;
  user_.fillIn = [&](wxDialog&) {
    ScriptedDialogs::click(s.aviCheckBox(), true);
    s.startControl()->SetValue("INF");
    s.stopControl()->SetValue("12abc");
    presses.push_back(ScriptedDialogs::press(s, wxID_OK));  // refused: stays open
    s.stopControl()->SetValue("1e3");
    presses.push_back(ScriptedDialogs::press(s, wxID_OK));
    return presses.back();
  };
  EXPECT_EQ(user_.showModal(s), wxID_OK);
  // The modal result tells only how the dialog ended; the recorded presses show that the first OK
  // was refused. One box came up, for the stop time, since "INF" was acceptable as the start.
  EXPECT_EQ(presses, (std::vector<int>{wxID_NONE, wxID_OK}));
  ASSERT_EQ(user_.boxes.size(), 1u);
  EXPECT_EQ(user_.boxes[0].text, "'12abc' does not evaluate to a number.");
  EXPECT_EQ(s.startTime(), kInf);
  EXPECT_EQ(s.stopTime(), 1000);
}

TEST_F(ViewerDialogsTest, ChosenRecordFilesAreKeptRelativeInsideTheCurrentDirectory) {
  const std::string cwd = wxGetCwd().ToStdString();
  // Cuts off the last path component: from /work/run this gives /work, and the sibling becomes
  // /work/elsewhere/b.avi. That lies outside the current directory, so it is stored with its full
  // path.
  const std::string parent = cwd.substr(0, cwd.rfind('/'));
  const std::string sibling = parent + "/elsewhere/b.avi";
  const struct {
    std::string path;
    std::string stored;
  } kCases[] = {
      {cwd + "/sub/a.wrl", "sub/a.wrl"},
      {cwd + "/a.wrl", "a.wrl"},
      {sibling, sibling},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RecordSettingsDialog::makeRelativePath(c.path), c.stored);
  }

  HelpHost host;
  RecordSettingsDialog d(nullptr, 0, 0, "old.wrl", "old.avi");
  // One answer for each browse press below, used in this order; the empty one stands for a
  // cancelled dialog. A cancelled question is still recorded, hence three questions for two chosen
  // files.
  user_.files = {cwd + "/sub/rec.wrl", sibling, ""};
  ScriptedDialogs::press(d, RecordSettingsDialog::kIdBrowseVrml);
  ScriptedDialogs::press(d, RecordSettingsDialog::kIdBrowseAvi);
  EXPECT_EQ(d.getVrmlFileName(), "sub/rec.wrl");
  EXPECT_EQ(d.getAviFileName(), sibling);
  ScriptedDialogs::press(d, RecordSettingsDialog::kIdBrowseAvi);  // cancelled
  EXPECT_EQ(d.getAviFileName(), sibling);
  ASSERT_EQ(user_.fileQuestions.size(), 3u);
  EXPECT_EQ(user_.fileQuestions[0].title, "Set VRML Recording To File...");
  EXPECT_EQ(user_.fileQuestions[0].text, "VRML files (*.wrl)|*.wrl|All files (*.*)|*.*");
  EXPECT_EQ(user_.fileQuestions[1].title, "Set AVI Recording To File...");
  EXPECT_EQ(user_.fileQuestions[1].text, "AVI files (*.avi)|*.avi|All files (*.*)|*.*");
  EXPECT_EQ(user_.fileQuestions[1].style, wxFD_SAVE);
  EXPECT_EQ(user_.fileQuestions[1].parent, &d);

  ScriptedDialogs::press(d, wxID_HELP);
  EXPECT_EQ(host.topics, (std::vector<std::string>{"lm_recordprm"}));
}

// ===== CreateViewpointDialog =====

TEST_F(ViewerDialogsTest, ViewpointNamesBecomeDefNames) {
  // A leading digit, plus or minus gets an underscore put before it, while plus and minus further
  // in are kept. Spaces, dots, quotes, brackets and control characters each become an underscore.
  // Replacement goes by byte: the two UTF-8 bytes after "caf" give two underscores. Different
  // names can therefore end up as the same DEF name.
  const struct {
    std::string name;
    std::string defName;
  } kCases[] = {
      {"+", "_+"},
      {"-", "_-"},
      {"2 views", "_2_views"},
      {"a.b c", "a_b_c"},
      {"x+1-2", "x+1-2"},
      {"caf\xc3\xa9", "caf__"},
      {"q\"#',[\\]{}\x7f\tz", "q___________z"},
      {"Top", "Top"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CreateViewpointDialog::defNameFor(c.name), c.defName);
  }
}

// Owns a temporary world file and removes it when it goes out of scope. The pointer from path() is
// good for as long as this object lives.
class WorldFile {
public:
  explicit WorldFile(const std::string& body) {
    // Must be a writable array, because mkstemps puts the unique name in place of the X's. The 4
    // passed to it is the length of ".wrl", which has to stay at the end.
    char name[] = "/tmp/lmdialogsXXXXXX.wrl";
    close(mkstemps(name, 4));
    path_ = name;
    std::ofstream(path_) << "#VRML V2.0 utf8\n" << body;
  }
  ~WorldFile() { std::remove(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

private:
  std::string path_;
};

TEST_F(ViewerDialogsTest, CreateViewpointRefusesTakenNamesAndSiblingsOutsideGroups) {
  HelpHost host;
  // V1 stands at the top level, so a sibling of it has no group to go into. _2_views is a
  // Transform, which shows that a DEF name held by any kind of node counts as taken.
  WorldFile file("DEF V1 Viewpoint { description \"A\" }\nDEF _2_views Transform { }\n");
  VrmlScene world(file.path());
  world.open();
  auto* figure = new ViewerWX(&world, wxPoint(0, 0), wxSize(300, 200), ViewerWX::kHostFeatures);
  pumpEvents();
  ASSERT_NE(figure->currentViewpoint(), nullptr);

  {
    CreateViewpointDialog d(figure, false);
    EXPECT_EQ(d.GetTitle(), "Create Viewpoint");
    EXPECT_TRUE(d.jumpImmediately());  // checked at first
    std::vector<int> presses;
    user_.fillIn = [&](wxDialog&) {
      // Records every press, so that one modal run can go through several refusals before the
      // accepted name.
      const auto attempt = [&](const char* name, int placement) {
        d.nameControl()->SetValue(wxString::FromUTF8(name));
        d.placementControl()->SetSelection(placement);
        presses.push_back(ScriptedDialogs::press(d, wxID_OK));
      };
      attempt("", 0);         // nothing happens
      attempt("A", 0);        // a viewpoint has that description
      // No viewpoint has this description, so the first check passes; it is the derived name
      // _2_views that collides with the Transform.
      attempt("2 views", 0);  // its DEF name is taken
      attempt("Beside", 1);   // the current viewpoint is in no group
      attempt("Top view", 0);
      return presses.back();
    };
    EXPECT_EQ(user_.showModal(d), wxID_OK);
    EXPECT_EQ(presses, (std::vector<int>{wxID_NONE, wxID_NONE, wxID_NONE, wxID_NONE, wxID_OK}));
    // Four attempts were refused but the empty name raises no box, so the boxes belong to "A", "2
    // views" and "Beside" in that order.
    ASSERT_EQ(user_.boxes.size(), 3u);
    EXPECT_EQ(user_.boxes[0].text, "Viewpoint already exists. Please pick a unique name.");
    EXPECT_EQ(user_.boxes[0].title, "Viewpoint already exists");
    EXPECT_EQ(user_.boxes[0].parent, nullptr);
    EXPECT_EQ(user_.boxes[1].text, "Name is too similar to an existing viewpoint name. Please pick a unique name.");
    EXPECT_EQ(user_.boxes[1].title, "Viewpoint already exists");
    EXPECT_EQ(user_.boxes[1].parent, nullptr);
    EXPECT_EQ(user_.boxes[2].text,
              "Could not create a sibling viewpoint because the current viewpoint is not inside a node group.");
    EXPECT_EQ(user_.boxes[2].title, "VRML error");
    EXPECT_EQ(user_.boxes[2].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(user_.boxes[2].parent, &d);
    EXPECT_EQ(d.getNameText(), "Top view");
    EXPECT_EQ(d.getDefName(), "Top_view");
    EXPECT_FALSE(d.isSiblingPlacement());

    ScriptedDialogs::press(d, wxID_HELP);
    EXPECT_EQ(host.topics, (std::vector<std::string>{"lm_createvp"}));
  }

  // The jump choice carries over to the next dialog, a cancelled one too.
  {
    CreateViewpointDialog d(figure, true);
    EXPECT_FALSE(d.placementControl()->IsEnabled());
    d.jumpControl()->SetValue(false);
    // With no function to play the user, the scripted modal run ends as cancelled.
    user_.fillIn = nullptr;
    EXPECT_EQ(user_.showModal(d), wxID_CANCEL);
  }
  {
    CreateViewpointDialog d(figure, true);
    // The previous dialog was destroyed at the end of its block, so the choice is kept somewhere
    // that outlives the dialogs.
    EXPECT_FALSE(d.jumpImmediately());
    d.jumpControl()->SetValue(true);
  }
  // Comes after the blocks because the dialogs are on the stack with the figure as their parent:
  // deleting it while one existed would delete that dialog a second time. The world and the host
  // are still there for the figure to use as it closes.
  delete figure;
}

}  // namespace
