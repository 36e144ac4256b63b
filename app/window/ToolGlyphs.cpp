/*
 * Gives each Glyph the current desktop theme's icon where the theme has one, else a drawing made
 * here on a transparent, antialiased 32-pixel pixmap. kGlyphSources pairs each glyph with an
 * optional theme name and a draw function. ToolGlyph scans that table, tries the theme name first
 * and falls back to Drawn. Glyphs whose theme name is null are always drawn here.
 */
#include "app/window/ToolGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace {

// Every coordinate in the draw functions below lies in this 32-by-32 grid.
constexpr int kSize = 32;  // drawn large; Qt scales down for smaller buttons

// Drawn removes the pen before calling a draw function, so shapes are filled by the brush alone
// unless the function sets a pen itself, as DrawCross and DrawFolder do.
void DrawPlus(QPainter& p) {
  p.setBrush(QColor(0x2e, 0x8b, 0x3a));
  p.drawRect(13, 5, 6, 22);
  p.drawRect(5, 13, 22, 6);
}

void DrawMinus(QPainter& p) {
  p.setBrush(QColor(0xc0, 0x39, 0x2b));
  p.drawRect(5, 13, 22, 6);
}

void DrawCross(QPainter& p) {
  // The cross is stroked rather than filled: two diagonals drawn with a 6-wide, round-capped pen.
  p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(8, 8, 24, 24);
  p.drawLine(24, 8, 8, 24);
}

void DrawSquare(QPainter& p) {
  p.setBrush(QColor(0xa0, 0x20, 0x20));
  p.drawRoundedRect(7, 7, 18, 18, 2, 2);
}

// A "play" triangle filling `box`, pointing right.
void FillPlay(QPainter& p, const QRectF& box, const QColor& color) {
  // fillPath fills with `color` alone, so the painter's pen and brush stay as they were.
  QPainterPath path;
  path.moveTo(box.topLeft());
  path.lineTo(box.right(), box.center().y());
  path.lineTo(box.bottomLeft());
  path.closeSubpath();
  p.fillPath(path, color);
}

void DrawTriangle(QPainter& p) { FillPlay(p, QRectF(9, 5, 18, 22), QColor(0x2e, 0x8b, 0x3a)); }

void DrawFolder(QPainter& p) {
  p.setPen(QColor(0x9a, 0x7b, 0x1c));
  p.setBrush(QColor(0xf2, 0xc9, 0x4c));
  p.drawRect(3, 8, 11, 4);
  p.drawRect(3, 11, 26, 16);
}

// DrawFolder leaves its outline pen set, so it is removed here; otherwise the plus would be
// outlined too.
void DrawFolderPlus(QPainter& p) {
  DrawFolder(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2e, 0x8b, 0x3a));
  p.drawRect(18, 14, 4, 12);
  p.drawRect(14, 18, 12, 4);
}

void DrawProgram(QPainter& p) {
  p.setBrush(QColor(0x1f, 0x5f, 0xa8));
  p.drawRoundedRect(1, 4, 30, 24, 4, 4);
  p.setBrush(Qt::white);
  // Small white rectangles sit along the top and bottom edges at x = 4, 10, 16, 22 and 28.
  for (int x = 4; x < 30; x += 6) {
    p.drawRect(x, 6, 3, 2);
    p.drawRect(x, 24, 3, 2);
  }
  FillPlay(p, QRectF(12, 10, 10, 12), QColor(0xf2, 0x8c, 0x28));
}

struct GlyphSource {
  Glyph glyph;
  const char* themeName;  // freedesktop icon naming; null: always ours
  void (*draw)(QPainter&);
};

// Each Glyph enumerator has exactly one entry; a glyph missing from this table would make
// ToolGlyph return an empty icon.
constexpr std::array<GlyphSource, 8> kGlyphSources{{
    {Glyph::AddFile, "list-add", DrawPlus},
    {Glyph::AddFolder, nullptr, DrawFolderPlus},
    {Glyph::RemoveFile, "list-remove", DrawMinus},
    {Glyph::ClearAll, "edit-clear", DrawCross},
    {Glyph::Stop, "media-playback-stop", DrawSquare},
    {Glyph::Start, "media-playback-start", DrawTriangle},
    {Glyph::Folder, "folder-open", DrawFolder},
    {Glyph::Program, nullptr, DrawProgram},
}};

QIcon Drawn(void (*draw)(QPainter&)) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  draw(painter);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon ToolGlyph(Glyph glyph) {
  for (const GlyphSource& source : kGlyphSources) {
    if (source.glyph != glyph) continue;
    // A theme name is used only if the current theme actually has that icon.
    if (source.themeName != nullptr && QIcon::hasThemeIcon(source.themeName))
      return QIcon::fromTheme(source.themeName);
    return Drawn(source.draw);
  }
  return {};
}
