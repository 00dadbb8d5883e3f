// The renderer's test program starts the window system as the module does
// (no main loop), so that text can be rasterised; everything else needs only
// the GL context each test makes.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstring>

wxIMPLEMENT_APP_NO_MAIN(wxApp);

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  int wxArgc = 0;
  const bool wx = !listing && wxEntryStart(wxArgc, static_cast<wxChar**>(nullptr)) && wxTheApp->CallOnInit();
  const int result = RUN_ALL_TESTS();
  if (wx) wxEntryCleanup();
  return result;
}
