// The script-input reader on arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/files/ScriptInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto media = ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  // A name it gives is an absolute path that is not itself a script.
  if (media && (media->empty() || media->front() != '/' || IsScriptName(*media))) __builtin_trap();
  return 0;
}
