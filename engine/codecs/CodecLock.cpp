/*
 * Hands every caller the same process-wide mutex, created on first use.
 */
#include "engine/codecs/CodecLock.h"

std::mutex& CodecLock() {
  static std::mutex lock;
  return lock;
}
