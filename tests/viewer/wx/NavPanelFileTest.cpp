// The panel file the build draws (resource/navpanel.dat): a file the panel
// reads without a warning, with one button for each of the figure's twenty
// actions, of the behaviour each action needs, whose looks lie inside the
// picture and do not cover each other, and which takes the pointer on its
// buttons and lets it through where the picture is empty.
#include "viewer/wx/xiPanel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>
#include <string>

namespace {

const std::string kPanelFile = std::string(LM_BINARY_DIR) + "/resource/navpanel.dat";

TEST(NavPanelFile, HoldsTheTwentyButtonsOfTheFigure) {
  xiPanel panel;
  const char* warning = nullptr;
  ASSERT_TRUE(panel.loadImageFile(kPanelFile, &warning));
  EXPECT_EQ(warning, nullptr);
  const uint32_t w = panel.imageWidth(), h = panel.imageHeight();
  // It overhangs the halfbar strip and fits the bar.
  EXPECT_GT(h, 30u);
  EXPECT_LE(h, 63u);

  // Each behaviour as the figure's actions need it: moves and turns repeat,
  // the modes are one radio group, the two switches toggle.
  std::set<int> seen;
  uint64_t recordBytes = 0;
  bool anyConvex = false;
  for (const auto& b : panel.buttons()) {
    SCOPED_TRACE(b->id());
    EXPECT_TRUE(seen.insert(b->id()).second) << "twice";
    const int id = b->id();
    const bool repeats = (id >= 1 && id <= 8) || id == 13 || id == 14;
    const int wanted = repeats                  ? b->type()  // either repeating kind, checked below
                       : id >= 15 && id <= 17 ? xiButton::kRadio
                       : id == 18 || id == 19 ? xiButton::kToggle
                                              : xiButton::kPush;
    EXPECT_EQ(b->type(), wanted);
    if (repeats) {
      EXPECT_TRUE(b->type() == xiButton::kAutoRepeat || b->type() == xiButton::kAutoRepeatLitOnHover);
    }
    if (b->type() == xiButton::kRadio) {
      EXPECT_EQ(b->group(), panel.findButton(15)->group());
    }
    EXPECT_LE(b->x() + b->width(), w);
    EXPECT_LE(b->y() + b->height(), h - 1);
    recordBytes += 22 + (b->type() == xiButton::kRadio ? 4 : 0);
    if (const auto* c = dynamic_cast<const xiConvexButton*>(b.get())) {
      anyConvex = true;
      recordBytes += 4 + 8 * c->vertices().size();
    }
    for (const auto& other : panel.buttons()) {
      if (other == b) continue;
      const bool apart = b->x() + b->width() <= other->x() || other->x() + other->width() <= b->x() ||
                         b->y() + b->height() <= other->y() || other->y() + other->height() <= b->y();
      EXPECT_TRUE(apart) << "overlaps " << other->id();
    }
  }
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 20);
  EXPECT_TRUE(anyConvex);
  struct stat st {};
  ASSERT_EQ(stat(kPanelFile.c_str(), &st), 0);
  EXPECT_EQ(uint64_t(st.st_size), 12 + 8 * uint64_t(w) * h + recordBytes);
}

TEST(NavPanelFile, TakesThePointerOnItsButtonsAndNowhereAboveTheBar) {
  xiPanel panel;
  ASSERT_TRUE(panel.loadImageFile(kPanelFile));
  for (const auto& b : panel.buttons()) {
    SCOPED_TRACE(b->id());
    const int x = int(b->x() + b->width() / 2), y = int(b->y() + b->height() / 2);
    EXPECT_TRUE(panel.hitTest(x, y));
    EXPECT_EQ(panel.buttonAt(x, y), b.get());
  }
  // Above the keys of the bar (right of the arrow pad) the picture is empty:
  // in the halfbar strip's overhang the view keeps the pointer there.
  const int barLeft = int(panel.findButton(13)->x());
  for (int x = barLeft; x < int(panel.imageWidth()); x += 7) EXPECT_FALSE(panel.hitTest(x, 1)) << x;

  // The two pictures differ only inside the buttons' looks (a look is
  // copied whole, so outside them both must show the same plate).
  std::ifstream in(kPanelFile, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t picture = size_t(panel.imageWidth()) * panel.imageHeight() * 4;
  ASSERT_GE(bytes.size(), 12 + 2 * picture);
  const uint8_t* highlighted = bytes.data() + 12;
  const uint8_t* normal = highlighted + picture;
  const uint32_t h = panel.imageHeight();
  int insideDiffers = 0, outsideDiffers = 0;
  for (uint32_t row = 0; row < h; ++row)
    for (uint32_t x = 0; x < panel.imageWidth(); ++x) {
      bool inLook = false;
      for (const auto& b : panel.buttons())
        inLook = inLook || (x >= b->x() && x < b->x() + b->width() && row + b->y() + b->height() + 1 >= h &&
                            row + b->y() + 2 <= h);
      const size_t at = (size_t(row) * panel.imageWidth() + x) * 4;
      const bool differs = std::memcmp(highlighted + at, normal + at, 4) != 0;
      (inLook ? insideDiffers : outsideDiffers) += differs;
    }
  EXPECT_GT(insideDiffers, 0);
  EXPECT_EQ(outsideDiffers, 0);
}

}  // namespace
