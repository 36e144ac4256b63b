#include "app/core/OutputFolderCheck.h"

#include <filesystem>

std::string TrimmedFolder(const std::string& folderText) {
  const size_t first = folderText.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return folderText.substr(first, folderText.find_last_not_of(' ') - first + 1);
}

std::optional<std::string> OutputFolderProblem(const std::string& folderText) {
  if (folderText.empty()) return "Please select an output folder!";
  std::error_code error;
  const std::string folder = TrimmedFolder(folderText);
  if (!folder.empty() && std::filesystem::is_directory(folder, error)) return std::nullopt;
  // The text as shown, then line feed and carriage return, in this order.
  return "The output folder \"" + folderText + "\"\n\rdoes not exist or has been deleted!\n\r" +
         "Please choose a new output folder.";
}
