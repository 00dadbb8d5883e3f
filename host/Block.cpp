#include "host/Block.h"

#include "host/Messages.h"

void handleBlockCallback(int flag, nxArray*, int, nxArray*[], int, const nxArray*[]) {
  nuxErrMsgIdAndTxt("", lm::kMsgNotAvailable, "simulation block callback");
}

void handleBlockSetup(int, nxArray*[], int, const nxArray*[]) {
  nuxErrMsgIdAndTxt("", lm::kMsgNotAvailable, "simulation block set-up");
}
