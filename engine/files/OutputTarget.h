#pragma once
// Where an output file's bytes go. They are written to a temporary file in the target's
// folder, which takes a name only when the run is over: an existing file is replaced
// only by a run that ended well, and a failed run leaves every file as it was. The
// engine writes the bytes itself, so a name is always a local file (never a protocol)
// and a failed write keeps the system's reason.

#include <memory>
#include <string>

#include "media/FileDescriptor.h"
#include "media/MediaPtr.h"

class OutputTarget {
 public:
  enum class Ending {
    Failed,    // the temporary file is removed
    Stopped,   // named as the target only where that name is free
    Finished,  // replaces the target, unless it must never replace
  };

  OutputTarget() = default;
  // Removes a temporary file that never got a name.
  ~OutputTarget();
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  // Creates the temporary file for `targetName` in the same folder. False with the
  // system's error number in ErrorNumber().
  bool Create(const std::string& targetName);
  // The byte stream for the muxer, owned here; null before Create.
  AVIOContext* Io() const { return stream_.get(); }
  const std::string& TemporaryName() const { return temporaryName_; }
  // The first error the system reported for this file (an errno value); 0 while none.
  int ErrorNumber() const { return errorNumber_; }
  // Writes what is buffered and closes the file. False when the system reported an
  // error for any write, or for the close (see ErrorNumber()).
  bool Close();
  // Closes the file if open, then removes it or gives it its name (see Ending). Where
  // the target's name is taken by anything (a file, a link, a dangling link) and the
  // file may not replace it, `neverReplace` gives it the first free name of the form
  // base "-" N extension instead, and without it a stopped run's file is removed.
  // Returns the name the file now has, or "" when it was removed.
  std::string Finish(Ending ending, bool neverReplace);

 private:
  struct StreamFree {
    void operator()(AVIOContext* stream) const;
  };
  static int WritePacket(void* opaque, uint8_t* buffer, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
  void Remove();
  // The temporary file's name, kept in the process's list of them while it has it.
  void SetTemporaryName(std::string name);
  void ClearTemporaryName();

  std::string targetName_;
  std::string temporaryName_;
  int partialSlot_ = -1;
  FileDescriptor file_;
  std::unique_ptr<AVIOContext, StreamFree> stream_;
  int errorNumber_ = 0;
};

// The system's text for an errno value ("No space left on device").
std::string SystemErrorText(int errorNumber);
