#ifndef LM_VRML_FIELDS_VRMLMFSTRING_H
#define LM_VRML_FIELDS_VRMLMFSTRING_H

#include "vrml/fields/VrmlField.h"

#include <memory>

// A list of texts, each a private copy and possibly null. Equality is the
// SFString rule pairwise.
class VrmlMFString : public VrmlField {
public:
  // count texts copied from texts (null stays null); without texts, count
  // null texts.
  explicit VrmlMFString(int count = 0, const char* const* texts = nullptr);
  // A single text.
  explicit VrmlMFString(const char* text);
  VrmlMFString(const VrmlMFString& o);
  VrmlMFString& operator=(const VrmlMFString& o);
  ~VrmlMFString() override;

  int size() const noexcept { return d_size; }
  // Whether the list has storage for texts: false for one that never held
  // any (a Text tells "no string given" from "emptied" by it).
  bool hasTextStorage() const noexcept { return texts_ != nullptr; }
  // Text i (may be null); i must be below size().
  const char* element(int i) const noexcept;
  // Replaces text i by a copy; i must be below size().
  void setElement(int i, const char* text);
  // Replaces every text by copies of n texts (null entries stay null).
  void setValues(int n, const char* const* texts);

  VrmlMFString* duplicate() const override { return new VrmlMFString(*this); }
  // One text: the quoted text and a blank. Otherwise "[", each quoted text
  // followed by a blank, "]". '"' and '\' are escaped; null prints as "".
  std::ostream& printValue(std::ostream& os, int indent) const override;
  VrmlFieldTypeCode typeCode() const override { return MFSTRING; }
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // Cell, n by 1.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // The n texts (empty for null) whatever class is asked.
  bool toHost(int classId, void* data) const override;
  // A cell that is a row, a column or empty: its texts; character: one text.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  void writeBinary(std::ostream& os) const override;
  // False, and no change, for a negative count or texts the stream lacks.
  bool readBinary(std::istream& is) override;

private:
  void clear() noexcept;

  std::unique_ptr<char*[]> texts_;
  int capacity_ = 0;
  int d_size = 0;
};

#endif
