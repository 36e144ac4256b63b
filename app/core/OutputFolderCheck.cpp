#include "app/core/OutputFolderCheck.h"

#include <filesystem>

std::optional<std::string> OutputFolderProblem(const std::string& folderText) {
  if (folderText.empty()) return "Please select an output folder!";
  std::error_code error;
  if (std::filesystem::is_directory(folderText, error)) return std::nullopt;
  // The text as shown, then line feed and carriage return, in this order.
  return "The output folder \"" + folderText + "\"\n\rdoes not exist or has been deleted!\n\r" +
         "Please choose a new output folder.";
}
