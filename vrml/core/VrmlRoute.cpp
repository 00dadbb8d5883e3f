#include "vrml/core/VrmlRoute.h"

#include "vrml/core/VrmlNode.h"
#include "vrml/system/System.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Nested deliveries across every route list: one event cascade runs at a
// time on the host's thread, and it may cross scopes (PROTO instances).
int gDeliveryDepth = 0;

bool sameName(const std::string& a, const char* b) noexcept { return b && a == b; }

}  // namespace

VrmlRoute::VrmlRoute(VrmlNode* fromNode, const char* fromEventOut, VrmlNode* toNode,
                     const char* toEventIn)
    : fromNode_(fromNode),
      fromEventOut_(fromEventOut ? fromEventOut : ""),
      toNode_(toNode),
      toEventIn_(toEventIn ? toEventIn : "") {}

bool VrmlRoute::sameAs(const VrmlNode* from, const char* eventOut, const VrmlNode* to,
                       const char* eventIn) const noexcept {
  return fromNode_ == from && toNode_ == to && sameName(fromEventOut_, eventOut) &&
         sameName(toEventIn_, eventIn);
}

struct VrmlRouteList::State {
  struct Entry {
    VrmlRoute route;
    bool removed = false;
    bool delivering = false;  // on the current call chain
  };
  // Entries are boxed so that a delivery under way keeps its entry while
  // nested calls append (the vector may move) or remove (the entry stays,
  // marked, until no delivery of this list is running).
  std::vector<std::unique_ptr<Entry>> entries;
  std::size_t live = 0;
  int depth = 0;      // deliveries of this list under way
  bool dead = false;  // the list was deleted during a delivery
  // Routes naming each node (as source or target, a route to itself once).
  std::unordered_map<VrmlNode*, int> nodeRoutes;

  void compactIfIdle() {
    if (depth > 0 || live == entries.size()) return;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const std::unique_ptr<Entry>& e) { return e->removed; }),
                  entries.end());
  }
};

VrmlRouteList::VrmlRouteList() : state_(std::make_shared<State>()) {}

VrmlRouteList::~VrmlRouteList() {
  for (const auto& nr : state_->nodeRoutes) {
    auto& lists = nr.first->routeLists_;
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  }
  state_->nodeRoutes.clear();
  for (auto& e : state_->entries) e->removed = true;
  state_->live = 0;
  state_->dead = true;
}

bool VrmlRouteList::append(VrmlNode* fromNode, const char* fromEventOut, VrmlNode* toNode,
                           const char* toEventIn) {
  if (!fromNode || !toNode || !fromEventOut || !toEventIn) return false;
  auto entry = std::make_unique<State::Entry>(State::Entry{
      VrmlRoute(fromNode, fromEventOut, toNode, toEventIn)});
  state_->entries.push_back(std::move(entry));
  ++state_->live;
  if (++state_->nodeRoutes[fromNode] == 1) fromNode->routeLists_.push_back(this);
  // A route from a node to itself counts once for it.
  if (toNode != fromNode && ++state_->nodeRoutes[toNode] == 1) toNode->routeLists_.push_back(this);
  return true;
}

void VrmlRouteList::unlinkNode(VrmlNode* node, int routes) {
  auto it = state_->nodeRoutes.find(node);
  if (it == state_->nodeRoutes.end()) return;
  it->second -= routes;
  if (it->second > 0) return;
  state_->nodeRoutes.erase(it);
  auto& lists = node->routeLists_;
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

int VrmlRouteList::removeRoute(const VrmlNode* fromNode, const char* fromEventOut,
                               const VrmlNode* toNode, const char* toEventIn) {
  int removed = 0;
  for (auto& e : state_->entries) {
    if (e->removed || !e->route.sameAs(fromNode, fromEventOut, toNode, toEventIn)) continue;
    e->removed = true;
    --state_->live;
    ++removed;
    VrmlNode* from = e->route.fromNode();
    VrmlNode* to = e->route.toNode();
    unlinkNode(from, 1);
    if (to != from) unlinkNode(to, 1);
  }
  state_->compactIfIdle();
  return removed;
}

void VrmlRouteList::removeNodeRoutes(VrmlNode* node) {
  if (!node || !state_->nodeRoutes.count(node)) return;
  for (auto& e : state_->entries) {
    if (e->removed) continue;
    VrmlNode* from = e->route.fromNode();
    VrmlNode* to = e->route.toNode();
    if (from != node && to != node) continue;
    e->removed = true;
    --state_->live;
    // The other end loses this route too.
    VrmlNode* other = from == node ? to : from;
    if (other != node) unlinkNode(other, 1);
  }
  unlinkNode(node, state_->nodeRoutes[node]);
  state_->compactIfIdle();
}

void VrmlRouteList::deliverRouteEvent(double time, VrmlNode* fromNode, const char* eventOut,
                                      const VrmlField* value) const {
  if (!fromNode || !eventOut || !value) return;
  // Held for the whole delivery: an eventIn may delete this list (and the
  // scope around it).
  const std::shared_ptr<State> state = state_;
  if (!state->nodeRoutes.count(fromNode)) return;
  ++state->depth;
  // Routes appended during this delivery wait for the next event.
  const std::size_t n = state->entries.size();
  for (std::size_t i = 0; i < n && !state->dead; ++i) {
    State::Entry& e = *state->entries[i];
    if (e.removed || e.delivering || e.route.fromNode() != fromNode ||
        std::strcmp(e.route.fromEventOut(), eventOut) != 0)
      continue;
    if (gDeliveryDepth >= kMaxDeliveryDepth) {
      activeSystem->reportWarning("Events nested too deeply; %s.%s to %s.%s dropped\n",
                                  fromNode->defName(), eventOut, e.route.toNode()->defName(),
                                  e.route.toEventIn());
      continue;
    }
    e.delivering = true;
    ++gDeliveryDepth;
    // A target that drops the last reference to itself while it handles the
    // event is deleted once its eventIn is done, not in the middle of it.
    // Nodes nobody holds yet are left as they are: a reference would free
    // them.
    VrmlNode* to = e.route.toNode();
    const bool held = to->refCount() > 0;
    if (held) to->retain();
    to->eventIn(time, e.route.toEventIn(), value);
    if (held) to->release();
    --gDeliveryDepth;
    e.delivering = false;
  }
  --state->depth;
  if (!state->dead) state->compactIfIdle();
}

std::size_t VrmlRouteList::size() const noexcept { return state_->live; }

std::vector<VrmlRoute> VrmlRouteList::routes() const {
  std::vector<VrmlRoute> out;
  out.reserve(state_->live);
  for (const auto& e : state_->entries)
    if (!e->removed) out.push_back(e->route);
  return out;
}

bool VrmlRouteList::namesNode(const VrmlNode* node) const noexcept {
  return state_->nodeRoutes.count(const_cast<VrmlNode*>(node)) != 0;
}
