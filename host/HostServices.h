// Host services that the figure window and the navigation panel use.
#ifndef LM_HOST_HOSTSERVICES_H
#define LM_HOST_HOSTSERVICES_H

#include "kaldor/nux.h"

// Opens a help topic ("lm_viewer", "lm_recordprm", "lm_createvp") in the
// host's help viewer. A failing help call is the host's business: it does not
// end the module call.
void showHelp(const char* topic);

// A plain host warning (no identifier), printf-style, formatted into a buffer
// of 1024 characters.
void printWarning(const char* format, ...) NUX_PRINTF(1, 2);

#endif  // LM_HOST_HOSTSERVICES_H
