/*
 * Carries a muxer's bytes to a run's output. They go into a hidden temporary file beside the
 * target, or, when the target already is a FIFO, device or socket and may be replaced, straight
 * into that node. Create picks the way and builds an AVIOContext over WritePacket, with Seek only
 * for a temporary file; Finish closes, then renames the temporary file to its final name or
 * removes it. The first error number met is kept in errorNumber_, and later ones do not replace
 * it. A temporary name is registered with partial_files until it is renamed or unlinked, and the
 * destructor removes any name still held.
 */
#include "engine/files/OutputTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "base/FileNames.h"
#include "engine/files/PartialFiles.h"
#include "engine/files/StoppedParts.h"

namespace {

constexpr int kStreamBufferBytes = 65536;
constexpr int kNameAttempts = 100;
constexpr size_t kTagLength = 6;
constexpr char kPartial[] = ".partial";
constexpr char kNameCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string RandomTag() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  // The upper bound leaves out the string's terminator: 62 characters, indices 0 to 61.
  std::uniform_int_distribution<size_t> pick(0, sizeof kNameCharacters - 2);
  std::string tag(kTagLength, ' ');
  for (char& c : tag) c = kNameCharacters[pick(generator)];
  return tag;
}

// What a name stands for that is written in place; empty for what is renamed over.
std::string NodeKind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "";
}

// Seconds as "M:SS", or "H:MM:SS" from an hour on; parts of a second are left out.
std::string ClockText(double seconds) {
  // Negative, NaN and huge values print as 0:00; 125.7 seconds gives "2:05" and 3725 gives
  // "1:02:05".
  const long whole = seconds > 0 && seconds < 1e9 ? static_cast<long>(seconds) : 0;
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  }
  return text;
}

// Renames `from` to `to` unless `to` is taken by anything; 0, or an errno value
// (EEXIST when taken). Atomic where the file system allows it.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only errors meaning the call or its flag is unsupported fall back; EEXIST and every other
  // error are returned as they are.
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

bool OutputTarget::Create(const std::string& targetName, const OutputRules& rules) {
  const std::filesystem::path target(targetName);
  const std::string name = target.filename().string();
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  struct stat status {};
  const bool exists = ::stat(targetName.c_str(), &status) == 0;
  // An empty name, ".", ".." or an existing directory is refused with EISDIR.
  if (name.empty() || name == "." || name == ".." || (exists && S_ISDIR(status.st_mode))) {
    errorNumber_ = EISDIR;
    return false;
  }
  // Said now, not when the run is over and its file is to take the name.
  if (name.size() > NameMax(folder)) {
    errorNumber_ = ENAMETOOLONG;
    return false;
  }
  targetName_ = targetName;
  rules_ = rules;
  // Written in place only when the target exists as a special node and replacing is allowed; a
  // regular file, or any node under neverReplace, gets a temporary file.
  node_ = exists && !rules.neverReplace ? NodeKind(status.st_mode) : "";
  if (!(node_.empty() ? CreateTemporary(targetName) : OpenInPlace(targetName))) return false;
  auto* buffer = static_cast<uint8_t*>(lavu.av_malloc(kStreamBufferBytes));
  AVIOContext* stream = buffer == nullptr
                            ? nullptr
                            : lavf.avio_alloc_context(buffer, kStreamBufferBytes, 1, this, nullptr,
                                                      WritePacket, node_.empty() ? Seek : nullptr);
  if (stream == nullptr) {
    lavu.av_free(buffer);
    errorNumber_ = ENOMEM;
    return false;
  }
  stream_.reset(stream);
  return true;
}

bool OutputTarget::OpenInPlace(const std::string& targetName) {
  // Without a reader a FIFO would hold the opening for ever.
  file_.Reset(::open(targetName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file_.Valid()) {
    errorNumber_ = errno;
    return false;
  }
  const int flags = ::fcntl(file_.Get(), F_GETFL);
  // Non-blocking was needed only for the open, where a FIFO without a reader fails with ENXIO
  // instead of waiting; writes block again.
  if (flags < 0 || ::fcntl(file_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    errorNumber_ = errno;
    return false;
  }
  return true;
}

bool OutputTarget::CreateTemporary(const std::string& targetName) {
  const std::filesystem::path target(targetName);
  partial_files::SweepStale(target.has_parent_path() ? target.parent_path().string() : ".");
  // Hidden, and with the target's extension for whatever goes by the name's ending.
  for (int attempt = 0; attempt < kNameAttempts && !file_.Valid(); ++attempt) {
    std::string candidate = FitFileName(targetName, ".", "." + RandomTag() + kPartial);
    file_.Reset(
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (file_.Valid()) {
      SetTemporaryName(std::move(candidate));
      partial_files::Mark(file_.Get());
    } else if (errno != EEXIST) {
      errorNumber_ = errno;
      return false;
    }
  }
  if (!file_.Valid()) {
    errorNumber_ = EEXIST;
    return false;
  }
  return true;
}

const std::string& OutputTarget::WrittenName() const {
  return node_.empty() ? temporaryName_ : targetName_;
}

std::string OutputTarget::ErrorText() const {
  if (errorNumber_ == ENXIO && node_ == "a FIFO") return "no program reads from the FIFO";
  return SystemErrorText(errorNumber_);
}

// Loops over short writes and EINTR and returns the full size; a write of zero bytes counts as
// EIO.
int OutputTarget::WritePacket(void* opaque, uint8_t* buffer, int size) {
  auto* target = static_cast<OutputTarget*>(opaque);
  int written = 0;
  while (written < size) {
    const ssize_t done = ::write(target->file_.Get(), buffer + written, size - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      const int error = done < 0 ? errno : EIO;
      // The first error stays, so ErrorText tells what went wrong first.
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
  // Unmarked while the descriptor is still open, and only for a temporary file.
  if (file_.Valid() && !temporaryName_.empty()) partial_files::Unmark(file_.Get());
  if (const int error = file_.Close(); error != 0 && errorNumber_ == 0) errorNumber_ = error;
  // True only when no error was recorded at any point, including by earlier writes and seeks.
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

std::string OutputTarget::Finish(Ending ending, double writtenSeconds) {
  if (!node_.empty()) {
    // A node written in place is never renamed or removed; its name is returned only when it
    // closed well and the run did not fail.
    const bool written = Close() && ending != Ending::Failed;
    return written ? targetName_ : "";
  }
  if (temporaryName_.empty()) return "";
  const bool stoppedAndRemoved = ending == Ending::Stopped && rules_.stopped == StoppedFile::Remove;
  if (!Close() || ending == Ending::Failed || stoppedAndRemoved) {
    Remove();
    return "";
  }
  std::string name;
  if (ending == Ending::Finished && !rules_.neverReplace) {
    if (::rename(temporaryName_.c_str(), targetName_.c_str()) == 0) {
      ClearTemporaryName();
      name = targetName_;
    } else {
      errorNumber_ = errno;
    }
  } else if (ending == Ending::Stopped && rules_.stopped == StoppedFile::Mark) {
    stopped_parts::Mark(temporaryName_, rules_.sourceKey, targetName_);
    // For 754.3 seconds written the suffix is " (stopped at 12:34)", and numbers are added when
    // that name is taken.
    const std::string marked =
        FitFileName(targetName_, "", " (stopped at " + ClockText(writtenSeconds) + ")");
    name = NameWithoutReplacing(marked, true);
    // File systems made for other systems take no ":" in a name.
    std::string plain = marked;
    // Colons are replaced only after the folder part, so "12:34" becomes "12.34" and the folder
    // stays as given.
    std::replace(plain.begin() + static_cast<long>(FolderPart(plain).size()), plain.end(), ':',
                 '.');
    // Retried without colons only when the file system refused the name as invalid and the marked
    // name had a colon.
    if (name.empty() && errorNumber_ == EINVAL && plain != marked) {
      errorNumber_ = 0;
      name = NameWithoutReplacing(plain, true);
    }
  } else {
    // Taken, for a stopped run that may not replace: what was there stays.
    name = NameWithoutReplacing(targetName_, rules_.neverReplace);
  }
  // A temporary file left without a name is removed.
  if (name.empty()) {
    Remove();
  } else if (rules_.stopped != StoppedFile::Keep) {
    // Unless the rules keep stopped parts, earlier ones recorded for this source and target are
    // handed to RemoveEarlier along with the name just taken.
    stopped_parts::RemoveEarlier(rules_.sourceKey, targetName_, name);
  }
  return name;
}

std::string OutputTarget::NameWithoutReplacing(const std::string& wanted, bool numbered) {
  std::string name = wanted;
  int error = RenameWithoutReplacing(temporaryName_, name);
  // Tries NumberedName(wanted, 1), then 2, and so on while the name is taken and numbering is
  // allowed.
  for (long number = 1; error == EEXIST && numbered; ++number) {
    name = NumberedName(wanted, number);
    error = RenameWithoutReplacing(temporaryName_, name);
  }
  if (error != 0) {
    // EEXIST is not recorded, so a taken name without numbering returns empty with the error
    // number unchanged.
    if (error != EEXIST) errorNumber_ = error;
    return "";
  }
  ClearTemporaryName();
  return name;
}
