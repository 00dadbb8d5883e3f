/*
 * Checks URL resolution, scheme and directory extraction, local file names and file reading for
 * the two document classes, without a network. The typed tests build their documents as TypeParam,
 * so a table row holds for both classes; the later tests cover fragments, copies and the input
 * stream of Doc2, then fopen and fclose of Doc. Files are written to a TempDir belonging to the
 * test, and stderr is captured where a message, or its absence, is part of the expected result.
 */
#include "vrml/system/Doc.h"
#include "vrml/system/Doc2.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <zlib.h>

using testsupport::TempDir;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Makes a null result comparable as a std::string, which must not be built from a null pointer.
std::string orNull(const char* text) { return text ? text : "<null>"; }

// Doc and Doc2 resolve, name schemes and find local files by the same rules;
// every table below runs through both.
template <typename D>
class DocRules : public testing::Test {};
using DocTypes = testing::Types<Doc, Doc2>;
TYPED_TEST_SUITE(DocRules, DocTypes);

// The base contributes its text up to the last slash: C:/w/world.wrl with texture.png gives
// C:/w/texture.png. A leading ./ is dropped when a name follows it, while ../ and double slashes
// stay as written. What counts as absolute depends on the base: C:/x.png and file:/x.png stand
// alone under a local base but are appended to the directory of an http one.
TYPED_TEST(DocRules, Resolution) {
  const struct {
    const char* base;  // null: no base document
    const char* url;
    const char* resolved;
  } kCases[] = {
      {"C:/w/world.wrl", "texture.png", "C:/w/texture.png"},
      {"C:/w/world.wrl", "./texture.png", "C:/w/texture.png"},
      {"C:/w/world.wrl", "/x.png", "/x.png"},
      {"C:/w/world.wrl", "C:/x.png", "C:/x.png"},
      {"C:/w/world.wrl", "D:x.png", "C:/w/D:x.png"},
      {"C:/w/world.wrl", "http://h/x.png", "http://h/x.png"},
      {"C:/w/world.wrl", "file:/x.png", "file:/x.png"},
      {"C:/w/world.wrl", "file:x.png", "C:/w/file:x.png"},
      {"C:/w/world.wrl", "../x.png", "C:/w/../x.png"},
      {"C:/w/world.wrl", "a//b.png?q=1", "C:/w/a//b.png?q=1"},
      {"C:/w/world.wrl", "sub\\t.png", "C:/w/sub/t.png"},
      {"C:/w/world.wrl", "./", "C:/w/./"},
      {"C:/w/world.wrl", "", "C:/w/"},
      {"C:\\w\\world.wrl", "t.png", "C:/w/t.png"},
      {"http://h:8/dir/w.wrl", "t.png", "http://h:8/dir/t.png"},
      {"http://h:8/dir/w.wrl#View", "t.png", "http://h:8/dir/t.png"},
      {"http://h:8/dir/w.wrl", "/x.png", "http://h:8/x.png"},
      {"http://h:8/dir/w.wrl", "//k/x.png", "http://k/x.png"},
      {"http://h:8/dir/w.wrl", "HTTP://k/x.png", "HTTP://k/x.png"},
      {"http://h:8/dir/w.wrl", "urn:web3d:x", "urn:web3d:x"},
      {"http://h:8/dir/w.wrl", "file:/etc/passwd", "http://h:8/dir/file:/etc/passwd"},
      {"http://h:8/dir/w.wrl", "C:/x.png", "http://h:8/dir/C:/x.png"},
      {"http://h:8/dir/w.wrl", "-", "http://h:8/dir/-"},
      {"http://h/w.wrl", "/x.png", "http://h/x.png"},
      {"world.wrl", "texture.png", "texture.png"},
      {nullptr, "./texture.png", "texture.png"},
      {nullptr, "C:\\w\\a.wrl", "C:/w/a.wrl"},
      {nullptr, "sub/t.png", "sub/t.png"},
  };
  for (const auto& c : kCases) {
    // A null base is replaced before the string is built, since std::string cannot start from a
    // null pointer.
    SCOPED_TRACE(std::string(c.base ? c.base : "<none>") + " + " + c.url);
    // The caller's text stays as it was, backslashes and all.
    std::string url = c.url;
    if (c.base) {
      // Doc also accepts a Doc2 as its base, as OpensReadsAndCloses shows, so a bare nullptr could
      // fit either pointer type; the cast settles which one is meant.
      TypeParam base(c.base, static_cast<const TypeParam*>(nullptr));
      TypeParam doc(url.c_str(), &base);
      EXPECT_STREQ(doc.url(), c.resolved);
    } else {
      TypeParam doc(url.c_str(), static_cast<const TypeParam*>(nullptr));
      EXPECT_STREQ(doc.url(), c.resolved);
    }
    EXPECT_EQ(url, c.url);
  }
}

// A document without a URL answers null from url(), but urlDirectory() and scheme() still give
// usable strings, empty and "file".
TYPED_TEST(DocRules, EmptyDocuments) {
  TypeParam none(nullptr, static_cast<const TypeParam*>(nullptr));
  EXPECT_EQ(none.url(), nullptr);
  EXPECT_STREQ(none.urlDirectory(), "");
  EXPECT_STREQ(none.scheme(), "file");
  // The junk shows that a refused call still writes to the buffer and leaves it empty.
  char buffer[64] = "junk";
  EXPECT_FALSE(none.localFileName(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  // An empty base gives no prefix.
  TypeParam doc("t.png", &none);
  EXPECT_STREQ(doc.url(), "t.png");
}

// Both arguments may belong to the document being changed, so the new URL has to be built before
// the old text is released. Here dir/a.wrl becomes dir/b.wrl, and resolving that text against its
// own directory dir/ gives dir/dir/b.wrl.
TYPED_TEST(DocRules, ReassignmentMayNameTheDocumentItself) {
  TypeParam doc("dir/a.wrl", static_cast<const TypeParam*>(nullptr));
  doc.assignUrl("b.wrl", &doc);
  EXPECT_STREQ(doc.url(), "dir/b.wrl");
  doc.assignUrl(doc.url(), &doc);
  EXPECT_STREQ(doc.url(), "dir/dir/b.wrl");
  // Null text clears the URL even when a base is given; it is not treated like the empty text,
  // which resolves to the base's directory.
  doc.assignUrl(nullptr, &doc);
  EXPECT_EQ(doc.url(), nullptr);
}

TYPED_TEST(DocRules, Directory) {
  const struct {
    const char* url;
    const char* directory;
  } kCases[] = {
      {"C:/w/world.wrl", "C:/w/"},
      {"http://h/dir/", "http://h/dir/"},
      {"world.wrl", ""},
      {"/", "/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    TypeParam doc(c.url, static_cast<const TypeParam*>(nullptr));
    EXPECT_STREQ(doc.urlDirectory(), c.directory);
  }
  // The directory is 1 + 3000 + 1 = 3002 characters long, and urlDirectory() answers with the
  // first 1023 of them.
  const std::string longUrl = "/" + std::string(3000, 'd') + "/x.wrl";
  TypeParam doc(longUrl.c_str(), static_cast<const TypeParam*>(nullptr));
  EXPECT_EQ(std::strlen(doc.urlDirectory()), 1023u);
  // Resolution uses the whole directory, never the cut answer.
  TypeParam child("y.wrl", &doc);
  // The name x.wrl is five characters, so removing five from the end leaves the full
  // 3002-character directory.
  EXPECT_EQ(std::string(child.url()), longUrl.substr(0, longUrl.size() - 5) + "y.wrl");
}

// Schemes come back in lower case, and text without one counts as "file". A single letter is a
// drive when a slash or backslash follows, so C:/w/a.wrl is "file" but C:x.png is "c". Length
// matters too: eleven letters are kept, twelve are cut to eleven, and thirteen are no longer taken
// as a scheme. A colon after a slash, as in /x:y, does not end a scheme.
TYPED_TEST(DocRules, Scheme) {
  const struct {
    const char* url;
    const char* scheme;
  } kCases[] = {
      {"C:/w/a.wrl", "file"},
      {"C:\\w\\a.wrl", "file"},
      {"HTTP:x", "http"},
      {"http://h/a.wrl", "http"},
      {"Ftp://h/a.wrl", "ftp"},
      {"file:x.png", "file"},
      {"a.wrl", "file"},
      {"/x:y", "file"},
      {"C:x.png", "c"},
      {"abcdefghijk:x", "abcdefghijk"},
      {"ABCDEFGHIJKL:x", "abcdefghijk"},
      {"abcdefghijklm:x", "file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    TypeParam doc(c.url, static_cast<const TypeParam*>(nullptr));
    EXPECT_STREQ(doc.scheme(), c.scheme);
  }
}

TYPED_TEST(DocRules, LocalFileName) {
  const struct {
    const char* url;
    const char* name;  // null: no local file
  } kCases[] = {
      {"file://C:/w/a.wrl#View", "C:/w/a.wrl"},
      {"C:/w/a.wrl", "C:/w/a.wrl"},
      {"C:\\w\\a.wrl", "C:/w/a.wrl"},
      {"/tmp/a.wrl", "/tmp/a.wrl"},
      {"file:/tmp/a.wrl", "/tmp/a.wrl"},
      {"FILE:x.wrl", "x.wrl"},
      {"a.wrl#", "a.wrl"},
      {"world.wrl.gz", "world.wrl.gz"},
      {"abcdefghijklm:x", "abcdefghijklm:x"},
      {"#View", nullptr},
      {"file:", nullptr},
      {"ftp://h/a.wrl", nullptr},
      {"mailto:x", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    TypeParam doc(c.url, static_cast<const TypeParam*>(nullptr));
    char buffer[256] = "junk";
    EXPECT_EQ(doc.localFileName(buffer, sizeof buffer), c.name != nullptr);
    // A refused call has to replace the junk with an empty string, so callers never see stale
    // text.
    EXPECT_STREQ(buffer, c.name ? c.name : "");
  }
}

// URLs write a blank in a file name as %20: the file with the blank is
// read, unless one is named exactly as written.
TYPED_TEST(DocRules, EscapedNamesFindTheirFiles) {
  TempDir dir;
  testsupport::writeFile(dir.file("my wood.png"), "w");
  // Both 100%25.png and its decoded form 100%.png exist, so the row for 100%25.png shows that the
  // name as written is preferred.
  testsupport::writeFile(dir.file("100%25.png"), "p");
  testsupport::writeFile(dir.file("100%.png"), "q");
  const struct {
    const char* url;
    const char* file;  // null: no file of that name
  } kCases[] = {
      {"my%20wood.png", "my wood.png"},
      {"my wood.png", "my wood.png"},
      {"100%25.png", "100%25.png"},
      {"my%20oak.png", nullptr},
      {"my%00wood.png", nullptr},
      {"my%2", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    const std::string world = dir.file("world.wrl");
    const TypeParam base(world.c_str(), static_cast<const TypeParam*>(nullptr));
    TypeParam doc(c.url, &base);
    char buffer[1024];
    ASSERT_TRUE(doc.localFileName(buffer, sizeof buffer));
    // When the decoded name matches no file, the answer is the path as written, so my%20oak.png
    // keeps its escape. An incomplete escape such as %2 also stays, as does %00, whose zero byte
    // would end a C string early. A name is answered even though no such file exists.
    EXPECT_EQ(std::string(buffer), c.file ? dir.file(c.file) : dir.file(c.url));
  }
}

// The path /tmp/a.wrl has ten characters and needs eleven bytes with its terminator, so size 10
// fails and size 11 succeeds. A name that does not fit is refused and the buffer emptied, instead
// of being cut to a different path.
TYPED_TEST(DocRules, NameThatDoesNotFitIsNoName) {
  TypeParam doc("/tmp/a.wrl", static_cast<const TypeParam*>(nullptr));
  char buffer[16] = "junk";
  EXPECT_FALSE(doc.localFileName(buffer, 10));
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(doc.localFileName(buffer, 11));
  EXPECT_STREQ(buffer, "/tmp/a.wrl");
  // A null buffer or a size of zero leaves no room even for the terminator, so both are refused.
  EXPECT_FALSE(doc.localFileName(nullptr, 11));
  EXPECT_FALSE(doc.localFileName(buffer, 0));
}

// The fragment runs from the last # and includes it: a.wrl#one#two gives #two. Without a # or
// without a URL the answer is an empty string, not null.
TEST(Doc2, Fragment) {
  const struct {
    const char* url;
    const char* fragment;
  } kCases[] = {
      {"file://C:/w/a.wrl#View", "#View"},
      {"a.wrl#one#two", "#two"},
      {"a.wrl#", "#"},
      {"a.wrl", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    // The temporary Doc2 lives until the end of the full expression, so a pointer into it is still
    // valid while the strings are compared.
    EXPECT_STREQ(Doc2(c.url).fragment(), c.fragment);
  }
  EXPECT_STREQ(Doc2().fragment(), "");
}

// The form without arguments answers null where the buffer form answers false, as for the ftp URL
// here.
TEST(Doc2, StaticLocalFileName) {
  Doc2 local("file://C:/w/a.wrl#View");
  EXPECT_EQ(orNull(local.localFileName()), "C:/w/a.wrl");
  Doc2 remote("ftp://h/a.wrl");
  EXPECT_EQ(local.localFileName() == nullptr, false);
  EXPECT_EQ(remote.localFileName(), nullptr);
}

// A copy receives the URL already resolved, so it no longer needs the base. It starts with a null
// tempName, so two documents do not both own one temporary file.
TEST(Doc2, CopiesTakeTheUrlOnly) {
  Doc2 base("C:/w/world.wrl");
  Doc2 doc("t.wrl", &base);
  Doc2 copy(doc);
  EXPECT_STREQ(copy.url(), "C:/w/t.wrl");
  EXPECT_EQ(copy.tempName(), nullptr);
  Doc2 other;
  other = doc;
  EXPECT_STREQ(other.url(), "C:/w/t.wrl");
  // Self-assignment would lose the text if the old URL were released before the new one was
  // copied.
  other = other;
  EXPECT_STREQ(other.url(), "C:/w/t.wrl");
  Doc2 empty;
  Doc2 emptyCopy(empty);
  EXPECT_EQ(emptyCopy.url(), nullptr);
}

TEST(Doc2InputStream, ReadsTheLocalFile) {
  TempDir dir;
  // Compressed names are read as they are: these hold plain text.
  for (const char* name : {"w.wrl", "w.wrz", "w.wrl.gz"}) {
    SCOPED_TRACE(name);
    testsupport::writeFile(dir.file(name), "#VRML V2.0 utf8\nGroup {}\n");
    // The prefix and the fragment show that the stream opens the file under its local name, not
    // under the raw URL text.
    Doc2 doc(("file:" + dir.file(name) + "#Start").c_str());
    Doc2InputStream in(doc);
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "#VRML V2.0 utf8");
  }
}

// gzip data in memory, as the gzip tool writes it.
std::string gzipped(const std::string& text) {
  z_stream z{};
  // Adding 16 to the window size of 15 makes zlib write a gzip header and trailer instead of its
  // own format.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // A single deflate call with Z_FINISH reaches Z_STREAM_END only if all the output fits, so the
  // buffer takes the upper bound plus some spare bytes and is cut to total_out afterwards.
  std::string out(deflateBound(&z, uLong(text.size())) + 32, '\0');
  // The cast is there because next_in is not declared const by default; deflate only reads from
  // it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Worlds are stored compressed under any name, and editors put a
// byte-order mark before the text: both read as the text itself.
TEST(Doc2InputStream, CompressedFilesAndByteOrderMarksReadAsText) {
  TempDir dir;
  // The run of blanks compresses to very little, so a small file expands to more than 200,000
  // characters. A reader that filled its buffer just once would lose the Shape at the end.
  const std::string world = "#VRML V2.0 utf8\nGroup {}\n" + std::string(200000, ' ') + "Shape {}\n";
  const std::string mark = "\xEF\xBB\xBF";
  // The content decides, not the name: w.wrl holds gzip data here, while ReadsTheLocalFile puts
  // plain text under w.wrz and w.wrl.gz. The mark is also dropped when it appears only after
  // decompression.
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"w.wrz", gzipped(world)},
      {"w.wrl.gz", gzipped(mark + world)},
      {"w.wrl", gzipped(world)},
      {"marked.wrl", mark + world},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    testsupport::writeFile(dir.file(c.name), c.bytes);
    Doc2 doc(dir.file(c.name).c_str());
    Doc2InputStream in(doc);
    ASSERT_TRUE(in);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), world);
  }
}

TEST(Doc2InputStream, DamagedCompressedDataEndsTheTextWithAnError) {
  TempDir dir;
  const std::string whole = gzipped("#VRML V2.0 utf8\nGroup {}\n");
  // A gzip file ends with eight bytes of checksum and length. Cutting six leaves the compressed
  // text whole but the trailer short, so the damage shows only at the very end.
  testsupport::writeFile(dir.file("cut.wrz"), whole.substr(0, whole.size() - 6));
  Doc2 doc(dir.file("cut.wrz").c_str());
  CaptureStderr();
  {
    Doc2InputStream in(doc);
    // Opening still succeeds, because the damage is found while reading.
    ASSERT_TRUE(in);
    // The text is thrown away; reading to the end is what brings the stream to the damaged part.
    std::string(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(GetCapturedStderr().find("cut.wrz: damaged compressed data"), std::string::npos);
}

// Covers a file that is not there, a scheme that gives no local file, a fragment without a name,
// and a document without a URL.
TEST(Doc2InputStream, FailsWithoutALocalFile) {
  TempDir dir;
  const std::string missing = dir.file("missing.wrl");
  for (const char* url : {missing.c_str(), "ftp://h/a.wrl", "#View"}) {
    SCOPED_TRACE(url);
    Doc2 doc(url);
    Doc2InputStream in(doc);
    EXPECT_FALSE(in);
    EXPECT_FALSE(in.is_open());
  }
  Doc2 empty;
  Doc2InputStream in(empty);
  EXPECT_FALSE(in);
}

TEST(Doc, OpensReadsAndCloses) {
  TempDir dir;
  testsupport::writeFile(dir.file("t.png"), "pixels");
  Doc2 world((dir.path() + "/world.wrl").c_str());
  Doc doc("t.png", &world);
  EXPECT_EQ(doc.url(), dir.file("t.png"));
  std::FILE* f = doc.fopen("rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(doc.file(), f);
  char text[16] = {0};
  // Up to 15 bytes are requested and six arrive, so the zeroed array keeps a terminator for the
  // string comparison.
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 6u);
  EXPECT_STREQ(text, "pixels");
  doc.fclose();
  EXPECT_EQ(doc.file(), nullptr);
  // Closing again must do nothing, since passing a null stream to std::fclose is undefined.
  doc.fclose();
}

// These failures give null without any message, unlike a failed download, which is reported on
// stderr. A null mode must be caught as well.
TEST(Doc, MissingOrUnnamedFilesDoNotOpen) {
  TempDir dir;
  CaptureStderr();
  Doc missing(dir.file("none.png").c_str());
  EXPECT_EQ(missing.fopen("rb"), nullptr);
  Doc remote("ftp://h/t.png");
  EXPECT_EQ(remote.fopen("rb"), nullptr);
  Doc none;
  EXPECT_EQ(none.fopen("rb"), nullptr);
  EXPECT_EQ(none.fopen(nullptr), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(Doc, SecondOpenIsReportedAndDoesNotLeakTheFirst) {
  TempDir dir;
  testsupport::writeFile(dir.file("t.png"), "pixels");
  Doc doc(dir.file("t.png").c_str());
  const int before = testsupport::openDescriptorCount();
  ASSERT_NE(doc.fopen("rb"), nullptr);
  const int once = testsupport::openDescriptorCount();
  EXPECT_EQ(once, before + 1);
  CaptureStderr();
  std::FILE* again = doc.fopen("rb");
  EXPECT_EQ(GetCapturedStderr(), "Doc::fopen: " + dir.file("t.png") + " is already open.\n");
  ASSERT_NE(again, nullptr);
  // The count stays at one extra descriptor, so the second open has given up the first stream
  // instead of adding to it.
  EXPECT_EQ(testsupport::openDescriptorCount(), once);
  char c = 0;
  EXPECT_EQ(std::fread(&c, 1, 1, again), 1u);
  // Reading the first letter of "pixels" shows that the new stream starts at the beginning of the
  // file.
  EXPECT_EQ(c, 'p');
  doc.fclose();
  EXPECT_EQ(testsupport::openDescriptorCount(), before);
}

TEST(Doc, DestructionClosesAnOpenFile) {
  TempDir dir;
  testsupport::writeFile(dir.file("t.png"), "pixels");
  const int before = testsupport::openDescriptorCount();
  {
    Doc doc(dir.file("t.png").c_str());
    ASSERT_NE(doc.fopen("rb"), nullptr);
  }
  EXPECT_EQ(testsupport::openDescriptorCount(), before);
}

// The URL - selects a stream by mode: r gives stdin, w and a give stdout, and a fragment makes no
// difference. Closing must make the document forget the stream without closing it, because the
// rest of the process still uses it.
TEST(Doc, DashIsTheStandardStreamsAndStaysOpen) {
  const struct {
    const char* url;
    const char* mode;
    std::FILE* stream;
  } kCases[] = {
      {"-", "r", stdin},
      {"-", "rb", stdin},
      {"-#x", "r", stdin},
      {"-", "w", stdout},
      {"-", "a", stdout},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.url) + " " + c.mode);
    const int fd = fileno(c.stream);
    // A test run may start with a standard stream already closed, so the state is compared with
    // the one before instead of being required to be open.
    const bool wasOpen = fcntl(fd, F_GETFD) != -1;
    Doc doc(c.url);
    EXPECT_EQ(doc.fopen(c.mode), c.stream);
    doc.fclose();
    EXPECT_EQ(doc.file(), nullptr);
    EXPECT_EQ(fcntl(fd, F_GETFD) != -1, wasOpen);
  }
  {
    Doc doc("-");
    EXPECT_EQ(doc.fopen("r"), stdin);
  }
  EXPECT_NE(fcntl(fileno(stdout), F_GETFD), -1);
}

}  // namespace
