#include "EngineFiles.h"

#include <filesystem>
#include <string>
#include <system_error>

void OutputFileClose::operator()(AVFormatContext* context) const {
  const bool ownFile = context->oformat == nullptr || !(context->oformat->flags & AVFMT_NOFILE);
  const std::string path = context->url != nullptr ? context->url : "";
  if (ownFile && context->pb != nullptr) lavf.avio_closep(&context->pb);
  // An output that never received a byte is no output at all.
  if (ownFile && !path.empty()) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0 &&
        !error) {
      std::filesystem::remove(path, error);
    }
  }
  lavf.avformat_free_context(context);
}
