#pragma once
// A media file opened for reading so that the libraries read that one local file and
// nothing else: no network or other protocols, and no further files named inside it
// (playlists, concatenation scripts, external references). A crafted file cannot make
// the program reach out. The bytes are read by this object itself, so that a read that
// waits (a pipe whose writer is silent) ends when the owner asks it to.

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "media/FileDescriptor.h"
#include "media/MediaPtr.h"

// Why `fileName` is not a regular file to convert ("a FIFO", "a device", "a socket",
// "a folder"), or empty for a regular file (links followed) or one the system cannot
// tell of (opening it says why).
std::string NotARegularFile(const std::string& fileName);

class LocalInput {
 public:
  // Asked while a read waits for data; true ends the read (and the libraries' call)
  // with AVERROR_EXIT. May be called on the thread that reads.
  using Interrupt = std::function<bool()>;

  LocalInput() = default;
  ~LocalInput();
  LocalInput(const LocalInput&) = delete;
  LocalInput& operator=(const LocalInput&) = delete;
  LocalInput(LocalInput&& other) noexcept;
  LocalInput& operator=(LocalInput&& other) noexcept;

  // Closes what was open, then opens the local file `fileName` (a path, never a URL),
  // with `format` forced when not null. Returns 0, or the libraries' negative error
  // code with nothing open.
  int Open(const std::string& fileName, const AVInputFormat* format);
  // The same with a context the caller prepared (forced codecs, options; taken over and
  // freed on failure), further demuxer options (left holding the unused ones) and the
  // question that ends a waiting read.
  int Open(const std::string& fileName, const AVInputFormat* format, AVFormatContext* prepared,
           AVDictionary** demuxerOptions, Interrupt interrupt = nullptr);
  void Close();

  // Ends the reads that wait now and any later read of the inputs open now, in every
  // object of the process (a Ctrl-C, a Stop of everything); inputs opened afterwards
  // read as usual. Any thread, and a signal handler's thread.
  static void InterruptAll();

  // The open file's context, or null.
  AVFormatContext* Context() const { return context_.get(); }
  // What the system says of the open file (device and inode tell it apart from others).
  const struct stat& Status() const { return status_; }

 private:
  // The state the byte stream's callbacks reach; it stays at one address.
  struct Source {
    FileDescriptor file;
    Interrupt interrupt;
    bool regular = false;
    // A pipe reads "nothing" until its first writer comes; its end is real only after.
    bool pipe = false;
    bool writerSeen = false;
    uint64_t generation = 0;  // of InterruptAll when the file was opened
    bool Interrupted() const;
  };
  struct StreamFree {
    void operator()(AVIOContext* stream) const;
  };
  static int ReadPacket(void* opaque, uint8_t* buffer, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
  static int InterruptCallback(void* opaque);

  std::unique_ptr<Source> source_;
  // Declared after the source it reads and before the context that reads from it.
  std::unique_ptr<AVIOContext, StreamFree> stream_;
  InputContextPtr context_;
  struct stat status_ {};
};
