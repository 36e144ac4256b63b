#include "engine/files/OutputTarget.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <random>
#include <system_error>

#include "base/FileNames.h"
#include "engine/files/PartialFiles.h"

namespace {

constexpr int kStreamBufferBytes = 65536;
constexpr int kNameAttempts = 100;
constexpr size_t kTagLength = 6;
constexpr char kPartial[] = ".partial";
constexpr char kNameCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string RandomTag() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kNameCharacters - 2);
  std::string tag(kTagLength, ' ');
  for (char& c : tag) c = kNameCharacters[pick(generator)];
  return tag;
}

// The longest file name `folder` takes, in bytes.
size_t NameMax(const std::string& folder) {
  const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return most > 0 ? static_cast<size_t>(most) : NAME_MAX;
}

// `text` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Renames `from` to `to` unless `to` is taken by anything; 0, or an errno value
// (EEXIST when taken). Atomic where the file system allows it.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // No such rename here: a new link is refused just as atomically where one exists.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  // Nor links: claim the name with a new empty file, then replace only that one.
  FileDescriptor claim(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!claim.Valid()) return errno;
  claim.Reset();
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string SystemErrorText(int errorNumber) {
  return std::error_code(errorNumber, std::generic_category()).message();
}

void OutputTarget::StreamFree::operator()(AVIOContext* stream) const {
  lavu.av_freep(&stream->buffer);
  lavf.avio_context_free(&stream);
}

OutputTarget::~OutputTarget() {
  stream_.reset();
  file_.Reset();
  Remove();
}

bool OutputTarget::Create(const std::string& targetName) {
  const std::filesystem::path target(targetName);
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") {
    errorNumber_ = EISDIR;
    return false;
  }
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  partial_files::SweepStale(folder);
  const size_t extension = ExtensionStart(name);
  // Hidden, and with the target's extension for whatever goes by the name's ending. The
  // name's stem gives way where the whole would be longer than the folder takes, so
  // that every name the folder takes works here too.
  const std::string suffix = name.substr(extension);
  const size_t added = std::string("..").size() + kTagLength + std::string(kPartial).size();
  const size_t most = NameMax(folder);
  const std::string stem = CutUtf8(name.substr(0, extension),
                                   most > added + suffix.size() ? most - added - suffix.size() : 0);
  for (int attempt = 0; attempt < kNameAttempts && !file_.Valid(); ++attempt) {
    std::string candidate = folder + "/." + stem + "." + RandomTag() + kPartial + suffix;
    file_.Reset(
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (file_.Valid()) {
      SetTemporaryName(std::move(candidate));
    } else if (errno != EEXIST) {
      errorNumber_ = errno;
      return false;
    }
  }
  if (!file_.Valid()) {
    errorNumber_ = EEXIST;
    return false;
  }
  targetName_ = targetName;
  auto* buffer = static_cast<uint8_t*>(lavu.av_malloc(kStreamBufferBytes));
  AVIOContext* stream = buffer == nullptr
                            ? nullptr
                            : lavf.avio_alloc_context(buffer, kStreamBufferBytes, 1, this, nullptr,
                                                      WritePacket, Seek);
  if (stream == nullptr) {
    lavu.av_free(buffer);
    errorNumber_ = ENOMEM;
    return false;
  }
  stream_.reset(stream);
  return true;
}

int OutputTarget::WritePacket(void* opaque, uint8_t* buffer, int size) {
  auto* target = static_cast<OutputTarget*>(opaque);
  int written = 0;
  while (written < size) {
    const ssize_t done = ::write(target->file_.Get(), buffer + written, size - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      const int error = done < 0 ? errno : EIO;
      if (target->errorNumber_ == 0) target->errorNumber_ = error;
      return AVERROR(error);
    }
    written += static_cast<int>(done);
  }
  return written;
}

int64_t OutputTarget::Seek(void* opaque, int64_t offset, int whence) {
  auto* target = static_cast<OutputTarget*>(opaque);
  if (whence & AVSEEK_SIZE) {
    struct stat status {};
    if (::fstat(target->file_.Get(), &status) != 0) return AVERROR(errno);
    return status.st_size;
  }
  const off_t position = ::lseek(target->file_.Get(), offset, whence & ~AVSEEK_FORCE);
  if (position < 0) {
    if (target->errorNumber_ == 0) target->errorNumber_ = errno;
    return AVERROR(errno);
  }
  return position;
}

bool OutputTarget::Close() {
  if (stream_) {
    lavf.avio_flush(stream_.get());
    if (stream_->error < 0 && errorNumber_ == 0) errorNumber_ = AVUNERROR(stream_->error);
    stream_.reset();
  }
  if (const int error = file_.Close(); error != 0 && errorNumber_ == 0) errorNumber_ = error;
  return errorNumber_ == 0;
}

void OutputTarget::SetTemporaryName(std::string name) {
  temporaryName_ = std::move(name);
  partialSlot_ = partial_files::Remember(temporaryName_);
}

void OutputTarget::ClearTemporaryName() {
  temporaryName_.clear();
  partial_files::Forget(partialSlot_);
  partialSlot_ = -1;
}

void OutputTarget::Remove() {
  if (temporaryName_.empty()) return;
  ::unlink(temporaryName_.c_str());
  ClearTemporaryName();
}

std::string OutputTarget::Finish(Ending ending, bool neverReplace) {
  if (temporaryName_.empty()) return "";
  if (!Close() || ending == Ending::Failed) {
    Remove();
    return "";
  }
  if (ending == Ending::Finished && !neverReplace) {
    if (::rename(temporaryName_.c_str(), targetName_.c_str()) != 0) {
      errorNumber_ = errno;
      Remove();
      return "";
    }
    ClearTemporaryName();
    return targetName_;
  }
  std::string name = targetName_;
  int error = RenameWithoutReplacing(temporaryName_, name);
  for (long number = 1; error == EEXIST && neverReplace; ++number) {
    name = NumberedName(targetName_, number);
    error = RenameWithoutReplacing(temporaryName_, name);
  }
  if (error != 0) {
    // Taken, for a stopped run that may not replace: what was there stays.
    if (error != EEXIST) errorNumber_ = error;
    Remove();
    return "";
  }
  ClearTemporaryName();
  return name;
}
