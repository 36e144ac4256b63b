/*
 * Builds the open dialog's filters from fixed pairs of a description and a semicolon-separated
 * pattern list. OpenDialogFilterText joins the pairs into one text with "|" after each part, and
 * DialogNameFilters turns that text into the list QFileDialog takes.
 */
#include "app/OpenDialogFilter.h"

#include <array>

namespace {

struct FilterPair {
  std::string_view description;
  std::string_view patterns;
};

// The blanks after some semicolons and the blank missing before "(*.wma" are the texts
// as users know them.
constexpr std::array<FilterPair, 24> kFilterPairs{{
    {"All Supported Files",
     "*.avi;*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2;*.wma;*.wmv;*.asf;*.asx;*.mov; *.qt; "
     "*.m4v;*.3gp;*.3g2;*.mp3;*.mp2;*.ogg;*.aac;*.mp4;*.m4a;*.rm;*.rmvb;*.ram;*.ra;*.vob; "
     "*.dat;*.cda;*.dv; *.dif;*.wav; *.au; *.aiff;*.mjpg; *.mjpeg;*.ac3; *.gif; *.swf; *.flv"},
    {"3GPP Files (*.3gp)", "*.3gp"},
    {"3GPP2 Files (*.3g2)", "*.3g2"},
    {"AAC Files (*.aac)", "*.aac"},
    {"AC3 Files (*.ac3)", "*.ac3"},
    {"Audio CD Files (*.cda)", "*.cda"},
    {"AVI Files (*.avi)", "*.avi"},
    {"DV Video Files (*.dv, *.dif)", "*.dv;*.dif"},
    {"DVD VOB Files (*.vob)", "*.vob"},
    {"GIF Animated Files (*.gif)", "*.gif"},
    {"Macromedia Flash Files (*.flv, *.swf)", "*.flv; *.swf"},
    {"Monkey Audio Files (*.ape, *.cue)", "*.ape;*.cue"},
    {"MJpeg Video Files (*.mjpg, *.mjpeg)", "*.mjpg; *.mjpeg"},
    {"MP2 Files (*.mp2)", "*.mp2"},
    {"MP3 Files (*.mp3)", "*.mp3"},
    {"MPEG Files (*.mpeg, *.mpg, *.mpa, *.m1v, *.mv2)", "*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2"},
    {"MPEG-4 Files (*.mp4)", "*.mp4"},
    {"MPEG-4 Audio Files (*.m4a, *.mp4)", "*.m4a; *.mp4"},
    {"Ogg Vorbis Files (*.ogg)", "*.ogg"},
    {"RealMedia Files (*.rm, *.rmvb, *.ram, *.ra)", "*.rm; *.rmvb; *.ram; *.ra"},
    {"QuickTime Files (*.mov, *.qt, *.m4v)", "*.mov; *.qt; *.m4v"},
    {"VCD DAT Files (*.dat)", "*.dat"},
    {"WAV Files (*.wav, *.au, *.aiff)", "*.wav; *.au; *.aiff"},
    {"Windows Media Files(*.wma, *.wmv, *.asf, *.asx)", "*.wma;*.wmv;*.asf;*.asx"},
}};

}  // namespace

std::string OpenDialogFilterText() {
  std::string text;
  for (const FilterPair& pair : kFilterPairs) {
    // For example the pair {"AAC Files (*.aac)", "*.aac"} adds "AAC Files (*.aac)|*.aac|".
    text.append(pair.description).append("|");
    text.append(pair.patterns).append("|");
  }
  return text;
}

QStringList DialogNameFilters(std::string_view filterText) {
  // Every "|" starts a new part, empty ones included.
  const QStringList parts =
      QString::fromUtf8(filterText.data(), static_cast<qsizetype>(filterText.size())).split(u'|');
  QStringList filters;
  // The text's final "|" leaves an empty last part: 24 pairs give 49 parts, and the loop stops at
  // i = 48 because 49 < 49 fails, so that part and any unpaired description are skipped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // Worked case: "*.flv; *.swf" splits into "*.flv" and " *.swf", trimming gives "*.flv *.swf",
    // and the filter reads "Macromedia Flash Files (*.flv, *.swf) (*.flv *.swf)".
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    // QFileDialog reads the patterns from the last parenthesis of a filter.
    filters.append(parts[i] + " (" + patterns.join(u' ') + ")");
  }
  return filters;
}
