#include "app/dialogs/OpenDialogFilter.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <algorithm>
#include <array>

namespace {

struct FilterPair {
  std::string_view description;
  std::string_view patterns;
};

// The blanks after some semicolons and the blank missing before "(*.wma" are the texts
// as users know them. The supported files end with the containers of later years, which
// the media libraries read as well.
constexpr std::array<FilterPair, 25> kFilterPairs{{
    {"All Supported Files",
     "*.avi;*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2;*.wma;*.wmv;*.asf;*.asx;*.mov; *.qt; "
     "*.m4v;*.3gp;*.3g2;*.mp3;*.mp2;*.ogg;*.aac;*.mp4;*.m4a;*.rm;*.rmvb;*.ram;*.ra;*.vob; "
     "*.dat;*.cda;*.dv; *.dif;*.wav; *.au; *.aiff;*.mjpg; *.mjpeg;*.ac3; *.gif; *.swf; *.flv;"
     "*.mkv;*.mka;*.webm;*.ts;*.m2ts;*.mts;*.m2v;*.ogv;*.oga;*.opus;*.flac;*.f4v;*.3gpp;"
     "*.aif;*.caf;*.wv;*.mxf"},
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
    {"All Files (*)", "*"},
}};

}  // namespace

std::string OpenDialogFilterText() {
  std::string text;
  for (const FilterPair& pair : kFilterPairs) {
    text.append(pair.description).append("|");
    text.append(pair.patterns).append("|");
  }
  return text;
}

std::vector<std::string> SupportedExtensions() {
  std::vector<std::string> extensions;
  const std::string_view patterns = kFilterPairs[0].patterns;
  size_t start = 0;
  while (start < patterns.size()) {
    const size_t end = std::min(patterns.find(';', start), patterns.size());
    std::string_view pattern = patterns.substr(start, end - start);
    while (pattern.starts_with(' ')) pattern.remove_prefix(1);
    if (pattern.starts_with("*.")) extensions.emplace_back(pattern.substr(1));
    start = end + 1;
  }
  return extensions;
}

QStringList DialogNameFilters(std::string_view filterText) {
  const QStringList parts =
      QString::fromUtf8(filterText.data(), static_cast<qsizetype>(filterText.size())).split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    // QFileDialog reads the patterns from the last parenthesis of a filter.
    filters.append(parts[i] + " (" + patterns.join(u' ') + ")");
  }
  return filters;
}

void PrepareOpenDialog(QFileDialog& dialog) {
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(DialogNameFilters(OpenDialogFilterText()));
  // The descriptions name their patterns already.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // Qt's own dialog (the desktop's has no such model) refuses a typed name its filter
  // hides; greyed, the file is still there to be named.
  if (auto* files = dialog.findChild<QFileSystemModel*>()) files->setNameFilterDisables(true);
}
