// The multiple-value fields: shared blocks and copy on write, element access,
// node lists and text lists.

#include "vrml/fields/VrmlFields.h"

#include "TestNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

// GCC 12 flags the guarded out-of-range reads that ReadersAnswerZeroOutsideTheList
// makes on purpose (it loses track of the size check); nothing is read.
#pragma GCC diagnostic ignored "-Warray-bounds"

// Counts the allocations made by this test program while a test asks for it.
namespace {
// The operators below serve the whole program, so this flag limits counting to the stretch a test
// wants measured.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
std::atomic<std::size_t> gLargest{0};

// This runs inside operator new, so it must not allocate, or it would call itself again.
void count(std::size_t n) {
  if (!gCounting) return;
  ++gAllocations;
  if (n > gLargest) gLargest = n;
}
}  // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  count(n);
  // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
  // asks for one.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The array form counts and allocates by itself instead of calling the single form, so an array is
// counted once.
void* operator new[](std::size_t n) {
  count(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The sized forms are replaced as well, so that memory from malloc goes back through free
// whichever delete is chosen.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Allocations made by fn.
template <class F>
long allocationsDuring(F&& fn) {
  // The counters are cleared before counting starts. gLargest keeps its value afterwards, so a
  // test can read the largest single request once this returns.
  gAllocations = 0;
  gLargest = 0;
  gCounting = true;
  fn();
  gCounting = false;
  return gAllocations;
}

TEST(VrmlSharedArrayTest, CreateResizeCopy) {
  const float data[3] = {1, 2, 3};
  auto* a = VrmlSharedArray<float>::create(3, data);
  EXPECT_EQ(a->refCount(), 1);
  EXPECT_EQ(a->size(), 3);
  EXPECT_EQ(a->values()[2], 3);
  // The three old values are copied, and the two added slots take the fill value 0. The source
  // block stays valid and keeps its own reference.
  auto* b = VrmlSharedArray<float>::createResized(5, a, 0.0f);
  EXPECT_EQ(b->size(), 5);
  EXPECT_EQ(b->values()[2], 3);
  EXPECT_EQ(b->values()[4], 0);
  auto* c = VrmlSharedArray<float>::copy(a);
  EXPECT_NE(c->values(), a->values());
  EXPECT_TRUE(c->equals(*a));
  // A negative size is treated as zero, which gives an empty block with null values.
  auto* n = VrmlSharedArray<float>::create(-4);
  EXPECT_EQ(n->size(), 0);
  EXPECT_EQ(n->values(), nullptr);
  // A block is created with one reference, so each of the four needs one release.
  for (auto* x : {a, b, c, n}) x->release();

  const double nan = std::nan("");
  auto* d = VrmlSharedArray<double>::create(1, &nan);
  // The block is compared with itself, so a shortcut on equal pointers would give the wrong answer
  // here.
  EXPECT_FALSE(d->equals(*d)) << "a NaN never equals";
  d->release();
}

TEST(VrmlMFFieldTest, CopyOfAMillionVectorsAllocatesNothingUntilWritten) {
  const int n = 1000000;
  VrmlMFVec3f big(n);
  big.setElement(0, 1, 2, 3);
  const float* data = big.get();

  std::unique_ptr<VrmlMFVec3f> copy;
  // These are built before the measured stretch, so that it covers the copying alone.
  VrmlMFVec3f assigned, viaAssign;
  const long copying = allocationsDuring([&] {
    VrmlMFVec3f constructed(big);
    assigned = big;
    viaAssign.assign(big);
    EXPECT_EQ(constructed.get(), data);
  });
  // duplicate allocates the field object itself, never the values.
  const long duplicating = allocationsDuring([&] { copy.reset(big.duplicate()); });
  EXPECT_EQ(copying, 0);
  EXPECT_EQ(duplicating, 1);
  EXPECT_EQ(copy->get(), data);
  EXPECT_EQ(assigned.get(), data);
  // The four sharers are big, assigned, viaAssign and copy. The one built inside the lambda has
  // already given its reference back.
  EXPECT_EQ(big.block()->refCount(), 4);

  // The first write gives the writer a private block; the others keep theirs.
  copy->setElement(0, 9, 9, 9);
  // The write moved copy to a new block, so the shared one drops from four references to three.
  EXPECT_NE(copy->get(), data);
  EXPECT_EQ(big.get(), data);
  EXPECT_EQ(big.block()->refCount(), 3);
  EXPECT_EQ(copy->block()->refCount(), 1);
  EXPECT_EQ(big.element(0)[0], 1);
  EXPECT_EQ(copy->element(0)[0], 9);
  // A private block is written in place.
  const float* own = copy->get();
  const long writing = allocationsDuring([&] { copy->setElement(1, 5, 5, 5); });
  EXPECT_EQ(writing, 0);
  EXPECT_EQ(copy->get(), own);
}

// An input stream that cannot tell its length, like a socket's.
class OneWayBuf : public std::streambuf {
public:
  // The read area points into data_ itself, so it is set in the body, once data_ holds the bytes.
  explicit OneWayBuf(std::string data) : data_(std::move(data)) {
    setg(data_.data(), data_.data(), data_.data() + data_.size());
  }

protected:
  // A position of -1 is how a stream buffer reports that seeking failed, so a reader cannot learn
  // how many bytes remain.
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }

private:
  std::string data_;
};

TEST(VrmlMFFieldTest, AnnouncedCountsDoNotDriveAllocation) {
  // A peer announces 715827882 vectors (8.6 GB, just within what a field
  // can hold) and sends one.
  const std::string datagram("\x2A\xAA\xAA\xAA\x3F\x80\x00\x00\x40\x00\x00\x00\x40\x40\x00\x00", 16);
  // A seekable stream lets the reader compare the count with what is left, while the one-way
  // stream gives no such help. The limit must hold for both.
  for (bool seekable : {true, false}) {
    SCOPED_TRACE(seekable ? "seekable" : "one-way");
    std::istringstream plain(datagram);
    OneWayBuf buf(datagram);
    std::istream oneWay(&buf);
    VrmlMFVec3f f;
    bool ok = true;
    allocationsDuring([&] { ok = f.readBinary(seekable ? static_cast<std::istream&>(plain) : oneWay); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(f.size(), 0);
    // The bound is 1 MiB for the largest single request, against 715827882 * 12 bytes if the
    // announced count were believed.
    EXPECT_LE(gLargest.load(), std::size_t(1) << 20) << "no allocation beyond what arrived, plus one piece";
  }
}

TEST(VrmlMFFieldTest, CopyOnWriteKeepsTheOriginal) {
  const float v[3] = {1, 2, 3};
  VrmlMFFloat a(3, v);
  VrmlMFFloat b(a);
  // A copy shares the block until one side writes, so the two pointers are equal here and differ
  // after setElement.
  EXPECT_EQ(a.block(), b.block());
  b.setElement(0, 5);
  EXPECT_EQ(a.element(0), 1);
  EXPECT_EQ(b.element(0), 5);
  EXPECT_NE(a.block(), b.block());

  const int32_t iv[2] = {4, 5};
  VrmlMFInt32 i(2, iv), j;
  j = i;
  EXPECT_EQ(i.block(), j.block());
  j.setElement(1, 7);
  EXPECT_EQ(i.element(1), 5);
  EXPECT_EQ(j.element(1), 7);

  const double tv[1] = {1.5};
  VrmlMFTime t(1, tv);
  std::unique_ptr<VrmlField> u(t.duplicate());
  // duplicate returns the base type, so the cast is needed to reach setElement. The write must
  // detach u and leave t at 1.5.
  static_cast<VrmlMFTime&>(*u).setElement(0, 2.5);
  EXPECT_EQ(t.element(0), 1.5);

  // Self-assignment keeps the block.
  const auto* before = a.block();
  // The block has one reference, so releasing it before taking it again would free the values
  // being assigned.
  selfAssign(a);
  EXPECT_TRUE(a.assign(a));
  EXPECT_EQ(a.block(), before);
  EXPECT_EQ(a.block()->refCount(), 1);
}

TEST(VrmlMFFieldTest, SetElementGrows) {
  VrmlMFVec3f v;
  // Writing past the end grows the list to index + 1, here from 0 to 5, and fills the skipped
  // vectors 0 to 3 with zeros.
  v.setElement(4, 1, 2, 3);
  ASSERT_EQ(v.size(), 5);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(v.element(i)[c], 0);
  EXPECT_EQ(v.element(4)[2], 3);
  // A negative index is ignored: nothing is written and the size stays the same.
  v.setElement(-1, 7, 7, 7);
  EXPECT_EQ(v.size(), 5);

  VrmlMFInt32 i;
  i.setElement(2, 9);
  EXPECT_EQ(i.size(), 3);
  EXPECT_EQ(i.element(0), 0);
  EXPECT_EQ(i.element(2), 9);
  i.setElement(-3, 1);
  EXPECT_EQ(i.size(), 3);

  VrmlMFRotation r;
  r.setElement(0, 0, 1, 0, 2);
  EXPECT_EQ(r.size(), 1);
  EXPECT_EQ(r.element(0)[3], 2);
  VrmlMFColor c;
  c.setElement(1, 1, 0, 0);
  EXPECT_EQ(c.size(), 2);
  VrmlMFVec2f w;
  w.setElement(0, 3, 4);
  EXPECT_EQ(w.element(0)[1], 4);
}

TEST(VrmlMFFieldTest, ReadersAnswerZeroOutsideTheList) {
  const float v[2] = {1, 2};
  const VrmlMFFloat f(2, v);
  // Unlike the single-value fields, which fall back to their first element, a list answers 0 for
  // an index outside it.
  EXPECT_EQ(f.element(-1), 0);
  EXPECT_EQ(f.element(2), 0);
  const VrmlMFInt32 i(1, std::vector<int32_t>{5}.data());
  EXPECT_EQ(i.element(1), 0);
  EXPECT_EQ(i.element(-1), 0);
  EXPECT_EQ(VrmlMFTime().element(0), 0);
}

TEST(VrmlMFFieldTest, Resize) {
  const float v[6] = {1, 2, 3, 4, 5, 6};
  VrmlMFVec3f a(2, v);
  VrmlMFVec3f b(a);
  // Sizes count vectors, not floats. The six floats make two vectors, so element(1)[2] is the
  // sixth float, 6, and the third vector is zeros.
  a.resize(3);
  EXPECT_EQ(a.size(), 3);
  EXPECT_EQ(a.element(1)[2], 6);
  EXPECT_EQ(a.element(2)[0], 0);
  EXPECT_EQ(b.size(), 2) << "resize leaves the sharer alone";
  a.resize(1);
  EXPECT_EQ(a.size(), 1);
  // A negative size empties the list, after which get returns null.
  a.resize(-2);
  EXPECT_EQ(a.size(), 0);
  EXPECT_EQ(a.get(), nullptr);
}

TEST(VrmlMFFieldTest, Equality) {
  const float v[3] = {1, 2, 3};
  EXPECT_TRUE(VrmlMFFloat(3, v).equals(VrmlMFFloat(3, v)));
  EXPECT_FALSE(VrmlMFFloat(3, v).equals(VrmlMFFloat(2, v)));
  // The three floats are the same, so the field type alone makes these unequal.
  EXPECT_FALSE(VrmlMFVec3f(1, v).equals(VrmlMFColor(1, v)));
  const float nan[1] = {std::nanf("")};
  // This is the reverse of the single-value float fields, where identical NaNs are equal and
  // signed zeros differ.
  EXPECT_FALSE(VrmlMFFloat(1, nan).equals(VrmlMFFloat(1, nan)));
  const float zeros[2] = {0.0f, -0.0f};
  EXPECT_TRUE(VrmlMFFloat(1, zeros).equals(VrmlMFFloat(1, zeros + 1))) << "MF floats compare with ==";
  const int32_t a[2] = {1, 2}, b[2] = {1, 3};
  EXPECT_FALSE(VrmlMFInt32(2, a).equals(VrmlMFInt32(2, b)));
  EXPECT_TRUE(VrmlMFInt32(2, a).equals(VrmlMFInt32(2, a)));
}

TEST(VrmlMFNodeTest, AppendRemoveAndCapacity) {
  int deleted = 0;
  std::vector<TestNode*> nodes;
  for (int i = 0; i < 11; ++i) nodes.push_back(new TestNode("N" + std::to_string(i), &deleted));
  VrmlMFNode list;
  EXPECT_FALSE(list.append(nullptr));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(list.append(nodes[i]));
  // Ten nodes fill the first capacity exactly. The refused duplicate does not grow the list, and
  // the eleventh node takes it to 20.
  EXPECT_EQ(list.capacity(), 10);
  EXPECT_FALSE(list.append(nodes[3])) << "already held";
  EXPECT_EQ(list.size(), 10);
  EXPECT_TRUE(list.append(nodes[10]));
  EXPECT_EQ(list.capacity(), 20);
  EXPECT_EQ(list.size(), 11);
  EXPECT_TRUE(list.containsNodes());

  EXPECT_FALSE(list.remove(nullptr));
  EXPECT_TRUE(list.remove(nodes[0]));
  // The list held the sole reference, so removing the node also deletes it. The later nodes move
  // down, which puts nodes[1] at index 0.
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(list.size(), 10);
  EXPECT_EQ(list.element(0), nodes[1]);
  EXPECT_FALSE(list.remove(nodes[0]));
  EXPECT_FALSE(VrmlMFNode().remove(nodes[1]));

  list.resize(0);
  EXPECT_EQ(deleted, 11) << "resize(0) drops every reference";
  // Growing a node list fills the new slots with null, not with nodes that were there before.
  list.resize(3);
  EXPECT_EQ(list.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.element(i), nullptr);
}

TEST(VrmlMFNodeTest, ALongListStillRefusesANodeItHoldsWhateverChangedIt) {
  // Long lists find a held node through an index of their nodes; every way
  // of changing the list must leave append answering as a search would.
  std::vector<TestNode*> nodes;
  for (int i = 0; i < 200; ++i) nodes.push_back(new TestNode("N" + std::to_string(i)));
  VrmlMFNode list;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(list.append(nodes[i]));
  // The capacity doubles from 10 through 20, 40 and 80 to 160 as the hundred nodes are added.
  EXPECT_EQ(list.capacity(), 160) << "a long list doubles";
  EXPECT_FALSE(list.append(nodes[50]));

  // A slot overwritten: the old node is no longer held, the new one is.
  nodes[50]->retain();
  // elementRef gives the slot itself, so the caller must do the counting: release the old node,
  // then store a retained new one. The list is not told of the change, yet exists and append must
  // notice it.
  list.elementRef(50)->release();
  list.elementRef(50) = nodes[150]->retain();
  EXPECT_TRUE(list.exists(nodes[150]));
  EXPECT_FALSE(list.append(nodes[150]));
  EXPECT_TRUE(list.append(nodes[50]));
  nodes[50]->release();

  // Removed: no longer held; removed once of twice: still held.
  nodes[10]->retain();
  ASSERT_TRUE(list.remove(nodes[10]));
  EXPECT_TRUE(list.append(nodes[10]));
  nodes[10]->release();
  // The copy gets nodes[99] in slot 0 as well as near its end. Removing it takes the first, so
  // append must still find the second.
  VrmlMFNode twice(list);
  twice.elementRef(0)->release();
  twice.elementRef(0) = nodes[99]->retain();
  EXPECT_FALSE(twice.append(nodes[99]));
  ASSERT_TRUE(twice.remove(nodes[99]));
  EXPECT_FALSE(twice.append(nodes[99]));
  // Shortened, assigned, copied: the same answers.
  twice.resize(40);
  // The second occurrence lay beyond the 40 slots kept, so the node is no longer held and can be
  // appended.
  EXPECT_TRUE(twice.append(nodes[99]));
  twice = list;
  EXPECT_FALSE(twice.append(nodes[150]));
  EXPECT_TRUE(twice.append(nodes[199]));
  // These nodes never had a reference, so a retain followed by a release takes the count to 1 and
  // back to 0, which deletes them. Nodes 150 and 199 belong to the lists.
  for (int i = 100; i < 200; ++i)
    if (i != 150 && i != 199) nodes[i]->retain()->release();  // never held: freed here
}

TEST(VrmlMFNodeTest, RemoveTakesOnlyTheFirstOccurrence) {
  int deleted = 0;
  TestNode* a = new TestNode("A", &deleted);
  TestNode* b = new TestNode("B", &deleted);
  VrmlNode* three[3] = {a, b, a};
  VrmlMFNode list(3, three);
  // Two slots hold a, and each has its own reference. Removing one leaves the other, so nothing is
  // deleted.
  EXPECT_EQ(a->refCount(), 2);
  EXPECT_TRUE(list.remove(a));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.element(0), b);
  EXPECT_EQ(list.element(1), a);
  EXPECT_EQ(deleted, 0);
}

TEST(VrmlMFNodeTest, CopiesAndEquality) {
  int deleted = 0;
  TestNode* a = new TestNode("A", &deleted);
  TestNode* b = new TestNode("B", &deleted);
  VrmlNode* ab[2] = {a, b};
  VrmlNode* ba[2] = {b, a};
  {
    VrmlMFNode x(2, ab), y(x), z(2, ba);
    EXPECT_EQ(a->refCount(), 3);
    EXPECT_TRUE(x.equals(y));
    EXPECT_FALSE(x.equals(z));
    // z gives back its references and takes new ones to the same nodes, so the count of a stays at
    // 3.
    z = x;
    EXPECT_TRUE(z.equals(x));
    EXPECT_EQ(a->refCount(), 3);
    selfAssign(z);
    EXPECT_EQ(a->refCount(), 3);
    VrmlMFNode small;
    small.append(b);
    EXPECT_TRUE(small.assign(x));
    EXPECT_EQ(small.size(), 2);
    // A single-node field is not accepted as a source for a list, even when it holds a node.
    EXPECT_FALSE(small.assign(VrmlSFNode(a)));
    std::unique_ptr<VrmlField> d(x.duplicate());
    EXPECT_TRUE(d->equals(x));
  }
  EXPECT_EQ(deleted, 2) << "the last reference given back deletes each node";
}

class ListHolder : public TestNode {
public:
  // children_ is destroyed with the node and gives back its references then.
  ListHolder(int* deleted) : TestNode("L", deleted) {}
  VrmlMFNode children_;
};

TEST(VrmlMFNodeTest, AssignFromAListInsideADroppedNode) {
  // list holds h; h's own list holds c. Assigning h's list to list drops h,
  // whose destruction frees the source list.
  int deleted = 0;
  ListHolder* h = new ListHolder(&deleted);
  TestNode* c = new TestNode("C", &deleted);
  h->children_.append(c);
  VrmlMFNode list;
  list.append(h);
  // The references to the source's nodes must be taken before the old ones are dropped. c goes
  // from 1 to 2, then back to 1 when h takes its list with it.
  EXPECT_TRUE(list.assign(h->children_));
  EXPECT_EQ(deleted, 1);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.element(0), c);
  EXPECT_EQ(c->refCount(), 1);
}

TEST(VrmlMFStringTest, TextsAndEquality) {
  const char* texts[3] = {"a", nullptr, ""};
  VrmlMFString s(3, texts);
  EXPECT_EQ(s.size(), 3);
  EXPECT_STREQ(s.element(0), "a");
  EXPECT_EQ(s.element(1), nullptr);
  EXPECT_STREQ(s.element(2), "");
  VrmlMFString t(s);
  EXPECT_TRUE(t.equals(s));
  // Texts are copied for each list, unlike the number lists, which share a block until written.
  EXPECT_NE(t.element(0), s.element(0));
  t.setElement(1, "");
  EXPECT_FALSE(t.equals(s)) << "null and empty differ";
  // The new text is the slot's own, so it must be copied before the old one is freed.
  t.setElement(0, t.element(0));
  EXPECT_STREQ(t.element(0), "a");
  EXPECT_FALSE(VrmlMFString(2, texts).equals(s));
  VrmlMFString u;
  EXPECT_TRUE(u.assign(s));
  EXPECT_TRUE(u.equals(s));
  selfAssign(u);
  EXPECT_TRUE(u.equals(s));
  // setValues replaces the whole list, so the size drops from 3 to 1.
  u.setValues(1, texts);
  EXPECT_EQ(u.size(), 1);
  // A list made with a size alone holds null texts, not empty ones.
  VrmlMFString blank(2);
  EXPECT_EQ(blank.element(0), nullptr);
}
}  // namespace
