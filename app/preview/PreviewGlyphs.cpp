/*
 * Paints each preview glyph with antialiasing onto a transparent 16-pixel square and wraps it as
 * an icon, and maps the speaker resource names to glyphs. Every shape uses one dark ink, except
 * the red mute cross and the white lens of the snapshot camera. The three speaker glyphs share one
 * body and differ only in their number of sound arcs.
 */
#include "app/preview/PreviewGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <utility>

namespace {

constexpr int kSize = 16;
const QColor kInk(40, 40, 40);

void DrawSpeaker(QPainter& p, int waves) {
  QPainterPath body;
  body.moveTo(2, 6);
  body.lineTo(5, 6);
  body.lineTo(9, 2);
  body.lineTo(9, 14);
  body.lineTo(5, 10);
  body.lineTo(2, 10);
  body.closeSubpath();
  p.fillPath(body, kInk);
  p.setPen(QPen(kInk, 1.2));
  for (int wave = 1; wave <= waves; ++wave) {
    const int r = 2 + wave * 2;
    // Each wave's radius grows by 2 (4, 6, 8), centred at (9, 8) on the speaker's mouth. Angles
    // are in sixteenths of a degree, so the span from -50° to +50° opens to the right.
    p.drawArc(QRect(9 - r, 8 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
  }
}

void Draw(QPainter& p, PreviewGlyph glyph) {
  switch (glyph) {
    case PreviewGlyph::Play: {
      QPainterPath triangle;
      triangle.moveTo(4, 2);
      triangle.lineTo(13, 8);
      triangle.lineTo(4, 14);
      triangle.closeSubpath();
      p.fillPath(triangle, kInk);
      break;
    }
    case PreviewGlyph::Pause:
      p.fillRect(QRect(4, 3, 3, 10), kInk);
      p.fillRect(QRect(9, 3, 3, 10), kInk);
      break;
    case PreviewGlyph::Stop:
      p.fillRect(QRect(4, 4, 8, 8), kInk);
      break;
    case PreviewGlyph::SpeakerMute:
      // Mute draws no waves; the cross stands where they would be.
      DrawSpeaker(p, 0);
      p.setPen(QPen(QColor(190, 30, 30), 1.5));
      p.drawLine(11, 5, 15, 11);
      p.drawLine(15, 5, 11, 11);
      break;
    case PreviewGlyph::SpeakerHalf:
      DrawSpeaker(p, 1);
      break;
    case PreviewGlyph::SpeakerFull:
      DrawSpeaker(p, 3);
      break;
    case PreviewGlyph::Snapshot:
      p.fillRect(QRect(1, 5, 14, 9), kInk);
      p.fillRect(QRect(5, 3, 6, 2), kInk);
      // The lens is filled white over the dark body, with no outline.
      p.setBrush(Qt::white);
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPoint(8, 9), 3, 3);
      break;
  }
}

}  // namespace

QIcon PreviewGlyphIcon(PreviewGlyph glyph) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Draw(painter, glyph);
  return QIcon(pixmap);
}

std::optional<PreviewGlyph> SpeakerGlyphNamed(std::string_view name) {
  constexpr std::pair<std::string_view, PreviewGlyph> kNamed[] = {
      {"spkmute", PreviewGlyph::SpeakerMute},
      {"spkhalf", PreviewGlyph::SpeakerHalf},
      {"spkfull", PreviewGlyph::SpeakerFull},
  };
  for (const auto& [glyphName, glyph] : kNamed) {
    if (glyphName == name) return glyph;
  }
  // Any other name gives no glyph.
  return std::nullopt;
}
