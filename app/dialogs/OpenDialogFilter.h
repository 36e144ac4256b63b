#pragma once
// The open dialog's filter: pairs of a description and its pattern list.

#include <QStringList>

class QFileDialog;
#include <string>
#include <string_view>
#include <vector>

// Every description and pattern list followed by "|", the whole text ending in "|".
std::string OpenDialogFilterText();

// The extensions of "All Supported Files", with their dot (".avi"), in its order: the
// files a folder given to the adding contributes.
std::vector<std::string> SupportedExtensions();

// `filterText` in the form of QFileDialog::setNameFilters: one "description (patterns)"
// per pair, the patterns separated by blanks. A last description with no "|" after it
// is left out.
QStringList DialogNameFilters(std::string_view filterText);

// Makes `dialog` the Add File dialog: several existing files, the filters above with
// their details hidden, and files the chosen filter does not match greyed rather than
// gone, so that a name typed for one of them still opens (DesktopDialogs adds it).
void PrepareOpenDialog(QFileDialog& dialog);
