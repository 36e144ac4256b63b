#pragma once
// Where an output file's bytes go. For a regular file, or a name not taken yet, they are
// written to a temporary file in the target's folder, which takes a name only when the
// run is over: an existing file is replaced only by a run that ended well, and a failed
// run leaves every file as it was. A device, FIFO or socket named as the target is no
// file to replace: it is written in place, as a stream the muxer cannot seek in. The
// engine writes the bytes itself, so a name is always a local file (never a protocol)
// and a failed write keeps the system's reason.

#include <memory>
#include <string>

#include "engine/base/StoppedFile.h"
#include "media/FileDescriptor.h"
#include "media/MediaPtr.h"

// How the file may be named at its end; the options give them.
struct OutputRules {
  // Nothing is ever replaced: where the name is taken by anything (a file, a link, a
  // dangling link, a device) the file takes the first free name of the form base "-" N
  // extension.
  bool neverReplace = false;
  // Where it is not Keep, a file kept at the end replaces the marked parts of earlier
  // stopped runs of the same source to the same target (see StoppedParts.h).
  StoppedFile stopped = StoppedFile::Keep;
  std::string sourceKey;  // the source's, as StoppedParts keys it; empty for none
};

class OutputTarget {
 public:
  enum class Ending {
    Failed,    // the temporary file is removed
    Stopped,   // as OutputRules::stopped says; a marked file never replaces anything
    Finished,  // replaces the target, unless it must never replace
  };

  OutputTarget() = default;
  // Removes a temporary file that never got a name.
  ~OutputTarget();
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  // Opens what the bytes go to: the device, FIFO or socket `targetName` names, unless it
  // may never be replaced, or else a new temporary file in the same folder. Refuses a
  // name longer than its folder takes and a folder. False with the reason in
  // ErrorNumber() and ErrorText().
  bool Create(const std::string& targetName, const OutputRules& rules);
  // The byte stream for the muxer, owned here; null before Create. It cannot seek where
  // the target is written in place.
  AVIOContext* Io() const { return stream_.get(); }
  // The name the bytes are written under: the temporary file's, or the target's.
  const std::string& WrittenName() const;
  // What the target is when it is written in place ("a FIFO", "a character device");
  // empty otherwise.
  const std::string& Node() const { return node_; }
  // The first error the system reported for this file (an errno value); 0 while none.
  int ErrorNumber() const { return errorNumber_; }
  // The reason for that error, as the user reads it.
  std::string ErrorText() const;
  // Writes what is buffered and closes the file. False when the system reported an
  // error for any write, or for the close (see ErrorNumber()).
  bool Close();
  // Closes the file if open, then removes it or gives it its name (see Ending and
  // OutputRules); `writtenSeconds` is the length written, which a marked file's name
  // tells. A file written in place stays where it is. Returns the name the file now
  // has, or "" when it was removed.
  std::string Finish(Ending ending, double writtenSeconds);

 private:
  struct StreamFree {
    void operator()(AVIOContext* stream) const;
  };
  static int WritePacket(void* opaque, uint8_t* buffer, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
  bool OpenInPlace(const std::string& targetName);
  bool CreateTemporary(const std::string& targetName);
  // Gives the temporary file `wanted`, or where `numbered` the first free numbered name
  // of it, never replacing anything. The name it got, or "" (with the system's error
  // unless the name was taken) when it could not.
  std::string NameWithoutReplacing(const std::string& name, bool numbered);
  void Remove();
  // The temporary file's name, kept in the process's list of them while it has it.
  void SetTemporaryName(std::string name);
  void ClearTemporaryName();

  std::string targetName_;
  OutputRules rules_;
  std::string temporaryName_;
  std::string node_;
  int partialSlot_ = -1;
  FileDescriptor file_;
  std::unique_ptr<AVIOContext, StreamFree> stream_;
  int errorNumber_ = 0;
};

// The system's text for an errno value ("No space left on device").
std::string SystemErrorText(int errorNumber);
