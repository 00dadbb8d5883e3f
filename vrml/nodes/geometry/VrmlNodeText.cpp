/*
 * Turns a list of strings and an optional FontStyle into one makeText call on the viewer.
 * Rendering starts from default settings, overrides them with what the FontStyle holds, gathers
 * the line pointers and passes everything on. Only then is the FontStyle's changed flag cleared.
 */
#include "vrml/nodes/geometry/VrmlNodeText.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/nodes/geometry/VrmlNodeFontStyle.h"

#include <cstring>
#include <vector>

namespace {

// A null text (possible after assignments) matches no name.
bool is(const char* text, const char* name) { return text && std::strcmp(text, name) == 0; }

}  // namespace

VrmlNodeText::VrmlNodeText(VrmlScene* scene)
    : VrmlNodeClass(scene) {}

const VrmlFieldTable& VrmlNodeText::fieldTable() {
  using S = VrmlNodeText;
  static const VrmlFieldTable table = VrmlFieldTable("Text", {
      vrmlExposedField<&S::string_>("string"),
      vrmlExposedField<&S::fontStyle_>("fontStyle", vrmlNodeKind<VrmlNodeFontStyle>("FontStyle")),
      vrmlExposedField<&S::length_>("length"),
      vrmlExposedField<&S::maxExtent_>("maxExtent"),
  }).walksNodeFields();
  return table;
}

int VrmlNodeText::insertIntoViewer(Viewer* viewer, VrmlRenderState) {
  if (!string_.hasTextStorage()) return 0;
  int family = 0, style = 0;
  // These defaults stand when there is no FontStyle. An unknown or missing justify entry also
  // keeps its 1, so {"MIDDLE", "END"} gives {0, -1} and {"END"} alone gives {-1, 1}.
  int justify[2] = {1, 1};
  float size = 1.0f, spacing = 1.0f;
  if (const VrmlNodeFontStyle* font = nodeAsFontStyle(fontStyle_.get())) {
    // Only a major and a minor value exist: later entries are ignored.
    const VrmlMFString& j = font->justify();
    for (int k = 0; k < 2 && k < j.size(); ++k) {
      if (is(j.element(k), "END"))
        justify[k] = -1;
      else if (is(j.element(k), "MIDDLE"))
        justify[k] = 0;
    }
    size = font->size().get();
    spacing = font->spacing().get();
    const VrmlMFString& families = font->family();
    // An unrecognised name does not reset the choice: {"TYPEWRITER", "OTHER"} still ends with 2.
    for (int k = 0; k < families.size(); ++k) {
      if (is(families.element(k), "SANS"))
        family = 1;
      else if (is(families.element(k), "TYPEWRITER"))
        family = 2;
    }
    const char* s = font->style().get();
    // A null style fails every comparison and ends as 0.
    style = is(s, "BOLD") ? 1 : is(s, "ITALIC") ? 2 : is(s, "BOLDITALIC") ? 3 : 0;
  }
  // Only the array of pointers is built here, for the length of the call. For an emptied list the
  // count is 0 and data() may be null.
  std::vector<const char*> texts(static_cast<std::size_t>(string_.size()));
  for (int k = 0; k < string_.size(); ++k) texts[static_cast<std::size_t>(k)] = string_.element(k);
  const int id = viewer->makeText(family, style, justify, size, spacing, string_.size(), texts.data());
  // The held FontStyle, also a PROTO instance: the next render replays.
  vrmlClearChangedIn({&fontStyle_});
  return id;
}
