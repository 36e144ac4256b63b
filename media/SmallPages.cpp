#include "media/SmallPages.h"

#include <sys/prctl.h>

void KeepToSmallPages() {
  // A kernel without the setting keeps its own policy; nothing else depends on it.
  prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
}
