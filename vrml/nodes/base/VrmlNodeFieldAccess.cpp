/*
 * Checks a value against the receiving member before handing it to the member's assign. The type
 * is tested first, because the casts to VrmlSFNode and VrmlMFNode are static and rely on the type
 * code; then vrmlNodeReaches looks for cycles.
 */
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/fields/VrmlSFNode.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/system/System.h"

#include <vector>

namespace {

// Null names become empty strings because %s must not be given a null pointer.
void reportCycle(const VrmlNode& node, const char* fieldName) {
  const VrmlNodeTypeDecl* t = node.typeDecl();
  activeSystem->reportError("%s.%s %s: a node that is or contains the node itself is skipped.\n",
                            t ? t->name() : "", node.defName(), fieldName ? fieldName : "");
}

}  // namespace

void vrmlReportFieldType(const VrmlNode& node, const char* fieldName, const VrmlField* value,
                         const char* expected) {
  const VrmlNodeTypeDecl* t = node.typeDecl();
  const char* got = value ? value->typeName() : nullptr;
  activeSystem->reportError("Invalid type (%s) for %s field of %s node (expected %s).\n",
                            got ? got : "NULL", fieldName ? fieldName : "", t ? t->name() : "",
                            expected ? expected : "");
}

bool vrmlAssignField(const VrmlNode& node, const char* fieldName, VrmlField& member,
                     const VrmlField* value) {
  if (!value) return false;
  if (value->typeCode() != member.typeCode()) {
    vrmlReportFieldType(node, fieldName, value, member.typeName());
    return false;
  }
  // Null elements are kept and the order is preserved: assigning [A, null, node, B] to a field of
  // node stores [A, null, B], with one message for each element skipped. If every element is
  // skipped, an empty list is assigned.
  if (value->typeCode() == VrmlField::MFNODE) {
    const auto& list = static_cast<const VrmlMFNode&>(*value);
    std::vector<VrmlNode*> kept;
    bool skipped = false;
    for (int i = 0; i < list.size(); ++i) {
      VrmlNode* n = list.element(i);
      if (n && vrmlNodeReaches(n, &node)) {
        reportCycle(node, fieldName);
        skipped = true;
      } else {
        kept.push_back(n);
      }
    }
    if (skipped) return member.assign(VrmlMFNode(int(kept.size()), kept.data()));
  }
  return member.assign(*value);
}

bool vrmlAssignNodeField(const VrmlNode& node, const char* fieldName, VrmlSFNode& member,
                         const VrmlField* value, VrmlNodeDemand accepts, const char* expectedKind) {
  if (!value) return false;
  bool ok = value->typeCode() == VrmlField::SFNODE;
  if (ok) {
    const VrmlNode* n = static_cast<const VrmlSFNode*>(value)->get();
    // With a null accepts, just a null node or a PROTO instance passes.
    ok = !n || (accepts && accepts(n)) || vrmlIsProtoInstance(n);
  }
  if (!ok) {
    vrmlReportFieldType(node, fieldName, value, expectedKind);
    return false;
  }
  // Reached only with an SFNode value, which makes the cast valid; a node of the wrong class has
  // already been reported as a type error and gets no second message.
  if (vrmlNodeReaches(static_cast<const VrmlSFNode*>(value)->get(), &node)) {
    reportCycle(node, fieldName);
    return false;
  }
  return member.assign(*value);
}
