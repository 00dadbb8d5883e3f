// NumericValidator: binds a text control to a double that may be infinite.
//
// The text must read as a number as a whole (anything the C library reads
// as a double, with nothing left over), or "inf" in any letter case for
// +infinity; a disabled control is not checked at all. A refused text is
// reported in a message box ("'12abc' does not evaluate to a number.",
// titled "Validation conflict") and the control takes the focus. The value
// shows as "Inf" when it is +infinity and in the "%g" form otherwise.
//
// It can be made by name through the window system's class information; a
// validator made so edits no value and refuses every transfer, as does one
// on a window that is not a text control.
#ifndef LM_VIEWER_WX_NUMERICVALIDATOR_H
#define LM_VIEWER_WX_NUMERICVALIDATOR_H

#include <wx/validate.h>

class wxTextCtrl;

class NumericValidator : public wxValidator {
public:
  NumericValidator() = default;
  // value: the double edited (not owned; it must outlive the validator).
  explicit NumericValidator(double* value);
  NumericValidator(const NumericValidator& other);

  wxObject* Clone() const override;
  bool Validate(wxWindow* parent) override;
  bool TransferToWindow() override;
  bool TransferFromWindow() override;

  // The number a text reads as, "inf" in any case included; false when it
  // reads as none (result untouched).
  static bool parse(const wxString& text, double* result);
  // The text a value shows as.
  static wxString format(double value);

private:
  // The validated window as a text control; null when it is none.
  wxTextCtrl* textControl() const;

  double* value_ = nullptr;

  wxDECLARE_DYNAMIC_CLASS(NumericValidator);
};

#endif  // LM_VIEWER_WX_NUMERICVALIDATOR_H
