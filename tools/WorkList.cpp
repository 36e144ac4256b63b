/*
 * Turns command-line text into work: ParseShard reads a "K/N" argument, ReadWholeFile loads a list
 * file or standard input, ListPaths splits its text into paths, and ShareOf picks this process's
 * part of them.
 */
#include "tools/WorkList.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace {

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume all of the text, so "3x", " 3" and "+3" are refused; a minus sign
  // parses and is left for ParseShard to refuse.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Shard> ParseShard(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::optional<int> index = WholeNumber(std::string_view(text).substr(0, slash));
  const std::optional<int> count = WholeNumber(std::string_view(text).substr(slash + 1));
  if (!index || !count || *count < 1 || *index < 0 || *index >= *count) return std::nullopt;
  return Shard{*index, *count};
}

std::vector<std::string> ListPaths(const std::string& text, bool nulSeparated) {
  const char separator = nulSeparated ? '\0' : '\n';
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) paths.push_back(text.substr(start, end - start));
    // Steps past the separator; two separators in a row leave an empty field, which the check
    // above passes over.
    start = end + 1;
  }
  return paths;
}

int ReadWholeFile(const std::string& path, std::string& text) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int result = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // On a read error the text read before it stays appended in `text`.
    if (got < 0) result = errno;
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  if (!standardInput) ::close(fd);
  return result;
}

std::vector<std::string> ShareOf(std::vector<std::string> paths, Shard shard) {
  // std::string orders by unsigned bytes, whatever the locale.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  std::vector<std::string> share;
  // With seven paths and shard 1/3 this takes indices 1 and 4; an index past the end gives an
  // empty share.
  for (size_t i = static_cast<size_t>(shard.index); i < paths.size();
       i += static_cast<size_t>(shard.count))
    share.push_back(std::move(paths[i]));
  return share;
}
