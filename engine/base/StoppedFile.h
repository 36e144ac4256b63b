#pragma once
// What becomes of the file of a run that was stopped ("stopped" option).

enum class StoppedFile {
  Keep,    // named as the target where that name is free
  Remove,  // nothing of it is kept
  Mark,    // named as the target with " (stopped at M:SS)" before its extension
};
