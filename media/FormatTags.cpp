#include "media/FormatTags.h"

#include <array>
#include <charconv>
#include <cstring>
#include <span>
#include <string_view>

namespace {

// Tag names in order of preference; unused places stay null.
using Keys = std::array<const char*, 2>;

struct TextTag {
  std::span<char> (*block)(TFormatInfo&);
  Keys keys;  // the first present one wins
};

struct NumberTag {
  int32_t TFormatInfo::*field;
  Keys keys;
};

// Containers name the same thing differently; "author" is the older name of "artist".
const TextTag kTextTags[] = {
    {[](TFormatInfo& i) { return std::span<char>(i.Title); }, {"title"}},
    {[](TFormatInfo& i) { return std::span<char>(i.Author); }, {"artist", "author"}},
    {[](TFormatInfo& i) { return std::span<char>(i.Copyright); }, {"copyright"}},
    {[](TFormatInfo& i) { return std::span<char>(i.Comment); }, {"comment"}},
    {[](TFormatInfo& i) { return std::span<char>(i.Album); }, {"album"}},
    {[](TFormatInfo& i) { return std::span<char>(i.Genre); }, {"genre"}},
};

// Dates such as "2009-05-01" and tracks such as "3/12" give their leading number.
const NumberTag kNumberTags[] = {
    {&TFormatInfo::Year, {"year", "date"}},
    {&TFormatInfo::Track, {"track"}},
};

const char* FindTag(const AVDictionary* tags, Keys keys) {
  for (const char* key : keys) {
    if (key == nullptr) break;
    if (const AVDictionaryEntry* entry = lavu.av_dict_get(tags, key, nullptr, 0)) {
      return entry->value;
    }
  }
  return nullptr;
}

// Copies as much of `text` as fits with its terminating zero, never splitting a UTF-8
// sequence.
void CopyCut(std::string_view text, std::span<char> block) {
  std::size_t size = text.size();
  if (size >= block.size()) {
    size = block.size() - 1;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  }
  std::memcpy(block.data(), text.data(), size);
  std::memset(block.data() + size, 0, block.size() - size);
}

int32_t LeadingNumber(std::string_view text) {
  int32_t value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return 0;
  return value;
}

}  // namespace

void FillFormatTags(const AVDictionary* tags, TFormatInfo& info) {
  for (const TextTag& tag : kTextTags) {
    const char* value = FindTag(tags, tag.keys);
    CopyCut(value != nullptr ? value : "", tag.block(info));
  }
  for (const NumberTag& tag : kNumberTags) {
    const char* value = FindTag(tags, tag.keys);
    info.*tag.field = value != nullptr ? LeadingNumber(value) : 0;
  }
  int64_t created = 0;
  const char* creation = FindTag(tags, {"creation_time", nullptr});
  if (creation == nullptr || lavu.av_parse_time(&created, creation, 0) < 0) created = 0;
  info.Timestamp = created;
}
