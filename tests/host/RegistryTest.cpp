/*
 * Tests the id registry, which owns the objects added to it, and the watch list of node and field
 * name pairs. Each Tracked object writes its tag to a log as it dies, so a test can read from the
 * log which objects were deleted and in what order. The registry tests follow the id counter
 * through removal, wrap-around and deletion of all entries.
 */
#include "host/IdRegistry.h"
#include "host/Registries.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The log must outlive every Tracked, so it is declared before the registry, whose destructor may
// still write to it.
struct Tracked {
  explicit Tracked(std::vector<int>* log, int tag) : log_(log), tag_(tag) {}
  virtual ~Tracked() { log_->push_back(tag_); }
  std::vector<int>* log_;
  int tag_;
};

TEST(IdRegistry, IdsStartAtOneAndAreNeverReused) {
  std::vector<int> deleted;
  IdRegistry<Tracked> r;
  EXPECT_EQ(r.add(new Tracked(&deleted, 1)), 1u);
  Tracked* second = new Tracked(&deleted, 2);
  EXPECT_EQ(r.add(second), 2u);
  EXPECT_EQ(r.add(new Tracked(&deleted, 3)), 3u);

  delete second;  // the caller deletes, then removes the entry
  EXPECT_TRUE(r.remove(2));
  EXPECT_FALSE(r.remove(2));
  EXPECT_EQ(r.find(2), nullptr);
  EXPECT_EQ(r.add(new Tracked(&deleted, 4)), 4u);
  EXPECT_EQ(r.ids(), (std::vector<uint32_t>{1, 3, 4}));

  // Ids 1, 3 and 4 remain; with n = 2 the third slot keeps its initial zero.
  double asDoubles[8] = {};
  r.listIdsAsDoubles(2, asDoubles);
  EXPECT_EQ(asDoubles[0], 1.0);
  EXPECT_EQ(asDoubles[1], 3.0);
  EXPECT_EQ(asDoubles[2], 0.0);  // n bounds what is written
}

TEST(IdRegistry, WrapSkipsZeroAndIdsInUse) {
  std::vector<int> deleted;
  IdRegistry<Tracked> r;
  EXPECT_EQ(r.add(new Tracked(&deleted, 1)), 1u);
  EXPECT_EQ(r.add(new Tracked(&deleted, 2)), 2u);
  // Two below 2^32, so two adds use up the 32-bit range and the third wraps.
  r.setNextIdForTesting(4294967294u);
  EXPECT_EQ(r.add(new Tracked(&deleted, 3)), 4294967294u);
  EXPECT_EQ(r.add(new Tracked(&deleted, 4)), 4294967295u);
  // Past the top: 0 is skipped, and so are 1 and 2, still in use.
  EXPECT_EQ(r.add(new Tracked(&deleted, 5)), 3u);
  EXPECT_EQ(r.nextId(), 4u);
}

TEST(IdRegistry, IdOfAndDeleteAllInAscendingOrder) {
  std::vector<int> deleted;
  {
    IdRegistry<Tracked> r;
    Tracked* a = new Tracked(&deleted, 10);
    Tracked* b = new Tracked(&deleted, 20);
    r.add(a);
    r.add(b);
    // Declared after r, so it is destroyed first: 99 is logged before 30.
    Tracked stranger(&deleted, 99);
    EXPECT_EQ(r.idOf(b), 2u);
    // 0 means not found, so it can't serve as an id.
    EXPECT_EQ(r.idOf(&stranger), 0u);
    r.deleteAll();
    EXPECT_EQ(deleted, (std::vector<int>{10, 20}));
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.add(new Tracked(&deleted, 30)), 3u);  // next id keeps its value
  }
  // The destructor deletes what remains (and the stranger went out of scope).
  EXPECT_EQ(deleted, (std::vector<int>{10, 20, 99, 30}));
}

TEST(WatchList, NoDuplicatesAndCaseSensitiveNames) {
  WatchList w;
  EXPECT_TRUE(w.add("T", "translation"));
  EXPECT_FALSE(w.add("T", "translation"));
  EXPECT_TRUE(w.add("t", "translation"));
  EXPECT_TRUE(w.contains("T", "translation"));
  EXPECT_FALSE(w.contains("T", "Translation"));
  EXPECT_EQ(w.entries().size(), 2u);
  EXPECT_TRUE(w.remove("T", "translation"));
  EXPECT_FALSE(w.remove("T", "translation"));
  ASSERT_EQ(w.entries().size(), 1u);
  EXPECT_EQ(w.entries()[0].nodeName, "t");
}

}  // namespace
