/*
 * Checks how a scope stores routes and carries events along them. A relay logs each set_fraction
 * it receives and then sends value_changed, so the shared event log records the exact order of
 * delivery. The tests build relays, join them with routes, send one event into a node and compare
 * the log. Some targets change the graph from inside a delivery, by deleting nodes, removing or
 * adding routes or destroying the scope, and the delivery must cope. The last tests reach the
 * limits on the size and the depth of one cascade.
 */
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Log = std::vector<std::string>;

class RouteTest : public ::testing::Test {
public:  // reached from the targets' callbacks
  void SetUp() override {
    installTestHooks();
    eventLog().clear();
  }

  // A relay named name in scope, held by the test.
  TestRelay* relay(const char* name, VrmlDefScope* in = nullptr) {
    auto* r = new TestRelay;
    // This is the test's own reference. Neither the scope nor a route keeps a node alive, so
    // dropping it deletes the node unless a delivery is holding it.
    r->retain();
    r->assignDefName(name, in ? in : &scope);
    // Creation order is kept, and callbacks rely on it: held[0] is "A" in the tests that use it.
    held.push_back(r);
    return r;
  }
  void route(VrmlNode* from, VrmlNode* to, VrmlDefScope* in = nullptr) {
    // The ASSERT makes an unintended duplicate route fail here and not later as a puzzling log.
    ASSERT_TRUE((in ? in : &scope)->appendRoute(from, "value_changed", to, "set_fraction"));
  }
  static void send(TestRelay* r, double time = 1.0, float v = 0.5f) {
    const VrmlSFFloat f(v);
    // Calls the node directly and not over a route, so the first log entry is the sender's own.
    r->eventIn(time, "set_fraction", &f);
  }
  // Drops the test's reference (the node dies when it was the last).
  void drop(TestRelay* r) {
    for (auto& h : held)
      if (h == r) {
        h->release();
        // The slot is cleared and not erased. The indices of the other nodes stay valid, and
        // TearDown does not release this one a second time.
        h = nullptr;
      }
  }

  // Runs before the fixture's members are destroyed, so the nodes leave while the scope they are
  // registered in still exists.
  void TearDown() override {
    for (TestRelay* r : held)
      if (r) r->release();
  }

  CapturedMessages messages;
  VrmlDefScope scope;
  std::vector<TestRelay*> held;
};

TEST_F(RouteTest, DeliveryIsDepthFirstInRouteOrder) {
  TestRelay* a = relay("A");
  TestRelay* b = relay("B");
  TestRelay* c = relay("C");
  TestRelay* d = relay("D");
  route(a, b);
  route(a, c);
  route(b, d);
  // B passes the event on from inside its own delivery, so D is reached before A's second route
  // gets to C.
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5", "B.set_fraction=0.5", "D.set_fraction=0.5",
                             "C.set_fraction=0.5"}));
}

TEST_F(RouteTest, TheSameRouteTwiceDeliversOnce) {
  TestRelay* a = relay("A");
  TestRelay* b = relay("B");
  route(a, b);
  EXPECT_FALSE(scope.appendRoute(a, "value_changed", b, "set_fraction"));
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5", "B.set_fraction=0.5"}));
  // Removed, it may be added again.
  scope.removeRoute(a, "value_changed", b, "set_fraction");
  route(a, b);
  eventLog().clear();
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5", "B.set_fraction=0.5"}));
}

TEST_F(RouteTest, AnExposedFieldsEventsAreOneRouteUnderEitherName) {
  TestRelay* a = relay("A");
  TestRelay* b = relay("B");
  ASSERT_TRUE(scope.appendRoute(a, "key_changed", b, "set_key"));
  // The scope holds key_changed to set_key. Each of these three spellings names the same pair of
  // events, so each is refused.
  for (auto [out, in] : {std::pair{"key", "set_key"}, {"key_changed", "key"}, {"key", "key"}}) {
    SCOPED_TRACE(std::string(out) + " " + in);
    EXPECT_FALSE(scope.appendRoute(a, out, b, in));
  }
  // Other events of the same nodes are other routes.
  EXPECT_TRUE(scope.appendRoute(a, "key_changed", b, "set_fraction"));
  // The same event names in the opposite direction make a different route.
  EXPECT_TRUE(scope.appendRoute(b, "key", a, "key"));
  EXPECT_EQ(scope.routes().size(), 3u);
  // Removal treats the names as equal too: the route added as key_changed to set_key goes when
  // asked for as key to key.
  EXPECT_EQ(scope.removeRoute(a, "key", b, "key"), 1);
  EXPECT_EQ(scope.routes().size(), 2u);
  // A name that is no exposed field's is taken as it stands.
  EXPECT_TRUE(scope.appendRoute(a, "value", b, "set_fraction"));
  EXPECT_TRUE(scope.appendRoute(a, "value_changed", b, "fraction"));
}

TEST_F(RouteTest, RoutingCyclesEndAfterOneRound) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> routes;  // indices into A, B, C
    Log expected;
  };
  // A route that is already delivering is not entered again within the same chain. With A to B and
  // B to A, the event logs A, B and A, and then stops because A to B is still busy. In "fan" that
  // stop ends only the inner branch, so B goes on to its second route and reaches C.
  const Case cases[] = {
      {"self", {{0, 0}}, {"A.set_fraction=0.5", "A.set_fraction=0.5"}},
      {"two", {{0, 1}, {1, 0}}, {"A.set_fraction=0.5", "B.set_fraction=0.5", "A.set_fraction=0.5"}},
      {"three",
       {{0, 1}, {1, 2}, {2, 0}},
       {"A.set_fraction=0.5", "B.set_fraction=0.5", "C.set_fraction=0.5", "A.set_fraction=0.5"}},
      // B fans out into the cycle and out of it: the way out is still taken.
      {"fan",
       {{0, 1}, {1, 0}, {1, 2}},
       {"A.set_fraction=0.5", "B.set_fraction=0.5", "A.set_fraction=0.5", "C.set_fraction=0.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VrmlDefScope s;
    // These relays are held by the fixture and outlive the local scope s, which goes at the end of
    // each round.
    TestRelay* nodes[] = {relay("A", &s), relay("B", &s), relay("C", &s)};
    for (auto [from, to] : c.routes) route(nodes[from], nodes[to], &s);
    eventLog().clear();
    send(nodes[0]);
    EXPECT_EQ(eventLog(), c.expected);
    // The guard is per call chain: the next event goes round again.
    eventLog().clear();
    send(nodes[0]);
    EXPECT_EQ(eventLog(), c.expected);
  }
}

TEST_F(RouteTest, RepeatedEventsAtOneTimeAllArrive) {
  TestRelay* a = relay("A");
  TestRelay* b = relay("B");
  route(a, b);
  // The time stamp is 5.0 each time. The guard against cycles must not rest on time, or the second
  // and third events would be lost.
  for (int i = 0; i < 3; ++i) send(a, 5.0, float(i));
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0", "B.set_fraction=0", "A.set_fraction=1",
                             "B.set_fraction=1", "A.set_fraction=2", "B.set_fraction=2"}));
}

TEST_F(RouteTest, RemoveRouteMatchesAllFourParts) {
  TestRelay* a = relay("A");
  TestRelay* b = relay("B");
  route(a, b);
  // The result is the number of routes removed. One differing event name, or the two nodes
  // swapped, is enough for no match.
  EXPECT_EQ(scope.removeRoute(a, "value_changed", b, "set_key"), 0);
  EXPECT_EQ(scope.removeRoute(b, "value_changed", a, "set_fraction"), 0);
  EXPECT_EQ(scope.routes().size(), 1u);
  EXPECT_EQ(scope.removeRoute(a, "value_changed", b, "set_fraction"), 1);
  EXPECT_TRUE(scope.routes().empty());
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5"}));
}

TEST_F(RouteTest, RoutesNeedBothNodesAndNames) {
  TestRelay* a = relay("A");
  EXPECT_FALSE(scope.appendRoute(nullptr, "value_changed", a, "set_fraction"));
  EXPECT_FALSE(scope.appendRoute(a, "value_changed", nullptr, "set_fraction"));
  // A missing name is refused like a missing node, and nothing is stored.
  EXPECT_FALSE(scope.appendRoute(a, nullptr, a, "set_fraction"));
  EXPECT_TRUE(scope.routes().empty());
}

TEST_F(RouteTest, ADeletedNodeTakesItsRoutesFromEveryScope) {
  VrmlDefScope other;
  TestRelay* a = relay("A");
  TestRelay* b = relay("B");
  TestRelay* c = relay("C");
  route(a, b);
  route(b, c);
  // A script's route between nodes of another scope.
  route(a, b, &other);
  // The last reference goes here, so B is deleted. Its routes have to leave both scopes, including
  // the one it was never named in.
  drop(b);
  EXPECT_TRUE(scope.routes().empty());
  EXPECT_TRUE(other.routes().empty());
  EXPECT_EQ(scope.lookupDefNode("B"), nullptr);
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5"}));
}

// What a target does while it receives, set per test.
TestRelay* gVictim = nullptr;
RouteTest* gFixture = nullptr;
// Global so that a callback can destroy the scope while that scope is delivering.
std::unique_ptr<VrmlDefScope> gDoomedScope;

TEST_F(RouteTest, ATargetDeletedByAnEarlierTargetIsSkipped) {
  TestRelay* a = relay("A");
  TestRelay* b = relay("B");
  TestRelay* c = relay("C");
  route(a, b);
  route(a, c);
  gVictim = c;
  gFixture = this;
  // C is deleted while A is still working through its routes and A to C comes next, so a target
  // may not be used without checking that its route still stands.
  b->onFraction = [](TestRelay*, double) { gFixture->drop(gVictim); };
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5", "B.set_fraction=0.5"}));
  EXPECT_EQ(scope.routes().size(), 1u);
}

TEST_F(RouteTest, ATargetThatDropsItselfFinishesItsEventFirst) {
  TestRelay* a = relay("A");
  TestRelay* b = relay("B");
  TestRelay* c = relay("C");
  route(a, b);
  route(b, c);
  gFixture = this;
  // B gives up the last reference to itself, then still sends value_changed.
  b->onFraction = [](TestRelay* self, double) { gFixture->drop(self); };
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5", "B.set_fraction=0.5", "C.set_fraction=0.5"}));
  // Gone afterwards, with its routes.
  EXPECT_EQ(scope.lookupDefNode("B"), nullptr);
  EXPECT_TRUE(scope.routes().empty());
}

TEST_F(RouteTest, AScopeDeletedDuringItsDeliveryEndsIt) {
  gDoomedScope = std::make_unique<VrmlDefScope>();
  TestRelay* a = relay("A", gDoomedScope.get());
  TestRelay* b = relay("B", gDoomedScope.get());
  TestRelay* c = relay("C", gDoomedScope.get());
  route(a, b, gDoomedScope.get());
  route(a, c, gDoomedScope.get());
  // Destroys the very route list that is being walked. A must stop without touching it again, so C
  // gets nothing, although all three nodes are still alive.
  b->onFraction = [](TestRelay*, double) { gDoomedScope.reset(); };
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5", "B.set_fraction=0.5"}));
  // The nodes outlive the scope and no longer point at it.
  EXPECT_EQ(a->scope(), nullptr);
  eventLog().clear();
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5"}));
}

TEST_F(RouteTest, RoutesAddedDuringADeliveryWaitForTheNextEvent) {
  TestRelay* a = relay("A");
  TestRelay* b = relay("B");
  TestRelay* c = relay("C");
  route(a, b);
  gVictim = c;
  gFixture = this;
  b->onFraction = [](TestRelay* self, double) {
    // The callback acts once. On the second send B just passes the event on.
    self->onFraction = nullptr;
    // Lengthens the list while A's delivery is under way. The new route must not be taken in that
    // round.
    gFixture->scope.appendRoute(gFixture->held[0], "value_changed", gVictim, "set_fraction");
  };
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5", "B.set_fraction=0.5"}));
  eventLog().clear();
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5", "B.set_fraction=0.5", "C.set_fraction=0.5"}));
}

TEST_F(RouteTest, ARouteRemovedDuringItsOwnDeliveryIsSafe) {
  TestRelay* a = relay("A");
  TestRelay* b = relay("B");
  TestRelay* c = relay("C");
  route(a, b);
  route(a, c);
  gFixture = this;
  b->onFraction = [](TestRelay* self, double) {
    // Removes the route that brought this event. The walk has to continue with A to C without
    // skipping it.
    gFixture->scope.removeRoute(gFixture->held[0], "value_changed", self, "set_fraction");
  };
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5", "B.set_fraction=0.5", "C.set_fraction=0.5"}));
  eventLog().clear();
  send(a);
  EXPECT_EQ(eventLog(), (Log{"A.set_fraction=0.5", "C.set_fraction=0.5"}));
}

TEST_F(RouteTest, RoutesStayInOrderWhileManyNodesDie) {
  TestRelay* sink = relay("Sink");
  std::vector<TestRelay*> sources;
  TestRelay* last = nullptr;
  for (int i = 0; i < 200; ++i) {
    sources.push_back(relay(("S" + std::to_string(i)).c_str()));
    route(sources.back(), sink);
    last = relay(("L" + std::to_string(i)).c_str());
    route(sink, last);
  }
  for (int i = 0; i < 150; ++i) drop(sources[i]);
  // 400 routes were made, one into Sink and one out of it per round. Each of the 150 dead sources
  // takes one along, which leaves 250.
  EXPECT_EQ(scope.routes().size(), 250u);
  eventLog().clear();
  send(sources[170]);
  // Sink's 200 routes to the L nodes all deliver; the dead sources' routes
  // are gone.
  ASSERT_EQ(eventLog().size(), 2u + 200u);
  EXPECT_EQ(eventLog()[1], "Sink.set_fraction=0.5");
  const std::vector<VrmlRoute> routes = scope.routes().routes();
  // The routes of S0 to S149 are gone, so the list now starts with Sink to L0 and still ends with
  // S199 to Sink and Sink to L199, in the order they were added.
  EXPECT_EQ(routes.front().fromNode(), sink);
  EXPECT_EQ(routes[routes.size() - 2].fromNode(), sources[199]);
  EXPECT_EQ(routes.back().toNode(), last);
  for (int i = 150; i < 200; ++i) drop(sources[i]);
  EXPECT_EQ(scope.routes().size(), 200u);
}

TEST_F(RouteTest, ADenselyMeshedCycleStopsAtTheCascadeBudget) {
  // A hub routed to and from 16 spokes goes round once along every order
  // of the spokes: far too many to deliver.
  TestRelay* hub = relay("Hub");
  std::vector<TestRelay*> spokes;
  for (int i = 0; i < 16; ++i) {
    spokes.push_back(relay(("P" + std::to_string(i)).c_str()));
    route(hub, spokes.back());
    route(spokes.back(), hub);
  }
  // Past P0 the event may visit the other fifteen spokes in any order, which is about 1.3 million
  // million orders, so only the budget ends this.
  send(spokes[0]);
  // The extra one is the direct send, which is not a routed delivery.
  EXPECT_LE(eventLog().size(), std::size_t(VrmlRouteList::kMaxCascadeDeliveries) + 1);
  // One warning stands for the whole cascade and not one per dropped event.
  ASSERT_EQ(messages.warnings.size(), 1u);
  EXPECT_NE(messages.warnings[0].find("Too many events"), std::string::npos);
  // The next change has its own budget.
  messages.warnings.clear();
  eventLog().clear();
  scope.removeRoute(hub, "value_changed", spokes[1], "set_fraction");
  send(spokes[15]);
  // With the budget still spent, the log would hold little more than P15's own entry.
  EXPECT_GT(eventLog().size(), 1000u);
}

TEST_F(RouteTest, AVeryLongChainStopsAtTheNestingBound) {
  // Fifty nodes more than the bound, so the chain is sure to be cut whatever the constant is set
  // to.
  const int n = VrmlRouteList::kMaxDeliveryDepth + 50;
  std::vector<TestRelay*> chain;
  for (int i = 0; i < n; ++i) chain.push_back(relay(("R" + std::to_string(i)).c_str()));
  for (int i = 0; i + 1 < n; ++i) route(chain[i], chain[i + 1]);
  send(chain[0]);
  // The first node is reached by the direct send and the rest by one nested delivery each, so the
  // bound allows one entry more than its value.
  EXPECT_EQ(eventLog().size(), std::size_t(VrmlRouteList::kMaxDeliveryDepth) + 1);
  ASSERT_EQ(messages.warnings.size(), 1u);
  EXPECT_NE(messages.warnings[0].find("dropped"), std::string::npos);
  // Nothing is left marked as delivering: a short send works as before.
  eventLog().clear();
  messages.warnings.clear();
  // Starts three nodes from the end, in the part the first send never reached, so exactly three
  // events are expected.
  send(chain[n - 3]);
  EXPECT_EQ(eventLog().size(), 3u);
  EXPECT_TRUE(messages.warnings.empty());
}

}  // namespace
