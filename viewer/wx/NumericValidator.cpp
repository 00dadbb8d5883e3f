#include "viewer/wx/NumericValidator.h"

#include "viewer/wx/ViewerUserDialogs.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <limits>
#include <string>

wxIMPLEMENT_DYNAMIC_CLASS(NumericValidator, wxValidator);

NumericValidator::NumericValidator(double* value) : value_(value) {}

NumericValidator::NumericValidator(const NumericValidator& other) : wxValidator(), value_(other.value_) {
  Copy(other);
}

wxObject* NumericValidator::Clone() const { return new NumericValidator(*this); }

// The window system's checked cast first casts its argument down to the
// target type, which is undefined for a window of another kind (a validator
// may be attached to any window); the language's own cast checks first.
wxTextCtrl* NumericValidator::textControl() const { return dynamic_cast<wxTextCtrl*>(GetWindow()); }

bool NumericValidator::parse(const wxString& text, double* result) {
  if (text.CmpNoCase("inf") == 0) {
    *result = std::numeric_limits<double>::infinity();
    return true;
  }
  // The window system keeps the "C" locale, so the decimal point is '.'.
  const std::string bytes = text.ToStdString(wxConvUTF8);
  if (bytes.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(bytes.c_str(), &end);
  if (end == bytes.c_str() || *end != '\0') return false;
  *result = v;
  return true;
}

wxString NumericValidator::format(double value) {
  if (value == std::numeric_limits<double>::infinity()) return "Inf";
  return wxString::Format("%g", value);
}

bool NumericValidator::Validate(wxWindow* parent) {
  wxTextCtrl* control = textControl();
  if (!control || !value_) return false;
  if (!control->IsEnabled()) return true;
  double ignored;
  const wxString text = control->GetValue();
  if (parse(text, &ignored)) return true;
  control->SetFocus();
  ViewerUserDialogs::current().messageBox(wxString::Format(_("'%s' does not evaluate to a number."), text),
                                          _("Validation conflict"), wxOK | wxICON_EXCLAMATION, parent);
  return false;
}

bool NumericValidator::TransferToWindow() {
  wxTextCtrl* control = textControl();
  if (!control || !value_) return false;
  control->SetValue(format(*value_));
  return true;
}

bool NumericValidator::TransferFromWindow() {
  wxTextCtrl* control = textControl();
  if (!control || !value_) return false;
  // A disabled control may hold any text: it keeps the value it had.
  double v;
  if (parse(control->GetValue(), &v)) *value_ = v;
  return true;
}
