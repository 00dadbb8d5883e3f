// The JavaScript runtime's teardown at the end of a program: run as
//   lm_script_exit_check at-exit     a world with live scripts is still alive
//                                    when main returns; the teardown runs at
//                                    exit, before the library's own clean-up
//   lm_script_exit_check shut-down   the runtime is shut down first; the
//                                    scripts left are inert, and the worlds
//                                    that hold them go afterwards
// Either way the program ends with status 0 and prints "done": exiting with a
// live context would crash in the library.
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/script/VrmlScripting.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

const char* const kWorld =
    "#VRML V2.0 utf8\n"
    "DEF T Transform { }\n"
    "DEF S Script { eventIn SFFloat go field SFNode t USE T eventOut SFVec3f pos\n"
    "  url \"javascript: var keep = []; function go(v) { keep.push(new SFNode('Group { }'));"
    " pos = new SFVec3f(v, 0, 0); t.set_translation = pos; }\" }\n";

// Never destroyed by the program itself: it outlives main.
VrmlScene* gWorld = nullptr;

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "at-exit" && mode != "shut-down") {
    std::fprintf(stderr, "usage: %s at-exit|shut-down\n", argv[0]);
    return 2;
  }
  char dir[] = "/tmp/lm_script_exit_XXXXXX";
  if (!mkdtemp(dir)) return 2;
  const std::string file = std::string(dir) + "/world.wrl";
  std::ofstream(file) << kWorld;
  vrmlInstallScripting();
  gWorld = new VrmlScene(file.c_str());
  try {
    gWorld->open();
  } catch (const VrmlLoadingError& e) {
    std::fprintf(stderr, "%s\n", e.message());
    return 1;
  }
  unlink(file.c_str());
  rmdir(dir);
  const VrmlSFFloat one(1);
  gWorld->findNodeByName("S")->eventIn(0, "go", &one);
  if (mode == "shut-down") {
    vrmlShutdownScripting();
    gWorld->findNodeByName("S")->eventIn(0, "go", &one);
    delete gWorld;
  }
  std::printf("done\n");
  return 0;
}
