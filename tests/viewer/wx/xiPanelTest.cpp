// The navigation panel on its own: reading panel files (good, bad and cut
// short), the hit test, the five button behaviours, and the look composed
// from the two pictures.
#include "viewer/wx/xiPanel.h"

#include "PanelFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A panel file written to a temporary file for loadImageFile.
class TempFile {
public:
  // mkstemp fills in the X's of a writable array and creates the file, so its descriptor is closed
  // at once and the path opened again for writing. The stream is a temporary that dies at the end
  // of its statement, which flushes and closes it before a panel reads the path.
  explicit TempFile(const std::vector<uint8_t>& bytes) {
    char name[] = "/tmp/lmpanelXXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

// The stream lives only for this call, so the panel must have read all it needs by the return. A
// null warning is allowed, for callers that only want the result.
bool load(xiPanel& panel, const std::vector<uint8_t>& bytes, const char** warning) {
  const MemoryFile f(bytes);
  return panel.loadImageStream(f.get(), warning);
}

// Keeps the panel's own button order, so comparing with a list checks the order as well as the
// members.
std::vector<int> ids(const xiPanel& panel) {
  std::vector<int> out;
  for (const auto& b : panel.buttons()) out.push_back(b->id());
  return out;
}

TEST(xiPanelFile, PicturesFillTheTexturesLowerRowsAndButtonsComeInReverseOrder) {
  // The arguments of rect are type, x, y, width, height, id and, where given, the group; convex
  // takes its corner points last. The third button is therefore type 5 at (0, 1), one pixel in
  // size, with id 3 in group 7.
  PanelFile file(5, 3);
  file.rect(1, 1, 0, 1, 1, 1).convex(2, 2, 0, 2, 1, 2, {{2, 0}, {4, 0}, {4, 2}}).rect(5, 0, 1, 1, 1, 3, 7);
  const TempFile temp(file.bytes());
  xiPanel panel;
  const char* warning = nullptr;
  ASSERT_TRUE(panel.loadImageFile(temp.path(), &warning));
  EXPECT_EQ(warning, nullptr);
  EXPECT_EQ(panel.imageWidth(), 5u);
  EXPECT_EQ(panel.imageHeight(), 3u);
  EXPECT_EQ(panel.textureWidth(), 8u);
  EXPECT_EQ(panel.textureHeight(), 4u);
  EXPECT_EQ(ids(panel), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(panel.buttons()[0]->type(), xiButton::kRadio);
  EXPECT_EQ(panel.buttons()[0]->group(), 7);
  // The cast gives null for a button of another class, so it also proves that the record with
  // corner points became a convex button.
  const auto* convex = dynamic_cast<const xiConvexButton*>(panel.buttons()[1].get());
  ASSERT_NE(convex, nullptr);
  EXPECT_EQ(convex->vertices().size(), 3u);
  EXPECT_EQ(convex->vertices()[1], (xiConvexButton::Vertex{4, 0}));

  // Nothing held: the normal picture in the lower left, transparent beyond.
  const std::vector<uint8_t>& look = panel.composeImage();
  ASSERT_EQ(look.size(), 8u * 4 * 4);
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << "column " << x << " row " << r);
      // Rows are as long as the texture, not the picture: pixel (2, 1) starts at byte (1 * 8 + 2)
      // * 4 = 40.
      const uint8_t* p = &look[(r * 8 + x) * 4];
      // The normal picture holds its own column in red and its row in green, so a shifted or
      // flipped copy shows up as a wrong colour.
      if (x < 5 && r < 3)
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{uint8_t(x), uint8_t(r), 0, 255}));
      else
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    }
}

TEST(xiPanelFile, TexturesArePowersOfTwoAtLeastTwo) {
  // Each side is rounded up on its own: 3 becomes 4 and 100 becomes 128, while 2 and 4096 are
  // powers already and stay. A side of 1 is also a power of two but is raised to the minimum of 2.
  const struct {
    uint32_t width, height, textureWidth, textureHeight;
  } kCases[] = {{1, 1, 2, 2}, {2, 3, 2, 4}, {100, 40, 128, 64}, {4096, 1, 4096, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    xiPanel panel;
    ASSERT_TRUE(load(panel, PanelFile(c.width, c.height).bytes(), nullptr));
    EXPECT_EQ(panel.textureWidth(), c.textureWidth);
    EXPECT_EQ(panel.textureHeight(), c.textureHeight);
  }
}

// Replaces the big-endian number at offset.
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
  // The bytes are taken by value, so the caller's file stays whole for the next case. The new
  // number overwrites the old one in place and the length does not change; offset must leave room
  // for the whole number.
  std::vector<uint8_t> v;
  PanelFile::put(v, value);
  std::copy(v.begin(), v.end(), bytes.begin() + offset);
  return bytes;
}

TEST(xiPanelFile, BadFilesWarnAndKeepWhatTheyMustKeep) {
  // A good panel is loaded first; each bad file is then read over it.
  PanelFile good(6, 4);
  // The width of 6 and the single id 1 differ from those of all the files read later, so the
  // checks can tell whether the old panel survived.
  good.rect(1, 0, 0, 2, 2, 1);
  PanelFile two(4, 4);
  two.rect(1, 0, 0, 1, 1, 5).rect(1, 1, 0, 1, 1, 6);
  const std::vector<uint8_t> twoBytes = two.bytes();
  PanelFile polygon(4, 4);
  polygon.convex(2, 0, 0, 2, 2, 7, {{0, 0}, {1, 1}});
  PanelFile outside(4, 4);
  outside.rect(1, 0, 0, 1, 1, 5).rect(1, 3, 0, 2, 1, 6).rect(1, 0, 2, 1, 2, 7).rect(1, 0, 1, 1, 2, 8);

  // The header is 12 bytes: width at 0, height at 4, button count at 8. A 4 x 4 picture takes 4 *
  // 4 * 4 = 64 bytes, so 12 + 64 + 60 ends inside the second one. Failures up to there leave the
  // old panel alone. Once both pictures are in, they stay, along with the buttons whose records
  // were complete, even though the load reports failure.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
    uint32_t widthAfter;  // 6: the good panel stayed; 4: the new pictures came
    std::vector<int> buttonsAfter;
  } kCases[] = {
      {"header cut short", std::vector<uint8_t>(twoBytes.begin(), twoBytes.begin() + 8), false, 6, {1}},
      {"width above 4096", patched(twoBytes, 0, 4097), false, 6, {1}},
      {"height above 4096", patched(twoBytes, 4, 0xffffffffu), false, 6, {1}},
      {"button count above 4096", patched(twoBytes, 8, 4097), false, 6, {1}},
      {"pictures cut short", std::vector<uint8_t>(twoBytes.begin(), twoBytes.begin() + 12 + 64 + 60), false, 6, {1}},
      {"count beyond the records", patched(twoBytes, 8, 3), false, 4, {6, 5}},
      {"second record cut short", std::vector<uint8_t>(twoBytes.begin(), twoBytes.end() - 3), false, 4, {5}},
      {"vertex count above 4096", patched(polygon.bytes(), polygon.recordsStart() + 22, 4097), false, 4, {}},
      // Outside: x + width > W; y + height > H - 1; the last fits exactly.
      {"looks outside the picture", outside.bytes(), true, 4, {8, 5}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    xiPanel panel;
    ASSERT_TRUE(load(panel, good.bytes(), nullptr));
    const char* warning = nullptr;
    // The result and the warning are separate: buttons outside the picture are dropped with a
    // warning while the load still succeeds, so callers can't take a warning for a failure.
    EXPECT_EQ(load(panel, c.bytes, &warning), c.loads);
    EXPECT_STREQ(warning, xiPanel::kInvalidData);
    EXPECT_EQ(panel.imageWidth(), c.widthAfter);
    EXPECT_EQ(ids(panel), c.buttonsAfter);
  }

  xiPanel panel;
  const char* warning = nullptr;
  EXPECT_FALSE(panel.loadImageFile("/nonexistent/navpanel.dat", &warning));
  EXPECT_STREQ(warning, xiPanel::kCannotOpen);
  EXPECT_TRUE(panel.empty());
  EXPECT_FALSE(panel.hitTest(0, 1));
}

TEST(xiPanelFile, AFileCutAtAnyLengthIsRefusedCleanly) {
  PanelFile file(3, 5);
  file.rect(3, 0, 0, 1, 1, 1).convex(1, 1, 0, 2, 2, 2, {{1, 0}, {3, 0}, {3, 2}, {1, 2}}).rect(5, 0, 2, 3, 1, 3, 1);
  const std::vector<uint8_t> bytes = file.bytes();
  PanelFile before(2, 2);
  // Stops one byte short of the full file, so the last record is incomplete at every length and
  // three buttons can never appear. The switch from width 2 to 3 comes exactly at recordsStart,
  // where both pictures are complete.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    xiPanel panel;
    ASSERT_TRUE(load(panel, before.bytes(), nullptr));
    const char* warning = nullptr;
    EXPECT_FALSE(load(panel, std::vector<uint8_t>(bytes.begin(), bytes.begin() + length), &warning));
    EXPECT_STREQ(warning, xiPanel::kInvalidData);
    EXPECT_EQ(panel.imageWidth(), length < file.recordsStart() ? 2u : 3u);
    EXPECT_LT(panel.buttons().size(), 3u);
  }
}

// A 20 x 8 panel placed at (100, 50) on the canvas:
//   push 9 | repeat 1 | repeat lit on hover 2 | toggle 18     (y 0..2)
//   radio 15 (group 1) | radio 16 (group 1) | radio 17 (group 2) | type 9 20
// and one transparent pixel at panel point (19, 1).
class xiPanelPointer : public ::testing::Test {
protected:
  void SetUp() override {
    PanelFile file(20, 8);
    file.rect(1, 0, 0, 4, 3, 9).rect(2, 4, 0, 4, 3, 1).rect(3, 8, 0, 4, 3, 2).rect(4, 12, 0, 4, 3, 18);
    file.rect(5, 0, 3, 4, 3, 15, 1).rect(5, 4, 3, 4, 3, 16, 1).rect(5, 8, 3, 4, 3, 17, 2).rect(9, 12, 3, 4, 3, 20);
    // Panel y counts down from the top while file rows count up from the bottom, with file row = 8
    // - y, so panel point (19, 1) is file row 7.
    file.clear(19, 8 - 1);
    ASSERT_TRUE(load(panel, file.bytes(), nullptr));
    panel.setOrigin(100, 50);
    // The callback gets its target through the void pointer, so the lambda captures nothing and
    // casts it back to the vector. Ids land there in the order of the calls.
    panel.setCallback([](int id, void* calls) { static_cast<std::vector<int>*>(calls)->push_back(id); }, &calls);
  }
  // Canvas position of the middle of the button with this id.
  int cx(int id) const { return 100 + int(panel.findButton(id)->x()) + 2; }
  // One below the button's top is its middle row, and for the upper buttons it also avoids y 0,
  // where 8 - 0 = 8 is past the last picture row and the pointer would miss the panel.
  int cy(int id) const { return 50 + int(panel.findButton(id)->y()) + 1; }
  bool lit(int id) const { return panel.findButton(id)->lit(); }
  bool press(int id) { return panel.press(cx(id), cy(id)); }
  bool release(int id) { return panel.release(cx(id), cy(id)); }

  xiPanel panel;
  std::vector<int> calls;
};

// The release acts on the held button and not on the one under the pointer, which is why (0, 0),
// far from the panel, still brings the call.
TEST_F(xiPanelPointer, APushButtonCallsBackAtItsReleaseWhereverThePointerIs) {
  EXPECT_TRUE(press(9));
  EXPECT_TRUE(panel.findButton(9)->pressed());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(panel.release(0, 0));  // dragged off the canvas
  EXPECT_EQ(calls, (std::vector<int>{9}));
  EXPECT_EQ(panel.pressedButton(), nullptr);
  // An unknown behaviour is a push button.
  press(20);
  release(20);
  EXPECT_EQ(calls, (std::vector<int>{9, 20}));
}

TEST_F(xiPanelPointer, AutoRepeatButtonsCallBackOnlyAtRepeatsWhileHeld) {
  // With nothing held, a repeat must do nothing; the empty list after the press below covers this
  // call too.
  panel.fireRepeatCallbacks();
  EXPECT_TRUE(press(1));
  EXPECT_TRUE(calls.empty());
  panel.fireRepeatCallbacks();
  panel.fireRepeatCallbacks();
  EXPECT_EQ(calls, (std::vector<int>{1, 1}));
  release(1);
  panel.fireRepeatCallbacks();
  EXPECT_EQ(calls, (std::vector<int>{1, 1}));

  press(2);
  panel.fireRepeatCallbacks();
  release(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 2}));
}

TEST_F(xiPanelPointer, OnlyButtonsLitOnHoverLightUnderThePointer) {
  // hover returns whether the look changed, which is not the same as whether a button was hit:
  // moving from button 2 to button 1 returns true because a light went out, though nothing is
  // hovered afterwards.
  EXPECT_TRUE(panel.hover(cx(2), cy(2), false));
  EXPECT_TRUE(lit(2));
  EXPECT_FALSE(panel.hover(cx(2) + 1, cy(2), false));  // still the same button
  EXPECT_TRUE(panel.hover(cx(1), cy(1), false));       // a plain repeat button: no hover
  EXPECT_FALSE(lit(2));
  EXPECT_FALSE(lit(1));
  EXPECT_EQ(panel.hoveredButton(), nullptr);
  EXPECT_TRUE(panel.hover(cx(2), cy(2), false));
  EXPECT_TRUE(panel.hover(cx(2), cy(2), true));  // leaving the canvas
  EXPECT_FALSE(lit(2));

  // A press forgets the hovered button; the release finds it again.
  panel.hover(cx(2), cy(2), false);
  press(2);
  EXPECT_EQ(panel.hoveredButton(), nullptr);
  EXPECT_FALSE(lit(2));
  EXPECT_TRUE(release(2));
  EXPECT_TRUE(lit(2));
}

TEST_F(xiPanelPointer, TogglesFlipAndRadioButtonsPutOutTheirGroupAtThePress) {
  // Toggles and radio buttons call back at the press, so the release must add nothing. Toggle 18
  // is lit by the first press and put out by the second, with one call each time.
  EXPECT_TRUE(press(18));
  EXPECT_EQ(calls, (std::vector<int>{18}));
  EXPECT_TRUE(lit(18));
  release(18);
  EXPECT_EQ(calls.size(), 1u);
  press(18);
  release(18);
  EXPECT_FALSE(lit(18));
  EXPECT_EQ(calls, (std::vector<int>{18, 18}));

  calls.clear();
  // setLit reports a change only, so the second identical call returns false. It lights 16 and 17
  // without a callback, leaving the list empty for the press of 15.
  EXPECT_TRUE(panel.setLit(16, true));
  EXPECT_FALSE(panel.setLit(16, true));
  panel.setLit(17, true);
  press(15);
  EXPECT_EQ(calls, (std::vector<int>{15}));
  EXPECT_FALSE(lit(16));
  EXPECT_TRUE(lit(17));  // another group
  release(15);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(xiPanelPointer, SlidingOntoAnotherButtonLetsTheHeldOneGoWithoutItsCall) {
  press(9);
  // A press at a new button while another is held stands for dragging. Button 9 would call back at
  // its release, so letting it go here must not count as one.
  EXPECT_TRUE(press(18));
  EXPECT_FALSE(panel.findButton(9)->pressed());
  EXPECT_TRUE(panel.findButton(18)->pressed());
  EXPECT_EQ(calls, (std::vector<int>{18}));  // the toggle's own call, none for 9
  EXPECT_FALSE(press(18));                   // still on it
  // Onto the panel where no button is: the held one stays.
  EXPECT_FALSE(panel.press(100 + 18, 50 + 7));
  EXPECT_TRUE(panel.findButton(18)->pressed());
  panel.release(0, 0);
  EXPECT_EQ(calls, (std::vector<int>{18}));
}

TEST_F(xiPanelPointer, ThePointerPassesWhereThePictureIsTransparentOrNotThere) {
  const struct {
    int px, py;
    bool caught;
  } kPoints[] = {{0, 1, true}, {19, 8, true}, {19, 1, false}, {0, 0, false},
                 {0, 9, false}, {20, 1, false}, {-1, 1, false}};
  for (const auto& p : kPoints) {
    SCOPED_TRACE(testing::Message() << p.px << ", " << p.py);
    EXPECT_EQ(panel.hitTest(100 + p.px, 50 + p.py), p.caught);
  }
  // A press at the transparent pixel reaches no button and changes nothing.
  EXPECT_FALSE(panel.press(100 + 19, 50 + 1));
  EXPECT_EQ(panel.pressedButton(), nullptr);
}

TEST_F(xiPanelPointer, AButtonShowsTheHighlightedBlockTwoRowsBelowItsRectangle) {
  press(9);  // x 0..3, y 0..2: file rows 8 - 0 - 3 - 1 = 4 .. 6
  panel.setLit(17, true);  // x 8..11, y 3..5: file rows 1 .. 3
  const std::vector<uint8_t>& look = panel.composeImage();
  for (uint32_t r = 0; r < 8; ++r)
    for (uint32_t x = 0; x < 20; ++x) {
      SCOPED_TRACE(testing::Message() << "column " << x << " row " << r);
      const bool highlighted = (x < 4 && r >= 4 && r <= 6) || (x >= 8 && x < 12 && r >= 1 && r <= 3);
      // The texture is 32 wide for a 20 pixel picture, hence the stride. Blue is 200 in the
      // highlighted picture and 0 in the normal one, so it tells which was copied; green holds the
      // row in both and shows that the block was not moved.
      EXPECT_EQ(look[(r * 32 + x) * 4 + 2], highlighted ? 200 : 0);
      EXPECT_EQ(look[(r * 32 + x) * 4 + 1], r);
    }
}

TEST(xiConvexButton, APointIsInsideWhenItLiesOnOneSideOfEveryEdge) {
  // With no corners there is no edge to fail, so every point counts as inside.
  const xiConvexButton none(1, 1, 0, 0, 0, 1, 1, {});
  EXPECT_TRUE(none.contains(-5000, 12345));
  // Clockwise on the screen (y downward) and the other way round; a point
  // on an edge counts as the clockwise side.
  const std::vector<xiConvexButton::Vertex> clockwise = {{0, 0}, {10, 0}, {10, 10}};
  const std::vector<xiConvexButton::Vertex> anticlockwise = {{0, 0}, {10, 10}, {10, 0}};
  const struct {
    int px, py;
    bool inClockwise, inAnticlockwise;
  } kPoints[] = {{8, 2, true, true},  {2, 8, false, false},  {5, 5, true, false},
                 {10, 5, true, false}, {11, 5, false, false}, {5, -1, false, false}};
  // Both shapes are the same triangle. Point (5, 5) lies on the slanted edge: the clockwise one
  // takes it, while for the other it is on the clockwise side of one edge and the far side of the
  // rest, so it is outside.
  const xiConvexButton cw(1, 1, 0, 0, 0, 10, 10, clockwise), acw(1, 1, 0, 0, 0, 10, 10, anticlockwise);
  for (const auto& p : kPoints) {
    SCOPED_TRACE(testing::Message() << p.px << ", " << p.py);
    EXPECT_EQ(cw.contains(p.px, p.py), p.inClockwise);
    EXPECT_EQ(acw.contains(p.px, p.py), p.inAnticlockwise);
  }
}

TEST(xiPanelFile, AReloadReplacesTheButtonsAndForgetsTheHeldOne) {
  PanelFile first(8, 8), second(8, 8);
  first.rect(1, 0, 0, 2, 2, 1).rect(1, 2, 0, 2, 2, 2);
  second.rect(1, 0, 0, 2, 2, 3);
  xiPanel panel;
  std::vector<int> calls;
  panel.setCallback([](int id, void* c) { static_cast<std::vector<int>*>(c)->push_back(id); }, &calls);
  ASSERT_TRUE(load(panel, first.bytes(), nullptr));
  // Button 1 is held across the second load. If the panel kept it, the release further down would
  // still bring its call.
  panel.press(0, 1);
  ASSERT_TRUE(load(panel, second.bytes(), nullptr));
  EXPECT_EQ(ids(panel), (std::vector<int>{3}));
  EXPECT_EQ(panel.pressedButton(), nullptr);
  panel.release(0, 1);
  EXPECT_TRUE(calls.empty());
}

// The fuzz target's seeds (and any input it ever found) read cleanly.
TEST(xiPanelFile, KeptFuzzInputsReadCleanly) {
  const std::string dir = std::string(LM_TEST_DATA_DIR) + "/fuzz-seeds/lm_fuzz_navpanel";
  int files = 0;
  // A directory that can't be opened leaves files at 0, and the check at the end then fails
  // instead of passing with nothing read.
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      SCOPED_TRACE(e->d_name);
      xiPanel panel;
      EXPECT_TRUE(panel.loadImageFile(dir + "/" + e->d_name));
      // One below the button's y, since y 0 is above the picture's top row. There is no release
      // between presses, so sliding from button to button is exercised too.
      for (const auto& b : panel.buttons()) panel.press(int(b->x()), int(b->y()) + 1);
      panel.composeImage();
      ++files;
    }
    closedir(d);
  }
  EXPECT_GT(files, 0);
}

}  // namespace
