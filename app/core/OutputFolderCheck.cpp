/*
 * Judges the output folder text for Start and the snapshot, makes a missing folder on request, and
 * builds the texts the user is shown. The text is used as given, with no trimming beyond closing
 * slashes in SameFolderText.
 */
#include "app/core/OutputFolderCheck.h"

#include <filesystem>

namespace fs = std::filesystem;

std::optional<std::string> OutputFolderProblem(const std::string& folderText) {
  if (folderText.empty()) return "Please select an output folder!";
  std::error_code error;
  // An error counts as not a folder and yields the message.
  if (fs::is_directory(folderText, error)) return std::nullopt;
  // The text as shown, then line feed and carriage return, in this order.
  return "The output folder \"" + folderText + "\"\n\rdoes not exist or has been deleted!\n\r" +
         "Please choose a new output folder.";
}

OutputFolderState CheckOutputFolder(const std::string& folderText) {
  if (folderText.empty()) return OutputFolderState::Empty;
  std::error_code error;
  const fs::file_status status = fs::status(folderText, error);
  // status follows links, so a link to a folder is Usable.
  if (fs::is_directory(status)) return OutputFolderState::Usable;
  // A dangling link or a folder that cannot be looked into is not for making.
  if (status.type() == fs::file_type::not_found && !fs::is_symlink(fs::symlink_status(folderText)))
    return OutputFolderState::Missing;
  return OutputFolderState::NotAFolder;
}

bool SameFolderText(const std::string& a, const std::string& b) {
  const auto trimmed = [](std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  // Closing slashes are trimmed but a lone "/" is kept, so "out/" matches "out"; an empty `a`
  // never matches, not even an empty `b`.
  return !a.empty() && trimmed(a) == trimmed(b);
}

std::string CreateFolderQuestion(const std::string& folderText) {
  return "The output folder \"" + folderText + "\" does not exist.\nCreate it, or choose another?";
}

std::string CreateOutputFolder(const std::string& folderText) {
  std::error_code error;
  fs::create_directories(folderText, error);
  // create_directories reports no error for a folder that already exists, so is_directory decides
  // success.
  if (!error && fs::is_directory(folderText, error)) return {};
  return "The output folder \"" + folderText + "\" could not be created: " + error.message() + ".";
}
