// Identifiers and texts of the host errors and warnings the module raises.
// Every identifier begins with "LM:"; callers format the texts with
// nuxErrMsgIdAndTxt / nuxWarnMsgIdAndTxt, passing outside text only as a "%s"
// argument, never as the format.
#ifndef LM_HOST_MESSAGES_H
#define LM_HOST_MESSAGES_H

namespace lm {

// Identifiers.
inline constexpr const char* kIdInvalidInArg = "LM:invalidinarg";
inline constexpr const char* kIdInvalidFn = "LM:invalidfn";
inline constexpr const char* kIdInvalidWorld = "LM:invalidworld";
inline constexpr const char* kIdInvalidFigure = "LM:invalidfigure";
// Covers several causes: getNodeArg raises it for an unused world id as well as an unknown name,
// and cmdAddNode for an unknown type, a DEF name already taken or a type the parent field refuses.
inline constexpr const char* kIdInvalidNode = "LM:invalidnode";
// Setting a field of a missing node, or adding below a missing parent, raises this, while
// getNodeArg reports a missing node as kIdInvalidNode.
inline constexpr const char* kIdNoSuchNode = "LM:nosuchnode";
inline constexpr const char* kIdNoSuchField = "LM:nosuchfield";
// Unlike kIdNoSuchField, cmdAddNode raises this for a parent field that exists but holds no nodes;
// cmdGetField uses it when the name gives no value to read.
inline constexpr const char* kIdInvalidField = "LM:invalidfield";
// Raised after a sparse or unconvertible value was refused, before anything reached the node.
inline constexpr const char* kIdInvFieldVal = "LM:invfieldval";
// The world id is valid here, but the world has no scope or contents to add a node to.
inline constexpr const char* kIdWorldNotOpen = "LM:worldnotopen";
inline constexpr const char* kIdWorldIsOpen = "LM:worldisopen";
inline constexpr const char* kIdErrorReadingFile = "LM:errorreadingfile";
inline constexpr const char* kIdVrmlFileError = "LM:vrmlfileerror";
inline constexpr const char* kIdErrorWritingFile = "LM:errorwritingfile";
inline constexpr const char* kIdBadProp = "LM:badprop";
inline constexpr const char* kIdPropReadOnly = "LM:propreadonly";
inline constexpr const char* kIdPropWriteOnly = "LM:propwriteonly";
inline constexpr const char* kIdBadPropVal = "LM:badpropval";
inline constexpr const char* kIdViewpointNotExist = "LM:viewpointnotexist";
inline constexpr const char* kIdCantInitialize = "LM:cantinitialize";
inline constexpr const char* kIdTextureSizeAdapted = "LM:texturesizeadapted";
inline constexpr const char* kIdObsoletePropVal = "LM:obsoletepropval";
inline constexpr const char* kIdHttpErr = "LM:httperr";
inline constexpr const char* kIdLmpErr = "LM:lmperr";
inline constexpr const char* kIdEngineErr = "LM:engineerr";
inline constexpr const char* kIdEngineWarn = "LM:enginewarn";

// Texts shared by several commands.
inline constexpr const char* kMsgNotEnoughInputs = "Not enough input arguments.";
// Takes one int and so must be the format itself, not a "%s" argument.
inline constexpr const char* kMsgArgCount = "Invalid number of arguments (%d required).\n";
// Takes an int, then a string: 2 and "string" give "Argument #2 must be a string."
inline constexpr const char* kMsgArgType = "Argument #%d must be a %s.";
inline constexpr const char* kMsgTooManyOutputs = "Too many output arguments.";
inline constexpr const char* kMsgFunctionName = "Function name must be a string.";
inline constexpr const char* kMsgInvalidFunction = "Invalid function";
inline constexpr const char* kMsgAmbiguousFunction = "Ambiguous function name";
// getNodeArg tests for the double class, so an id of another numeric class gets this too.
inline constexpr const char* kMsgWorldIdNotNumber = "World identifier must be a number.";
inline constexpr const char* kMsgFigureIdNotNumber = "Figure identifier must be a number.";
// Also raised for an unset element in a cell array of node names.
inline constexpr const char* kMsgNodeNameNotString = "Node name must be a string.";
inline constexpr const char* kMsgInvalidWorld = "Invalid world.";
inline constexpr const char* kMsgInvalidFigure = "Invalid figure.";
inline constexpr const char* kMsgInvalidNode = "Invalid node.";
inline constexpr const char* kMsgSwitchValue = "Values for switches must be 'on' or 'off'.";
inline constexpr const char* kMsgCantInitialize = "Cannot initialize wxWindows library.";

}  // namespace lm

#endif  // LM_HOST_MESSAGES_H
