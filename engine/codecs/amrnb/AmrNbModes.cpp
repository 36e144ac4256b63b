#include "engine/codecs/amrnb/AmrNbModes.h"

#include <opencore-amrnb/interf_enc.h>

// The encoder's mode numbers are the table's positions.
static_assert(MR475 == 0 && MR122 == kAmrNbBitRatesBps.size() - 1);

int ChooseAmrNbMode(int64_t bitRateBps) {
  int mode = 0;
  for (int i = 0; i < static_cast<int>(kAmrNbBitRatesBps.size()); ++i) {
    if (kAmrNbBitRatesBps[i] <= bitRateBps) mode = i;
  }
  return mode;
}
