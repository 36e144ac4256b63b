/*
 * Opens a local file with O_NONBLOCK and wraps it in a custom byte stream whose read and seek
 * callbacks work on a heap-held Source. The stream goes to avformat_open_input with an empty
 * protocol whitelist. ReadPacket polls in short slices, so a silent pipe keeps waiting until data
 * comes, a real end is seen or an interrupt is asked for. Interrupts come from the caller's
 * question or from a process-wide counter that InterruptAll raises. The context reads through the
 * stream and the stream's callbacks reach the source, so they are released in that order.
 */
#include "media/LocalInput.h"

#include <fcntl.h>
#include <poll.h>

#include <atomic>
#include <cerrno>

namespace {

// The demuxer gets no protocol at all, so it cannot open what a file names
// (playlist entries, concatenated files, references): nested readers inherit it.
constexpr char kNoProtocols[] = "";
// Size of the first read buffer given to the byte stream; StreamFree frees whatever buffer the
// stream holds at the end.
constexpr int kStreamBufferBytes = 32768;
// How long one wait for data lasts before the interrupt question is asked again.
constexpr int kWaitSliceMs = 100;

}  // namespace

LocalInput::~LocalInput() { Close(); }

// Only the pointers move, so Source keeps its address and the opaque pointers held by the stream
// and the context stay valid.
LocalInput::LocalInput(LocalInput&& other) noexcept
    : source_(std::move(other.source_)),
      stream_(std::move(other.stream_)),
      context_(std::move(other.context_)),
      status_(other.status_) {}

LocalInput& LocalInput::operator=(LocalInput&& other) noexcept {
  if (this != &other) {
    // Releases this object's own input first, context before stream before source.
    Close();
    source_ = std::move(other.source_);
    stream_ = std::move(other.stream_);
    context_ = std::move(other.context_);
    status_ = other.status_;
  }
  return *this;
}

void LocalInput::StreamFree::operator()(AVIOContext* stream) const {
  // The library may have replaced the buffer it was given; it is freed with the stream.
  lavu.av_freep(&stream->buffer);
  lavf.avio_context_free(&stream);
}

namespace {

// Each Source records this value when opened; any later increment marks every input open at that
// moment as interrupted, while inputs opened afterwards start from the new value.
std::atomic<uint64_t> gInterruptGeneration{0};

}  // namespace

std::string NotARegularFile(const std::string& fileName) {
  struct stat status {};
  // A failed stat also gives empty, so that opening the file reports the system's own reason.
  if (::stat(fileName.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return "";
  if (S_ISFIFO(status.st_mode)) return "a FIFO";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  if (S_ISDIR(status.st_mode)) return "a folder";
  return "a device";
}

void LocalInput::InterruptAll() { ++gInterruptGeneration; }

bool LocalInput::Source::Interrupted() const {
  // True once InterruptAll has run since this input opened, or when the owner's question answers
  // yes.
  return gInterruptGeneration.load() != generation || (interrupt && interrupt());
}

int LocalInput::ReadPacket(void* opaque, uint8_t* buffer, int size) {
  auto* source = static_cast<Source*>(opaque);
  for (;;) {
    const ssize_t got = ::read(source->file.Get(), buffer, static_cast<size_t>(size));
    // Any data proves a writer has come, so a later zero-byte read is a real end.
    if (got > 0) {
      source->writerSeen = true;
      return static_cast<int>(got);
    }
    // Zero bytes from a non-pipe is its end; from a pipe no writer has reached yet it only means
    // one has not opened, so the loop waits.
    if (got == 0 && (!source->pipe || source->writerSeen)) return AVERROR_EOF;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return AVERROR(errno);
    // Checked only when the read has nothing to return, so data already there is always delivered
    // first.
    if (source->Interrupted()) return AVERROR_EXIT;
    pollfd wait{source->file.Get(), POLLIN, 0};
    // Waits at most kWaitSliceMs before asking about interrupts again; POLLHUP counts as a writer
    // having been there, so the next empty read ends the stream.
    if (::poll(&wait, 1, kWaitSliceMs) > 0 && (wait.revents & POLLHUP)) source->writerSeen = true;
  }
}

int64_t LocalInput::Seek(void* opaque, int64_t offset, int whence) {
  auto* source = static_cast<Source*>(opaque);
  // The library's size query is answered only for a regular file; ENOSYS tells it the size is
  // unknown.
  if (whence & AVSEEK_SIZE) {
    struct stat status {};
    if (!source->regular || ::fstat(source->file.Get(), &status) != 0) return AVERROR(ENOSYS);
    return status.st_size;
  }
  // AVSEEK_FORCE is a flag for the library, not a whence lseek accepts, so it is masked off.
  const off_t position = ::lseek(source->file.Get(), offset, whence & ~AVSEEK_FORCE);
  return position < 0 ? AVERROR(errno) : position;
}

// The library calls this during its own long operations; a nonzero result aborts them.
int LocalInput::InterruptCallback(void* opaque) {
  auto* source = static_cast<Source*>(opaque);
  return source->Interrupted() ? 1 : 0;
}

int LocalInput::Open(const std::string& fileName, const AVInputFormat* format) {
  return Open(fileName, format, nullptr, nullptr);
}

int LocalInput::Open(const std::string& fileName, const AVInputFormat* format,
                     AVFormatContext* prepared, AVDictionary** demuxerOptions,
                     Interrupt interrupt) {
  // Closing first means every early return below leaves nothing open.
  Close();
  // Takes ownership at once, so the caller's prepared context is freed on every failure before it
  // is handed to the library.
  InputContextPtr owned(prepared);
  // Never waits in the open itself: a pipe without a writer would hold it for good.
  auto source = std::make_unique<Source>();
  source->file.Reset(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!source->file.Valid()) return AVERROR(errno);
  struct stat status {};
  if (::fstat(source->file.Get(), &status) != 0) return AVERROR(errno);
  if (S_ISDIR(status.st_mode)) return AVERROR(EISDIR);
  source->regular = S_ISREG(status.st_mode);
  source->pipe = S_ISFIFO(status.st_mode);
  source->interrupt = std::move(interrupt);
  // An InterruptAll that ran before this point does not affect this input.
  source->generation = gInterruptGeneration.load();

  AVDictionary* rawOptions = nullptr;
  if (lavu.av_dict_set(&rawOptions, "protocol_whitelist", kNoProtocols, 0) < 0)
    return AVERROR(ENOMEM);
  DictionaryPtr formatOptions(rawOptions);
  // AV_DICT_DONT_OVERWRITE keeps the empty whitelist even when the caller's options name
  // protocol_whitelist.
  if (demuxerOptions != nullptr && *demuxerOptions != nullptr) {
    AVDictionary* merged = formatOptions.release();
    // The caller's options may not widen the protocols.
    lavu.av_dict_copy(&merged, *demuxerOptions, AV_DICT_DONT_OVERWRITE);
    formatOptions.reset(merged);
  }

  auto* buffer = static_cast<uint8_t*>(lavu.av_malloc(kStreamBufferBytes));
  // Until avio_alloc_context succeeds the buffer is ours to free; afterwards StreamFree frees it
  // with the stream.
  if (buffer == nullptr) return AVERROR(ENOMEM);
  AVIOContext* stream = lavf.avio_alloc_context(buffer, kStreamBufferBytes, 0, source.get(),
                                                ReadPacket, nullptr, Seek);
  if (stream == nullptr) {
    lavu.av_free(buffer);
    return AVERROR(ENOMEM);
  }
  stream_.reset(stream);
  // Pipes and devices are marked unseekable, so the library does not try to seek them.
  if (!source->regular) stream->seekable = 0;
  source_ = std::move(source);

  AVFormatContext* context = owned ? owned.release() : lavf.avformat_alloc_context();
  if (context == nullptr) {
    Close();
    return AVERROR(ENOMEM);
  }
  context->pb = stream;
  // AVFMT_FLAG_CUSTOM_IO keeps the library from closing pb, which stream_ owns.
  context->flags |= AVFMT_FLAG_CUSTOM_IO;
  context->interrupt_callback = {InterruptCallback, source_.get()};
  // On failure the library frees the context and nulls the pointer; the stream stays ours.
  AVDictionary* options = formatOptions.release();
  const int result = lavf.avformat_open_input(&context, fileName.c_str(), format, &options);
  formatOptions.reset(options);
  // The call leaves in `options` the entries no demuxer used; they replace the caller's
  // dictionary.
  if (demuxerOptions != nullptr) {
    lavu.av_dict_free(demuxerOptions);
    *demuxerOptions = formatOptions.release();
  }
  if (result < 0) {
    // The library has already freed the context; this releases the stream and the source.
    Close();
    return result;
  }
  context_.reset(context);
  status_ = status;
  return 0;
}

void LocalInput::Close() {
  context_.reset();
  // The stream is reset before the source because its callbacks point into the source.
  stream_.reset();
  source_.reset();
  status_ = {};
}
