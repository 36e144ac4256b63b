#include "EngineFiles.h"

#include <filesystem>
#include <string>
#include <system_error>

void OutputFileClose::operator()(AVFormatContext* context) const {
  const bool ownFile = context->oformat == nullptr || !(context->oformat->flags & AVFMT_NOFILE);
  const std::string path = context->url != nullptr ? context->url : "";
  // Only a file this context created and wrote to is its own to delete.
  const bool opened = ownFile && context->pb != nullptr;
  if (opened) lavf.avio_closep(&context->pb);
  // An output that never received a byte is no output at all.
  if (opened && !path.empty()) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) &&
        std::filesystem::file_size(path, error) == 0 && !error) {
      std::filesystem::remove(path, error);
    }
  }
  lavf.avformat_free_context(context);
}
