#ifndef LM_TESTS_VRML_NODES_EVENTLOGNODE_H
#define LM_TESTS_VRML_NODES_EVENTLOGNODE_H

// A route target that writes down every event reaching it as
// "eventIn value @timestamp", in arrival order, for tests that follow events
// along routes, and may act on each. It takes any eventIn name of any type.

#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeChild.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

class EventLogNode : public VrmlNodeChild {
public:
  VrmlNodeTypeDecl* typeDecl() const override {
    static VrmlNodeTypeDecl* t = (new VrmlNodeTypeDecl("EventLog"))->retain();
    return t;
  }
  VrmlNode* copyNode() const override { return new EventLogNode(*this); }
  void eventIn(double time, const char* name, const VrmlField* value) override {
    std::ostringstream line;
    line << name << ' ';
    if (value)
      value->printValue(line, 0);
    else
      line << "null";
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, " @%.15g", time);
    log.push_back(line.str() + stamp);
    if (onEvent) onEvent();
  }

  // Routes each of the source's eventOuts to an eventIn of the same name
  // here, in the source's scope.
  void listenTo(VrmlNode& source, std::initializer_list<const char*> eventOuts) {
    for (const char* name : eventOuts) source.scope()->appendRoute(&source, name, this, name);
  }

  // The log so far, emptied.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  std::vector<std::string> log;
  // Run after each event is written down.
  std::function<void()> onEvent;
};

#endif
