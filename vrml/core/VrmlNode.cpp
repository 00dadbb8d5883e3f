#include "vrml/core/VrmlNode.h"

#include <ostream>

VrmlNode::~VrmlNode() = default;

std::ostream& VrmlNode::printNode(std::ostream& os, int) const { return os; }

std::ostream& VrmlNode::writeSimpleChain(std::ostream& os) const { return os; }
