// Texture nodes and Background as the viewer sees them: images fitted to the
// texture limit, texture objects kept until a change or a forced refresh,
// the movie's steps in world time, the panorama faces, failures, and the
// decoded images the nodes of a world share (local files and HTTP).
//
// The images in data/ were made with ImageMagick and ffmpeg:
//   convert -size 8x8 xc:red xc:lime +append \( -size 8x8 xc:blue xc:yellow +append \) -append -strip quad.png
//   convert quad.png quad.gif; convert quad.png -quality 100 -sampling-factor 1x1 quad.jpg
//   convert -size 8x8 xc:cyan -strip cyan.png (magenta.png alike); convert -size 300x200 xc:red -strip wide.png
//   head -c 60 quad.png > corrupt.png
//   f1.png ... f4.png 16 x 16 red, lime, blue, white:
//   ffmpeg -framerate 25 -i f%d.png -c:v mpeg1video -g 1 -bf 0 -q:v 1 -pix_fmt yuv420p -f mpeg1video movie.mpg
#include "CapturedMessages.h"
#include "EventLogNode.h"
#include "NodeTestSupport.h"
#include "TestSupport.h"
#include "tests/viewer/core/RecordingViewer.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/nodes/appearance/VrmlNodeImageTexture.h"
#include "vrml/nodes/appearance/VrmlNodeMovieTexture.h"
#include "vrml/nodes/appearance/VrmlNodePixelTexture.h"
#include "vrml/nodes/bindable/VrmlNodeBackground.h"
#include "vrml/scene/VrmlScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/init.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using Calls = std::vector<std::string>;
using testsupport::TempDir;

const std::string kData = LM_TEST_DATA_DIR;

// Downloads need the window library's application object (a console one).
class WxEnvironment : public ::testing::Environment {
public:
  void SetUp() override { init_ = std::make_unique<wxInitializer>(); }
  void TearDown() override { init_.reset(); }

private:
  std::unique_ptr<wxInitializer> init_;
};

::testing::Environment* const kWx = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// text with every "@DIR@" replaced by the directory's path.
std::string inDir(std::string text, const TempDir& dir) {
  for (std::size_t at; (at = text.find("@DIR@")) != std::string::npos;) text.replace(at, 5, dir.path());
  return text;
}

// A world file in a scratch directory beside copies of the test images, so
// that the world's relative URLs name them ("@DIR@" in the text is the
// directory); opened on an external clock.
class FileWorld {
public:
  explicit FileWorld(const std::string& vrml) {
    for (const char* name : {"quad.png", "quad.jpg", "quad.gif", "cyan.png", "wide.png", "corrupt.png", "movie.mpg"})
      testsupport::writeFile(dir.file(name), testsupport::readFile(kData + "/" + name));
    // An image the readers do not know by its name.
    testsupport::writeFile(dir.file("quad.Png"), testsupport::readFile(kData + "/quad.png"));
    testsupport::writeFile(dir.file("world.wrl"), "#VRML V2.0 utf8\n" + inDir(vrml, dir) + "\n");
    scene = std::make_unique<VrmlScene>(dir.file("world.wrl").c_str());
    scene->open();
  }
  VrmlNode* operator[](const char* name) const { return scene->findNodeByName(name); }
  template <class N>
  N* as(const char* name) const {
    return dynamic_cast<N*>((*this)[name]);
  }

  TempDir dir;
  std::unique_ptr<VrmlScene> scene;
};

Calls renderedBy(RecordingViewer& viewer, VrmlNode* node) {
  viewer.clearCalls();
  node->render(&viewer, VrmlRenderState());
  return viewer.calls();
}

TEST(TextureFitting, EachEdgeBecomesTheLargestPowerOfTwoWithinImageAndLimit) {
  const struct {
    int limit, edge, fitted;
  } kCases[] = {
      {256, 300, 256}, {256, 200, 128}, {256, 64, 64}, {256, 512, 256},
      {1024, 100, 64}, {32, 1, 1},      {0, 300, 256},  // no limit known yet: the image decides
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.edge));
    EXPECT_EQ(VrmlNodeTexture::fittedEdge(c.limit, c.edge), c.fitted);
  }

  // Through the nodes: a decoded image is scaled once to the fitted size; a
  // PixelTexture scales a copy and its field keeps what was written.
  FileWorld w("Shape { appearance Appearance { texture DEF I ImageTexture { url \"wide.png\" } } } "
              "Shape { appearance Appearance { texture DEF P PixelTexture { } } }");
  std::vector<unsigned char> grey(100 * 100, 0x80);
  const VrmlSFImage image(100, 100, 1, grey.data());
  w["P"]->assignField("image", &image);
  RecordingViewer viewer(w.scene.get());
  viewer.setMaxTextureSize(256);
  EXPECT_THAT(renderedBy(viewer, w["I"]),
              ElementsAre("scaleTextureImage 300 200 256 128 3 set", "makeTexture 256 128 3 true true set true"));
  viewer.setMaxTextureSize(1024);
  EXPECT_THAT(renderedBy(viewer, w["P"]),
              ElementsAre("scaleTextureImage 100 100 64 64 1 set", "makeTexture 64 64 1 true true set true"));
  const auto* kept = w.as<VrmlNodePixelTexture>("P");
  EXPECT_EQ(kept->image().width(), 100);
  EXPECT_EQ(kept->image().height(), 100);
  EXPECT_TRUE(std::equal(grey.begin(), grey.end(), kept->image().pixels()));
}

TEST(ImageTexture, KeepsItsTextureObjectUntilItChangesAndRefitsOncePerForcedRefresh) {
  FileWorld w("Shape { appearance Appearance { texture DEF T ImageTexture { url \"quad.png\" } } } "
              "Shape { appearance Appearance { texture USE T } }");
  RecordingViewer viewer(w.scene.get());
  auto* t = w.as<VrmlNodeImageTexture>("T");
  EXPECT_EQ(t->componentCount(), 3);
  EXPECT_EQ(t->width(), 16);
  EXPECT_THAT(renderedBy(viewer, t), ElementsAre("makeTexture 16 16 3 true true set true"));
  const int made = viewer.lastObjectId();
  EXPECT_THAT(renderedBy(viewer, t), ElementsAre("bindTexture " + std::to_string(made) + " 3"));

  // A new limit: the node, drawn by two shapes and only after the flag
  // dropped again (in a later pass), makes its texture again exactly once.
  viewer.setMaxTextureSize(8);
  w.scene->setForceRefresh(true);
  w.scene->setForceRefresh(false);
  EXPECT_THAT(renderedBy(viewer, t),
              ElementsAre("deleteTexture " + std::to_string(made), "scaleTextureImage 16 16 8 8 3 set",
                          "makeTexture 8 8 3 true true set true"));
  const int refitted = viewer.lastObjectId();
  EXPECT_THAT(renderedBy(viewer, t), ElementsAre("bindTexture " + std::to_string(refitted) + " 3"));

  // Another image: the old texture goes, the new image is read.
  const VrmlMFString cyan("cyan.png");
  t->eventIn(1, "set_url", &cyan);
  EXPECT_EQ(t->componentCount(), 0);
  EXPECT_THAT(renderedBy(viewer, t),
              ElementsAre("deleteTexture " + std::to_string(refitted), "makeTexture 8 8 3 true true set true"));

  // Objects of viewers that are gone are neither bound nor deleted.
  viewer.clearCalls();
  w.scene->setViewerObjectsExist(false);
  EXPECT_THAT(renderedBy(viewer, t), ElementsAre("makeTexture 8 8 3 true true set true"));
}

TEST(ImageTexture, UnreadableImagesAreReportedAndTriedAgainOnlyAfterAChange) {
  const struct {
    const char* url;
    std::vector<std::string> errors;
  } kCases[] = {
      {"missing.png", {"Couldn't read ImageTexture from URL missing.png\n"}},
      {"corrupt.png",
       {"Error reading image file \"@DIR@/world.wrlcorrupt.png\"\n", "Couldn't read ImageTexture from URL corrupt.png\n"}},
      {"quad.Png",
       {"Error: unrecognized image file format (quad.Png).\n", "Error reading image file \"@DIR@/world.wrlquad.Png\"\n",
        "Couldn't read ImageTexture from URL quad.Png\n"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    CapturedMessages messages;
    CaptureStderr();  // libpng's own words
    FileWorld w(std::string("DEF S Shape { appearance Appearance { texture DEF T ImageTexture { url \"") + c.url +
                "\" } } geometry Box { } }");
    GetCapturedStderr();
    std::vector<std::string> expected;
    for (const std::string& e : c.errors) expected.push_back(inDir(e, w.dir));
    EXPECT_EQ(messages.errors, expected);

    RecordingViewer viewer(w.scene.get());
    messages.errors.clear();
    const Calls calls = renderedBy(viewer, w["S"]);
    EXPECT_EQ(viewer.count("makeTexture"), 0u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "applyTextureMode 0 false"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "makeBox 2 2 2"), 1);
    EXPECT_TRUE(messages.errors.empty());
    w["T"]->markChanged();
    CaptureStderr();
    renderedBy(viewer, w["T"]);
    GetCapturedStderr();
    EXPECT_EQ(messages.errors.size(), c.errors.size());
  }
}

TEST(ImageTexture, TexturesNamingOneFileShareOneDecodedImage) {
  std::string shapes;
  const char* const kSpellings[] = {"quad.png", "./quad.png", "@DIR@/quad.png"};
  for (int i = 0; i < 100; ++i)
    shapes += "Transform { translation " + std::to_string(i) + " 0 0 children Shape { appearance Appearance { " +
              "texture DEF T" + std::to_string(i) + " ImageTexture { url \"" + kSpellings[i % 3] +
              "\" } } geometry Box { } } } ";
  FileWorld w(shapes + "DEF OTHER ImageTexture { url \"cyan.png\" }");
  std::set<const unsigned char*> images;
  for (int i = 0; i < 100; ++i) images.insert(w.as<VrmlNodeTexture>(("T" + std::to_string(i)).c_str())->pixelData());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_NE(*images.begin(), nullptr);
  EXPECT_NE(w.as<VrmlNodeTexture>("OTHER")->pixelData(), *images.begin());
}

TEST(ImageTexture, AWorldOverHttpFetchesEachImageOnce) {
  TempDir site;
  testsupport::writeFile(site.file("quad.png"), testsupport::readFile(kData + "/quad.png"));
  std::string shapes;
  for (int i = 0; i < 100; ++i)
    shapes += "DEF T" + std::to_string(i) + " Shape { appearance Appearance { texture ImageTexture { url \"quad.png\" } } "
              "geometry Box { } } ";
  testsupport::writeFile(site.file("w.wrl"), "#VRML V2.0 utf8\n" + shapes + "\n");
  testsupport::HttpServer server(site.path());
  ASSERT_NE(server.port(), 0) << "the test HTTP server did not start";

  VrmlScene world(server.url("w.wrl").c_str());
  world.open();
  RecordingViewer viewer(&world);
  world.render(&viewer);
  EXPECT_EQ(viewer.count("makeTexture"), 100u);
  EXPECT_THAT(viewer.callsNamed("makeTexture"), ::testing::Each("makeTexture 16 16 3 true true set true"));
  EXPECT_THAT(server.requests(), ElementsAre("/w.wrl", "/quad.png"));
}

TEST(ImageTexture, ACopySharesTheImageAndMakesItsOwnTextureObject) {
  FileWorld w("DEF T ImageTexture { url \"quad.png\" }");
  RecordingViewer viewer(w.scene.get());
  renderedBy(viewer, w["T"]);
  Held<VrmlNode> copy(w["T"]->copyNode());
  EXPECT_EQ(dynamic_cast<VrmlNodeTexture*>(copy.get())->pixelData(), w.as<VrmlNodeTexture>("T")->pixelData());
  EXPECT_THAT(renderedBy(viewer, copy.get()), ElementsAre("makeTexture 16 16 3 true true set true"));
}

// ---- MovieTexture ----

// A movie (of five frames: the decoder shows the first twice) named M whose
// eventOuts are routed into a log.
struct Movie {
  Movie() : movie(new VrmlNodeMovieTexture), log(new EventLogNode) {
    movie->assignDefName("M", &scope);
    log->listenTo(*movie, {"isActive", "duration_changed", "speed_changed"});
    const VrmlMFString url((kData + "/movie.mpg").c_str());
    movie->assignField("url", &url);
  }
  Movie& set(const char* field, const VrmlField& value) {
    movie->assignField(field, &value);
    return *this;
  }
  // A tick at t: the frame the movie stands at then, and what it sent.
  std::string tick(double t) {
    movie->updateTime(VrmlSFTime(t));
    std::string line = std::to_string(movie->currentFrame());
    for (const std::string& e : log->take()) line += ", " + e;
    return line;
  }

  VrmlDefScope scope{nullptr};
  Held<VrmlNodeMovieTexture> movie;
  Held<EventLogNode> log;
};

TEST(MovieTexture, StepsOneFrameAtATimeInWorldTimeAndStartsOncePerStartTime) {
  const VrmlSFBool on(true);
  const struct {
    const char* name;
    std::vector<std::pair<const char*, std::shared_ptr<VrmlField>>> fields;
    std::vector<std::pair<double, std::string>> ticks;
  } kCases[] = {
      {"defaults never start", {}, {{0, "0, duration_changed 5 @0"}, {1, "0"}, {50, "0"}}},
      {"loop plays the frames once",
       {{"loop", std::make_shared<VrmlSFBool>(true)}},
       {{0, "0, duration_changed 5 @0, isActive TRUE @0"}, {0.9, "0"}, {1, "1"}, {2.5, "2"}, {3, "2"}, {3.5, "3"},
        {4.5, "4"}, {5.5, "5"}, {6, "5, isActive FALSE @6"}, {9, "5"}}},
      {"a late tick steps once, stopTime ends it",
       {{"startTime", std::make_shared<VrmlSFTime>(10)}, {"stopTime", std::make_shared<VrmlSFTime>(20)},
        {"speed", std::make_shared<VrmlSFFloat>(0.5f)}},
       {{9, "0, duration_changed 5 @9"}, {10, "0, isActive TRUE @10"}, {11.9, "0"}, {12, "1"}, {19, "2"},
        {20.5, "2, isActive FALSE @20.5"}, {30, "2"}}},
      {"backwards from the last frame",
       {{"loop", std::make_shared<VrmlSFBool>(true)}, {"speed", std::make_shared<VrmlSFFloat>(-1.0f)}},
       {{0, "4, duration_changed 5 @0, isActive TRUE @0"}, {1, "3"}, {4, "2"}, {5, "1"}, {6, "0"}, {7, "-1"},
        {8, "-1, isActive FALSE @8"}}},
      {"speed 0 shows the first frame for ever",
       {{"loop", std::make_shared<VrmlSFBool>(true)}, {"speed", std::make_shared<VrmlSFFloat>(0.0f)}},
       {{0, "0, duration_changed 5 @0, isActive TRUE @0"}, {1e6, "0"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Movie m;
    for (const auto& f : c.fields) m.set(f.first, *f.second);
    for (const auto& [t, expected] : c.ticks) EXPECT_EQ(m.tick(t), expected) << "at " << t;
  }

  // A new startTime not before the last step starts it again.
  Movie m;
  m.set("loop", on);
  for (double t : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) m.tick(t);
  const VrmlSFTime ten(10);
  m.movie->eventIn(7, "set_startTime", &ten);
  EXPECT_EQ(m.tick(9), "5");
  EXPECT_EQ(m.tick(10), "0, isActive TRUE @10");
}

TEST(MovieTexture, SpeedEventsWaitUntilTheMovieStands) {
  Movie m;
  const VrmlSFFloat two(2.0f), three(3.0f);
  m.movie->eventIn(1, "set_speed", &two);
  EXPECT_EQ(m.tick(1), "0, speed_changed 2 @1, duration_changed 5 @1");
  m.set("loop", VrmlSFBool(true));
  m.tick(2);
  EXPECT_TRUE(m.movie->isActive().get());
  m.movie->eventIn(3, "speed", &three);
  EXPECT_EQ(m.tick(3), "1");  // at most one step a tick
  EXPECT_EQ(m.movie->speed().get(), 2.0f);
}

TEST(MovieTexture, AnUnreadableMovieReportsOnceLastsNoFramesAndNeverStarts) {
  Movie m;
  const VrmlMFString missing("missing.mpg");
  m.set("url", missing).set("loop", VrmlSFBool(true));
  CapturedMessages messages;
  CaptureStderr();
  EXPECT_EQ(m.tick(0), "0, duration_changed 0 @0");
  EXPECT_EQ(m.tick(1), "0");
  EXPECT_EQ(GetCapturedStderr(), "Error: couldn't read MovieTexture from URL \"missing.mpg\" \n");
}

TEST(MovieTexture, FramesAreFittedOnceAndPlayIntoTheSharedTexture) {
  Movie m;
  RecordingViewer viewer(nullptr);
  viewer.setMaxTextureSize(8);
  // Standing: a texture object of its own, made once.
  m.tick(0);
  EXPECT_THAT(renderedBy(viewer, m.movie.get()),
              ElementsAre("scaleTextureImage 16 16 8 8 3 set", "makeTexture 8 8 3 true true set true"));
  const int still = viewer.lastObjectId();
  EXPECT_THAT(renderedBy(viewer, m.movie.get()), ElementsAre("bindTexture " + std::to_string(still) + " 3"));

  // Playing: from the first step on, every render loads its frame into the
  // shared texture; each frame is scaled the first time only.
  m.set("loop", VrmlSFBool(true)).set("startTime", VrmlSFTime(1));
  m.tick(1);
  EXPECT_THAT(renderedBy(viewer, m.movie.get()), ElementsAre("bindTexture " + std::to_string(still) + " 3"));
  m.tick(2);
  EXPECT_THAT(renderedBy(viewer, m.movie.get()),
              ElementsAre("deleteTexture " + std::to_string(still), "scaleTextureImage 16 16 8 8 3 set",
                          "makeTexture 8 8 3 true true set false"));
  EXPECT_THAT(renderedBy(viewer, m.movie.get()), ElementsAre("makeTexture 8 8 3 true true set false"));

  // Run off the end: the last frame stays, in a texture of its own again.
  for (double t : {3.0, 4.0, 5.0, 6.0, 7.0}) m.tick(t);
  EXPECT_FALSE(m.movie->isActive().get());
  EXPECT_EQ(renderedBy(viewer, m.movie.get()).back(), "makeTexture 8 8 3 true true set true");
  const int last = viewer.lastObjectId();
  EXPECT_THAT(renderedBy(viewer, m.movie.get()), ElementsAre("bindTexture " + std::to_string(last) + " 3"));

  // Another movie (a GIF of one frame) replaces the texture.
  const VrmlMFString gif((kData + "/quad.gif").c_str());
  m.movie->eventIn(8, "set_url", &gif);
  EXPECT_EQ(m.tick(8), "0, duration_changed 1 @8");
  EXPECT_THAT(renderedBy(viewer, m.movie.get()),
              ElementsAre("deleteTexture " + std::to_string(last), "scaleTextureImage 16 16 8 8 3 set",
                          "makeTexture 8 8 3 true true set true"));
}

TEST(MovieTexture, AMovieTickedByItsWorldLeavesItWhenItMoves) {
  VrmlScene a, b;
  Held<VrmlNodeMovieTexture> movie(new VrmlNodeMovieTexture(&a));
  EXPECT_THAT(a.movieTextures(), ElementsAre(movie.get()));
  movie->addToScene(&b, nullptr);
  EXPECT_TRUE(a.movieTextures().empty());
  EXPECT_THAT(b.movieTextures(), ElementsAre(movie.get()));
  movie->addToScene(&b, nullptr);
  EXPECT_EQ(b.movieTextures().size(), 1u);
  {
    Held<VrmlNode> copy(movie->copyNode());
    EXPECT_EQ(b.movieTextures().size(), 1u);
  }
  movie->addToScene(nullptr, nullptr);
  EXPECT_TRUE(b.movieTextures().empty());
}

// ---- Background ----

// A recording viewer that also keeps the face tables of the last
// makeBackground.
class FaceViewer : public RecordingViewer {
public:
  using RecordingViewer::RecordingViewer;
  int makeBackground(int nGroundAngles, const float* groundAngle, int nGroundColors, const float* groundColor,
                     int nSkyAngles, const float* skyAngle, int nSkyColors, const float* skyColor, const int* whc,
                     const unsigned char* const* pixels) override {
    tables = whc && pixels;
    for (int i = 0; i < 6; ++i) faces[std::size_t(i)] = pixels ? pixels[i] : nullptr;
    return RecordingViewer::makeBackground(nGroundAngles, groundAngle, nGroundColors, groundColor, nSkyAngles,
                                           skyAngle, nSkyColors, skyColor, whc, pixels);
  }
  bool tables = false;
  std::array<const unsigned char*, 6> faces{};
};

Calls backgroundBy(FaceViewer& viewer, VrmlNode* node) {
  viewer.clearCalls();
  dynamic_cast<VrmlNodeBackground*>(node)->renderBackground(&viewer);
  return viewer.calls();
}

TEST(Background, DrawsColoursAndTheFacesThatReadFittedToTheViewer) {
  FileWorld w(
      "DEF B Background { skyColor [ 0 0 1, 1 1 1 ] skyAngle [ 1 ] groundColor [ 0 1 0 ] "
      "backUrl \"cyan.png\" frontUrl [ \"missing.png\" \"quad.png\" ] topUrl \"missing.png\" }");
  FaceViewer viewer(w.scene.get());
  viewer.setMaxTextureSize(8);
  CaptureStderr();
  EXPECT_THAT(backgroundBy(viewer, w["B"]),
              ElementsAre("scaleTextureImage 16 16 8 8 3 set",
                          "makeBackground ground null [0 1 0] sky [1] [0 0 1 1 1 1] faces 8x8x3 - 8x8x3 - - -"));
  EXPECT_EQ(GetCapturedStderr(), "Error: couldn't read Background texture from URL \"missing.png\" \n");

  // The viewer kept an object: replayed while nothing changes, rebuilt
  // after a change without reading the faces again.
  const int kept = viewer.lastObjectId();
  w.scene->setViewerObjectsExist(true);
  EXPECT_THAT(backgroundBy(viewer, w["B"]), ElementsAre("drawObject " + std::to_string(kept)));
  const auto faces = viewer.faces;
  const VrmlMFString none;
  w["B"]->eventIn(1, "set_backUrl", &none);  // an emptied list: no face
  CaptureStderr();
  EXPECT_THAT(backgroundBy(viewer, w["B"]),
              ElementsAre("deleteObject " + std::to_string(kept),
                          "makeBackground ground null [0 1 0] sky [1] [0 0 1 1 1 1] faces - - 8x8x3 - - -"));
  EXPECT_THAT(GetCapturedStderr(), HasSubstr("missing.png"));
  EXPECT_EQ(viewer.faces[2], faces[2]);
}

TEST(Background, FacesNamingOneImageShareItAndWithoutImagesNoTablesGo) {
  FileWorld w("DEF B Background { backUrl \"quad.png\" bottomUrl \"./quad.png\" frontUrl \"quad.png\" "
              "leftUrl \"quad.png\" rightUrl \"quad.png\" topUrl \"quad.png\" } "
              "DEF PLAIN Background { skyAngle [ 1 ] } "
              "DEF T ImageTexture { url \"quad.png\" }");
  FaceViewer viewer(w.scene.get());
  backgroundBy(viewer, w["B"]);
  ASSERT_TRUE(viewer.tables);
  for (const unsigned char* face : viewer.faces) EXPECT_EQ(face, w.as<VrmlNodeTexture>("T")->pixelData());

  EXPECT_THAT(backgroundBy(viewer, w["PLAIN"]),
              ElementsAre("makeBackground ground null null sky [1] null faces - - - - - -"));
  EXPECT_FALSE(viewer.tables);

  // A copy reads its own faces (here: finds the world's image).
  Held<VrmlNode> copy(w["B"]->copyNode());
  copy->addToScene(w.scene.get(), w.scene->worldUrl());
  backgroundBy(viewer, copy.get());
  EXPECT_EQ(viewer.faces[0], w.as<VrmlNodeTexture>("T")->pixelData());
}

TEST(Background, KeepsItsObjectFromTheFirstFrameOnAndRebuildsItOncePerForcedRefresh) {
  FileWorld w("DEF B Background { skyColor [ 0 0 1 ] }");
  FaceViewer viewer(w.scene.get());
  backgroundBy(viewer, w["B"]);
  const int kept = viewer.lastObjectId();
  // Drawn again before the world's first render ended (a second figure):
  // the object is replayed, not made again.
  EXPECT_THAT(backgroundBy(viewer, w["B"]), ElementsAre("drawObject " + std::to_string(kept)));
  w.scene->setViewerObjectsExist(true);
  EXPECT_THAT(backgroundBy(viewer, w["B"]), ElementsAre("drawObject " + std::to_string(kept)));
  w.scene->setForceRefresh(true);
  w.scene->setForceRefresh(false);
  EXPECT_EQ(backgroundBy(viewer, w["B"]).front(), "deleteObject " + std::to_string(kept));
  EXPECT_EQ(backgroundBy(viewer, w["B"]).front(), "drawObject " + std::to_string(viewer.lastObjectId()));
}

}  // namespace
