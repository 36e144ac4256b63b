#pragma once
// The open dialog's filter: pairs of a description and its pattern list.

#include <QStringList>
#include <string>
#include <string_view>

// Every description and pattern list followed by "|", the whole text ending in "|".
std::string OpenDialogFilterText();

// `filterText` in the form of QFileDialog::setNameFilters: one "description (patterns)"
// per pair, the patterns separated by blanks. A last description with no "|" after it
// is left out.
QStringList DialogNameFilters(std::string_view filterText);
