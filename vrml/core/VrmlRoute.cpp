#include "vrml/core/VrmlRoute.h"

#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/system/System.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// One event cascade runs at a time on the host's thread, and it may cross
// scopes (PROTO instances): its bounds are kept across every route list.
int gDeliveryDepth = 0;        // nested deliveries
long gCascadeDeliveries = 0;   // deliveries since the outermost one began
bool gCascadeWarned = false;

bool sameName(const std::string& a, const char* b) noexcept { return b && a == b; }

// An exposed field's events go by two names each: it sends "x" and
// "x_changed", and takes "x" and "set_x" alike.
bool exposed(const VrmlNode* node, std::string_view field) {
  const VrmlNodeTypeDecl* t = node->typeDecl();
  return t && t->exposedFieldType(std::string(field).c_str()) != 0;
}

// The exposed field an event name stands for, or "" when it names none.
std::string_view exposedField(const VrmlNode* node, std::string_view name, bool eventOut) {
  constexpr std::string_view kChanged = "_changed";
  constexpr std::string_view kSet = "set_";
  std::string_view field = name;
  if (eventOut && name.size() > kChanged.size() &&
      name.substr(name.size() - kChanged.size()) == kChanged)
    field = name.substr(0, name.size() - kChanged.size());
  else if (!eventOut && name.size() > kSet.size() && name.substr(0, kSet.size()) == kSet)
    field = name.substr(kSet.size());
  if (field != name && exposed(node, field)) return field;
  return exposed(node, name) ? name : std::string_view();
}

// One event of the node under either of its names.
bool sameEvent(const VrmlNode* node, const std::string& a, const char* b, bool eventOut) {
  if (sameName(a, b)) return true;
  if (!b) return false;
  const std::string_view field = exposedField(node, a, eventOut);
  return !field.empty() && field == exposedField(node, b, eventOut);
}

}  // namespace

VrmlRoute::VrmlRoute(VrmlNode* fromNode, const char* fromEventOut, VrmlNode* toNode,
                     const char* toEventIn)
    : fromNode_(fromNode),
      fromEventOut_(fromEventOut ? fromEventOut : ""),
      toNode_(toNode),
      toEventIn_(toEventIn ? toEventIn : "") {}

bool VrmlRoute::sameAs(const VrmlNode* from, const char* eventOut, const VrmlNode* to,
                       const char* eventIn) const {
  return fromNode_ == from && toNode_ == to && sameEvent(from, fromEventOut_, eventOut, true) &&
         sameEvent(to, toEventIn_, eventIn, false);
}

struct VrmlRouteList::Entry {
  VrmlRoute route;
  bool removed = false;
  bool delivering = false;  // on the current call chain
};

struct VrmlRouteList::State {
  // The routes that name one node, in list order.
  struct NodeRoutes {
    int live = 0;  // routes not removed; a route to itself counts once
    std::vector<Entry*> from;
    std::vector<Entry*> to;
  };

  // Entries are boxed so that a delivery under way keeps its entry while
  // nested calls append (the vectors may move) or remove (the entry stays,
  // marked, until no delivery of this list is running).
  std::vector<std::unique_ptr<Entry>> entries;
  // Indexed by node, so that an event and a dying node visit only their own
  // routes, however many the scope holds.
  std::unordered_map<VrmlNode*, NodeRoutes> nodes;
  std::size_t live = 0;
  int depth = 0;      // deliveries of this list under way
  bool dead = false;  // the list was deleted during a delivery

  // Marked entries are squeezed out once they are this many and at least as
  // many as the live ones, so a world dying node by node stays linear.
  static constexpr std::size_t kMinRemovedToCompact = 32;

  void compactIfIdle() {
    const std::size_t removed = entries.size() - live;
    if (depth > 0 || removed == 0) return;
    if (live > 0 && (removed < kMinRemovedToCompact || removed < live)) return;
    const auto isRemoved = [](const Entry* e) { return e->removed; };
    for (auto it = nodes.begin(); it != nodes.end();) {
      auto& n = it->second;
      n.from.erase(std::remove_if(n.from.begin(), n.from.end(), isRemoved), n.from.end());
      n.to.erase(std::remove_if(n.to.begin(), n.to.end(), isRemoved), n.to.end());
      if (n.from.empty() && n.to.empty())
        it = nodes.erase(it);
      else
        ++it;
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const std::unique_ptr<Entry>& e) { return e->removed; }),
                  entries.end());
  }
};

VrmlRouteList::VrmlRouteList() : state_(std::make_shared<State>()) {}

VrmlRouteList::~VrmlRouteList() {
  for (auto& nr : state_->nodes) {
    if (nr.second.live <= 0) continue;
    auto& lists = nr.first->routeLists_;
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  }
  for (auto& e : state_->entries) e->removed = true;
  state_->live = 0;
  state_->dead = true;
  // A delivery under way still walks the node index: it stays as it is
  // until that delivery lets go of the state.
}

void VrmlRouteList::linkNode(VrmlNode* node) {
  if (++state_->nodes[node].live == 1) node->routeLists_.push_back(this);
}

void VrmlRouteList::unlinkNode(VrmlNode* node) {
  auto it = state_->nodes.find(node);
  if (it == state_->nodes.end() || it->second.live <= 0) return;
  if (--it->second.live > 0) return;
  auto& lists = node->routeLists_;
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

bool VrmlRouteList::append(VrmlNode* fromNode, const char* fromEventOut, VrmlNode* toNode,
                           const char* toEventIn) {
  if (!fromNode || !toNode || !fromEventOut || !toEventIn) return false;
  // A route given again (a file that repeats it, a script that adds it to a
  // world saved with it) is ignored. The shorter of the two nodes' lists is
  // searched, so fans of routes into or out of one node stay cheap.
  const auto fromIt = state_->nodes.find(fromNode);
  const auto toIt = state_->nodes.find(toNode);
  if (fromIt != state_->nodes.end() && toIt != state_->nodes.end()) {
    const std::vector<Entry*>& out = fromIt->second.from;
    const std::vector<Entry*>& in = toIt->second.to;
    for (const Entry* e : out.size() <= in.size() ? out : in)
      if (!e->removed && e->route.sameAs(fromNode, fromEventOut, toNode, toEventIn)) return false;
  }
  state_->entries.push_back(std::make_unique<Entry>(
      Entry{VrmlRoute(fromNode, fromEventOut, toNode, toEventIn)}));
  Entry* e = state_->entries.back().get();
  ++state_->live;
  state_->nodes[fromNode].from.push_back(e);
  state_->nodes[toNode].to.push_back(e);
  linkNode(fromNode);
  if (toNode != fromNode) linkNode(toNode);
  return true;
}

void VrmlRouteList::markRemoved(Entry* e) {
  e->removed = true;
  --state_->live;
  VrmlNode* from = e->route.fromNode();
  VrmlNode* to = e->route.toNode();
  unlinkNode(from);
  if (to != from) unlinkNode(to);
}

int VrmlRouteList::removeRoute(const VrmlNode* fromNode, const char* fromEventOut,
                               const VrmlNode* toNode, const char* toEventIn) {
  auto it = state_->nodes.find(const_cast<VrmlNode*>(fromNode));
  if (it == state_->nodes.end()) return 0;
  int removed = 0;
  // Walked by index: unlinking never changes the index, only compaction,
  // which waits below.
  std::vector<Entry*>& from = it->second.from;
  for (std::size_t i = 0; i < from.size(); ++i) {
    Entry* e = from[i];
    if (e->removed || !e->route.sameAs(fromNode, fromEventOut, toNode, toEventIn)) continue;
    markRemoved(e);
    ++removed;
  }
  state_->compactIfIdle();
  return removed;
}

void VrmlRouteList::removeNodeRoutes(VrmlNode* node) {
  if (!node) return;
  auto it = state_->nodes.find(node);
  if (it == state_->nodes.end()) return;
  for (std::vector<Entry*>* side : {&it->second.from, &it->second.to})
    for (std::size_t i = 0; i < side->size(); ++i) {
      Entry* e = (*side)[i];
      if (!e->removed) markRemoved(e);
    }
  // Every route naming the node is gone, so the count is 0 and the list has
  // left the node; a dying node relies on that to stop asking.
  if (it->second.live != 0) {
    it->second.live = 0;
    auto& lists = node->routeLists_;
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  }
  state_->compactIfIdle();
}

void VrmlRouteList::deliverRouteEvent(double time, VrmlNode* fromNode, const char* eventOut,
                                      const VrmlField* value) const {
  if (!fromNode || !eventOut || !value) return;
  auto it = state_->nodes.find(fromNode);
  // Most nodes that send have no route from them: targets send their
  // changes too.
  if (it == state_->nodes.end() || it->second.live <= 0 || it->second.from.empty()) return;
  // Held for the whole delivery: an eventIn may delete this list (and the
  // scope around it).
  const std::shared_ptr<State> state = state_;
  // Stays valid: the index only loses entries when no delivery runs, and
  // new keys do not move old ones.
  const std::vector<Entry*>& routes = it->second.from;
  if (gDeliveryDepth == 0) {
    gCascadeDeliveries = 0;
    gCascadeWarned = false;
  }
  ++state->depth;
  // Routes appended during this delivery wait for the next event.
  const std::size_t n = routes.size();
  for (std::size_t i = 0; i < n && !state->dead; ++i) {
    Entry& e = *routes[i];
    if (e.removed || e.delivering || std::strcmp(e.route.fromEventOut(), eventOut) != 0) continue;
    if (gDeliveryDepth >= kMaxDeliveryDepth) {
      activeSystem->reportWarning("Events nested too deeply; %s.%s to %s.%s dropped\n",
                                  fromNode->defName(), eventOut, e.route.toNode()->defName(),
                                  e.route.toEventIn());
      continue;
    }
    if (gCascadeDeliveries >= kMaxCascadeDeliveries) {
      if (!gCascadeWarned)
        activeSystem->reportWarning("Too many events from one change; %s.%s to %s.%s dropped\n",
                                    fromNode->defName(), eventOut, e.route.toNode()->defName(),
                                    e.route.toEventIn());
      gCascadeWarned = true;
      continue;
    }
    ++gCascadeDeliveries;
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
  auto it = state_->nodes.find(const_cast<VrmlNode*>(node));
  return it != state_->nodes.end() && it->second.live > 0;
}
