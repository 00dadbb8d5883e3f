// The start of the geometry fuzz target: the software GL, and the window
// system started as the module starts it (no main loop), so that texts are
// rasterised as in a figure. Without a display only the checking viewer
// runs.
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(wxApp);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The software rasteriser, drawing on the calling thread: its worker
  // threads cost more than the fuzzer's tiny frames take.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("LP_NUM_THREADS", "0", 0);
  int argc = 0;
  if (std::getenv("DISPLAY") && wxEntryStart(argc, static_cast<wxChar**>(nullptr))) wxTheApp->CallOnInit();
  return 0;
}

