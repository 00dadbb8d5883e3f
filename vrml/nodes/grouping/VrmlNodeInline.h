#ifndef LM_VRML_NODES_VRMLNODEINLINE_H
#define LM_VRML_NODES_VRMLNODEINLINE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/fields/VrmlFields.h"

#include <memory>
#include <string>

class VrmlDefScope;
class VrmlScene;

// A Group whose children come from the VRML97 file its url names; it is
// written back as that reference, not as its content.
//
// Type "Inline": the whole Group interface (the loaded content is its
// children), then exposedField MFString url. Its own field is reached by its
// exact name, a value of the wrong type refused with the field-type message;
// the Group fields behave as in Group.
//
// The content is read once, when the node first joins a world (or, for a
// node of a world whose url was empty then, when it is next marked changed):
// the urls are tried in order, each resolved against the URL of the file
// that holds the Inline, and the first that reads gives the children. The
// file's DEF names, PROTOs and routes live in a scope of the Inline's own,
// which the world does not see, and the children resolve their own relative
// URLs against the file they came from. A url that fails is warned about
// ("Could not load Inline URL: %s") and the next one tried; when none reads,
// "Could not load Inline '%s' (relative '%s')" is warned and the children
// stay as they were. A file that an enclosing Inline is reading (an Inline
// that includes itself, directly or through others, or the world's own
// file), and anything nested more than kMaxNesting deep, is not read again.
// A failed load is never retried, and a url assigned after the load is only
// stored.
class VrmlNodeInline : public VrmlNodeClass<VrmlNodeInline, VrmlNodeGroup> {
public:
  // Inline files nested deeper than this are not read: distinct URLs (an
  // HTTP server answering every query with a new Inline) could otherwise
  // nest without end.
  static constexpr int kMaxNesting = 32;

  explicit VrmlNodeInline(VrmlScene* scene = nullptr);
  // The url and whether a load was tried; the copy has no scope of its own
  // (the content's stays with this node) and shares the children.
  VrmlNodeInline(const VrmlNodeInline& other);
  // The children go first, then the scope they were read into.
  ~VrmlNodeInline() override;

  static const VrmlFieldTable& fieldTable();

  // ---- VrmlNode ----
  // Loads the content (relative to relativeUrl) the first time the node
  // joins a world, then hands the world to the children, with the loaded
  // file's URL as their base.
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // Marked when nothing in the node was changed yet; then, whatever the
  // changed flag said, loaded if it belongs to a world and has not been
  // loaded.
  void markChanged() override;
  // "Inline {" with bboxCenter, bboxSize and url where they differ from
  // their defaults (or are IS-mapped); never the children. Written again in
  // the same pass, a named Inline is "USE name".
  std::ostream& printNode(std::ostream& os, int indent) const override;

  // ---- Inline ----
  // Reads the content, once: see the class comment. relativeUrl (may be
  // null) is the URL the urls are resolved against.
  void load(const char* relativeUrl);

  const VrmlMFString& url() const noexcept { return url_; }
  // Whether a load was tried (also a failed one).
  bool loaded() const noexcept { return loaded_; }
  // The scope of the loaded file; null before a load succeeded.
  VrmlDefScope* contentScope() const noexcept { return scope_.get(); }
  // The resolved URL of the file the children came from; "" when none.
  const std::string& contentUrl() const noexcept { return contentUrl_; }

private:
  VrmlMFString url_;
  std::unique_ptr<VrmlDefScope> scope_;
  std::string contentUrl_;
  bool loaded_ = false;
};

#endif
