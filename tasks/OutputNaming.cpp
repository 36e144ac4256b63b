/*
 * Maps an input path to its output folder and its plain output name from the conversion settings.
 * PathBelow decides, through RelativeBelow, whether an input lies under KeepTreeRoot, so that its
 * subfolders can be recreated below the output folder.
 */
#include "tasks/OutputNaming.h"

#include <filesystem>

#include "base/FileNames.h"
#include "base/Text.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> RelativeBelow(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  // An empty result means no relative path exists, for example across different roots. A leading
  // ".." means the path lies outside root.
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  if (relative == ".") return std::nullopt;  // the root itself holds no file below it
  return relative.string();
}

}  // namespace

std::optional<std::string> PathBelow(const std::string& path, const std::string& root) {
  std::error_code error;
  const fs::path absolutePath = fs::absolute(path, error).lexically_normal();
  const fs::path absoluteRoot = fs::absolute(root, error).lexically_normal();
  if (auto below = RelativeBelow(absolutePath, absoluteRoot)) return below;
  // The same folders reached through links.
  const fs::path realPath = fs::weakly_canonical(absolutePath, error);
  if (error) return std::nullopt;
  const fs::path realRoot = fs::weakly_canonical(absoluteRoot, error);
  if (error) return std::nullopt;
  return RelativeBelow(realPath, realRoot);
}

std::optional<std::string> OutputFolderFor(const ConversionSettings& settings,
                                           const std::string& input) {
  std::string folder = settings.SaveNextToSource ? FolderPart(input) : settings.OutputFolder;
  // The trailing slash lets file names and subfolders be appended directly.
  if (!folder.ends_with('/')) folder += '/';
  if (settings.SaveNextToSource || settings.KeepTreeRoot.empty()) return folder;
  const std::optional<std::string> below = PathBelow(input, settings.KeepTreeRoot);
  if (!below) return std::nullopt;
  const std::string subFolders = FolderPart(*below);
  // A folder part of "./" means the input lies right in the root, so no subfolder is added.
  return subFolders == "./" ? folder : folder + subFolders;
}

std::optional<std::string> PlainOutputPath(const ConversionSettings& settings,
                                           const std::string& input) {
  const std::optional<std::string> folder = OutputFolderFor(settings, input);
  if (!folder) return std::nullopt;
  return ReplaceExtension(*folder + FileNamePart(input), TargetExtension(settings));
}

std::string TargetExtension(const ConversionSettings& settings) {
  return "." + AsciiLower(settings.model.OutputLabel);
}
