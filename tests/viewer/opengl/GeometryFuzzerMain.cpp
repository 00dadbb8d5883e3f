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

// What the window system, the font library and the software GL keep for the
// life of the process is theirs; the leak check looks at ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:libpango\n"
         "leak:libcairo.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libX11.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:swrast_dri.so\n"
         "leak:libwx_\n";
}
