/*
 * Walks the file's metadata and that of its streams, chapters and programs. Each dictionary is
 * first scanned, and only when some value changes under ValidUtf8 with the kMaxTagBytes limit is
 * it rebuilt entry by entry and swapped in.
 */
#include "engine/files/OutputTags.h"

#include <string>

#include "base/Utf8Text.h"
#include "engine/Engine.h"
#include "media/UtilLibrary.h"

namespace {

std::string Fitted(const char* value) { return ValidUtf8(value, kMaxTagBytes); }

bool AllFit(const AVDictionary* tags) {
  const AVDictionaryEntry* entry = nullptr;
  // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, walking the dictionary in order.
  while ((entry = lavu.av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
    if (Fitted(entry->value) != entry->value) return false;
  }
  return true;
}

// Rebuilt rather than changed in place: replacing a value moves entries around.
void Fit(AVDictionary** tags) {
  if (AllFit(*tags)) return;
  AVDictionary* fitted = nullptr;
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = lavu.av_dict_get(*tags, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
    const int result =
        lavu.av_dict_set(&fitted, entry->key, Fitted(entry->value).c_str(), AV_DICT_MULTIKEY);
    if (result < 0) {
      lavu.av_dict_free(&fitted);
      // The half-built copy is freed and the original dictionary left in place before the throw.
      throw FFMpegException("av_dict_set fail: " + MediaErrorText(result));
    }
  }
  lavu.av_dict_free(tags);
  *tags = fitted;
}

}  // namespace

void FitOutputTags(AVFormatContext& output) {
  Fit(&output.metadata);
  for (unsigned k = 0; k < output.nb_streams; ++k) Fit(&output.streams[k]->metadata);
  for (unsigned k = 0; k < output.nb_chapters; ++k) Fit(&output.chapters[k]->metadata);
  for (unsigned k = 0; k < output.nb_programs; ++k) Fit(&output.programs[k]->metadata);
}
