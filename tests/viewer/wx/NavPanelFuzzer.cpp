// libFuzzer entry point for the navigation panel's file: each input is read
// as a panel file (twice, so the second read replaces what the first made),
// then the pointer goes over whatever was read and the look is composed.
// Run by scripts/fuzz.sh lm_fuzz_navpanel.
#include "viewer/wx/xiPanel.h"

#include "PanelFile.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemoryFile f(std::vector<uint8_t>(data, data + size));
  if (!f.get()) return 0;
  xiPanel panel;
  int calls = 0;
  panel.setCallback([](int, void* n) { ++*static_cast<int*>(n); }, &calls);
  const char* warning = nullptr;
  panel.loadImageStream(f.get(), &warning);
  std::rewind(f.get());
  panel.loadImageStream(f.get(), &warning);

  // A few points across the picture and around it, in panel coordinates.
  const int w = int(panel.imageWidth()), h = int(panel.imageHeight());
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      const int x = -1 + i * (w + 2) / 4, y = j * (h + 2) / 4;
      panel.hover(x, y, false);
      panel.press(x, y);
      panel.press(y, x);
      panel.fireRepeatCallbacks();
      panel.release(x, y);
    }
  for (int id = 15; id <= 19; ++id) panel.setLit(id, true);
  panel.hover(0, 0, true);
  panel.composeImage();
  return 0;
}
