/*
 * Calls the module in-process, turning a raised HostError into fields of the result, and builds
 * the cell arguments for such calls.
 */
#include "HostCall.h"

HostCallResult callLm(int nlhs, std::initializer_list<nxArray*> inputs) {
  std::vector<const nxArray*> in(inputs.begin(), inputs.end());
  HostCallResult result;
  // Two slots at least: the block road hands its structure in slot 2.
  result.outputs.assign(std::max(nlhs, 2), nullptr);
  try {
    kaldor::callModule(nuxFunction, nlhs, result.outputs.data(), static_cast<int>(in.size()), in.data());
  } catch (const kaldor::HostError& e) {
    result.raised = true;
    result.id = e.id;
    result.message = e.message;
  }
  // Inputs go after a success and after a caught HostError alike, so callers hand over fresh
  // arrays and never reuse them.
  for (const nxArray* a : in) nxDestroyArray(const_cast<nxArray*>(a));
  return result;
}

nxArray* cellOf(std::initializer_list<nxArray*> items) {
  nxArray* c = nxCreateCellMatrix(1, items.size());
  size_t i = 0;
  for (nxArray* item : items) nxSetCell(c, i++, item);
  return c;
}
