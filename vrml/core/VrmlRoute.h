#ifndef LM_VRML_CORE_VRMLROUTE_H
#define LM_VRML_CORE_VRMLROUTE_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class VrmlField;
class VrmlNode;

// One ROUTE: an eventOut of one node to an eventIn of another. The nodes are
// not counted references: a node that dies takes its routes with it (every
// route list that names a node is recorded in the node). The event names are
// private copies.
class VrmlRoute {
public:
  VrmlRoute(VrmlNode* fromNode, const char* fromEventOut, VrmlNode* toNode, const char* toEventIn);

  VrmlNode* fromNode() const noexcept { return fromNode_; }
  const char* fromEventOut() const noexcept { return fromEventOut_.c_str(); }
  VrmlNode* toNode() const noexcept { return toNode_; }
  const char* toEventIn() const noexcept { return toEventIn_.c_str(); }
  // The same nodes and the same events: an exposed field's eventOut may be
  // named "x" or "x_changed", its eventIn "x" or "set_x".
  bool sameAs(const VrmlNode* from, const char* eventOut, const VrmlNode* to,
              const char* eventIn) const;

private:
  VrmlNode* fromNode_;
  std::string fromEventOut_;
  VrmlNode* toNode_;
  std::string toEventIn_;
};

// The ordered routes of one scope, and the delivery of events along them.
//
// Delivery is synchronous and depth-first: deliverRouteEvent calls each
// matching target's eventIn at once, and whatever that eventIn sends is
// delivered before the next route of the outer call is visited.
//
// Three bounds keep a world from overflowing the stack or hanging the host:
//  - a route that is already delivering on the current call chain is not
//    entered again, so a routing cycle ends after going round once (every
//    event still arrives; repeated events at one time stamp all arrive);
//  - nested deliveries stop at kMaxDeliveryDepth, so that a pathologically
//    long acyclic chain cannot overflow the stack either;
//  - one cascade (everything an outermost delivery sets off) delivers at
//    most kMaxCascadeDeliveries events: densely meshed cycles can otherwise
//    go round once along each of their countless paths.
// What a bound drops is reported as a warning (once per cascade for the
// last one).
//
// The list stays safe while it delivers: routes appended meanwhile wait for
// the next event, removed routes (and routes of nodes deleted meanwhile) are
// skipped, and a list deleted by an event under way ends that delivery.
class VrmlRouteList {
public:
  static constexpr int kMaxDeliveryDepth = 1000;
  static constexpr long kMaxCascadeDeliveries = 100000;

  VrmlRouteList();
  VrmlRouteList(const VrmlRouteList&) = delete;
  VrmlRouteList& operator=(const VrmlRouteList&) = delete;
  // Forgets every route and unlinks the list from the nodes it names.
  ~VrmlRouteList();

  // Appends a route. A route the list holds already (VrmlRoute::sameAs), a
  // null node or a null name adds nothing and answers false: an event never
  // travels one path twice.
  bool append(VrmlNode* fromNode, const char* fromEventOut, VrmlNode* toNode, const char* toEventIn);
  // Removes every route that is the same as the one given (VrmlRoute::sameAs);
  // answers how many.
  int removeRoute(const VrmlNode* fromNode, const char* fromEventOut, const VrmlNode* toNode,
                  const char* toEventIn);
  // Removes every route from or to the node.
  void removeNodeRoutes(VrmlNode* node);

  // Sends value to the eventIn of every route from this node and eventOut
  // name, in list order. The value is shared by all targets, not copied.
  void deliverRouteEvent(double time, VrmlNode* fromNode, const char* eventOut,
                         const VrmlField* value) const;

  // The number of routes.
  std::size_t size() const noexcept;
  bool empty() const noexcept { return size() == 0; }
  // Copies of the routes, in list order (for the writers and for PROTO
  // instances that copy the routes of their body).
  std::vector<VrmlRoute> routes() const;
  // True when some route names the node (as source or target).
  bool namesNode(const VrmlNode* node) const noexcept;

private:
  struct Entry;
  struct State;
  // Counts a route naming the node; the first links the list into it.
  void linkNode(VrmlNode* node);
  // Uncounts one; the last unlinks the list from the node.
  void unlinkNode(VrmlNode* node);
  // Marks the route removed and uncounts both its nodes.
  void markRemoved(Entry* entry);

  std::shared_ptr<State> state_;  // shared with deliveries under way
};

#endif
