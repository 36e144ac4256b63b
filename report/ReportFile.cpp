#include "report/ReportFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "report/ReportLine.h"

ReportFile::~ReportFile() {
  if (fd_ >= 0) ::close(fd_);
}

int ReportFile::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  // A reader opens the same file: its last byte says whether a line was left torn. A
  // line another process is writing at this moment looks torn too, so only a last line
  // that stays unfinished while the file keeps its size counts.
  const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader >= 0) {
    off_t size = -1;
    for (int look = 0; look < 5; ++look) {
      struct stat status {};
      char last = '\n';
      if (::fstat(reader, &status) != 0 || status.st_size == 0 ||
          ::pread(reader, &last, 1, status.st_size - 1) != 1 || last == '\n') {
        endTornLine_ = false;
        break;
      }
      endTornLine_ = status.st_size == size;
      if (endTornLine_) break;
      size = status.st_size;
      ::usleep(20000);
    }
    ::close(reader);
  }
  return 0;
}

int ReportFile::Append(const ReportRecord& record) {
  if (fd_ < 0) return EBADF;
  std::string line = ReportLine(record, PIPE_BUF - 1);
  if (endTornLine_) line.insert(line.begin(), '\n');
  ssize_t written = -1;
  do {
    written = ::write(fd_, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return errno;
  endTornLine_ = false;
  return static_cast<size_t>(written) == line.size() ? 0 : EIO;
}
