#ifndef LM_VRML_FIELDS_VRMLSFSTRING_H
#define LM_VRML_FIELDS_VRMLSFSTRING_H

#include "vrml/fields/VrmlField.h"

#include <memory>

// A text, held as a private copy; may be null (the default). A null text and
// an empty one print alike but are not equal.
class VrmlSFString : public VrmlField {
public:
  explicit VrmlSFString(const char* text = nullptr);
  VrmlSFString(const VrmlSFString& o);
  VrmlSFString& operator=(const VrmlSFString& o);

  // The text, or null.
  const char* get() const noexcept { return text_.get(); }
  // Stores a copy of the text (null stays null).
  void setValue(const char* text);
  // Stores a copy of length bytes of text.
  void setValue(const char* text, std::size_t length);

  VrmlSFString* duplicate() const override { return new VrmlSFString(*this); }
  // The text between double quotes, '"' and '\' escaped by a backslash.
  std::ostream& printValue(std::ostream& os, int indent) const override;
  VrmlFieldTypeCode typeCode() const override { return SFSTRING; }
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // Character, 1 by 1.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // The text (empty for null) whatever class is asked.
  bool toHost(int classId, void* data) const override;
  // Character: the text; a 1 by 1 cell: its text.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  void writeBinary(std::ostream& os) const override;
  bool readBinary(std::istream& is) override;

  // Two nulls are equal, a null and a text are not, else byte-wise.
  static bool textsEqual(const char* a, const char* b) noexcept;

private:
  std::unique_ptr<char[]> text_;
};

#endif
