#pragma once
// The glyphs of the tool-bar and folder buttons, the desktop icon theme's or our own
// drawings where the theme has none, and the program's icon.

#include <QIcon>

enum class Glyph { AddFile, AddFolder, RemoveFile, ClearAll, Stop, Start, Folder, Program };

QIcon ToolGlyph(Glyph glyph);
