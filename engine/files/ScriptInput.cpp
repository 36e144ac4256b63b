#include "engine/files/ScriptInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "media/FileDescriptor.h"

namespace {

constexpr std::string_view kScriptExtension = ".avs";

// The script form, cut at the two paths.
constexpr std::string_view kPluginOpen = "LoadPlugin(\"";
constexpr std::string_view kPluginFile = "DirectShowSource.dll";
constexpr std::string_view kPluginClose = "\")\r\n";
constexpr std::string_view kSourceOpen = "DirectShowSource(\"";
constexpr std::string_view kSourceClose = "\", fps=25, convertfps=true)\r\n";

// Takes `literal` off the front of `text`; false, with `text` untouched, when it is not
// there.
bool Take(std::string_view& text, std::string_view literal) {
  if (!text.starts_with(literal)) return false;
  text.remove_prefix(literal.size());
  return true;
}

// Takes the characters up to the next double quote off the front of `text`; nothing
// when there is no quote.
std::optional<std::string_view> TakeUntilQuote(std::string_view& text) {
  const size_t quote = text.find('"');
  if (quote == std::string_view::npos) return std::nullopt;
  const std::string_view taken = text.substr(0, quote);
  text.remove_prefix(quote);
  return taken;
}

bool IsAbsolutePlain(std::string_view path) {
  const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
  return path.starts_with('/') && std::none_of(path.begin(), path.end(), control);
}

// The bytes of a regular file of at most kMaxScriptBytes, or nothing. Never waits for a
// writer: a FIFO or a device is refused before anything is read.
std::optional<std::string> ReadSmallFile(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // One byte past the bound tells a file that is too long.
  std::string bytes(kMaxScriptBytes + 1, '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  if (filled > kMaxScriptBytes) return std::nullopt;
  bytes.resize(filled);
  return bytes;
}

}  // namespace

bool IsScriptName(std::string_view fileName) {
  if (fileName.size() < kScriptExtension.size()) return false;
  const std::string_view tail = fileName.substr(fileName.size() - kScriptExtension.size());
  return std::equal(tail.begin(), tail.end(), kScriptExtension.begin(),
                    [](unsigned char a, unsigned char b) { return std::tolower(a) == b; });
}

std::optional<std::string> ParseScript(std::string_view bytes) {
  std::string_view rest = bytes;
  if (!Take(rest, kPluginOpen)) return std::nullopt;
  const std::optional<std::string_view> plugin = TakeUntilQuote(rest);
  if (!plugin || !plugin->ends_with(kPluginFile) || !Take(rest, kPluginClose)) {
    return std::nullopt;
  }
  const std::string_view folder = plugin->substr(0, plugin->size() - kPluginFile.size());
  if (!IsAbsolutePlain(folder) || !folder.ends_with('/')) return std::nullopt;

  if (!Take(rest, kSourceOpen)) return std::nullopt;
  const std::optional<std::string_view> media = TakeUntilQuote(rest);
  if (!media || !Take(rest, kSourceClose) || !rest.empty()) return std::nullopt;
  if (!IsAbsolutePlain(*media) || IsScriptName(*media)) return std::nullopt;
  return std::string(*media);
}

std::optional<std::string> ResolveScript(const std::string& scriptPath) {
  const std::optional<std::string> bytes = ReadSmallFile(scriptPath);
  if (!bytes) return std::nullopt;
  std::optional<std::string> media = ParseScript(*bytes);
  if (!media) return std::nullopt;
  // Follows links: what matters is what the reader would open.
  struct stat status {};
  if (::stat(media->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return media;
}
