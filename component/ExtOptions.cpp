/*
 * Splits option text into name/value pairs and hands them in order to an engine's option handler;
 * SplitExtOptions does all the parsing.
 */
#include "component/ExtOptions.h"

#include "base/Text.h"
#include "engine/Engine.h"

std::vector<std::pair<std::string, std::string>> SplitExtOptions(const std::string& text) {
  std::string rest;
  const std::string trimmed = Trim(text);
  for (size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == '\r') {
      rest += '\n';
      // A CR followed by an LF becomes one line break, so "a\r\nb" gives two lines, not three.
      if (i + 1 < trimmed.size() && trimmed[i + 1] == '\n') ++i;
    } else {
      rest += trimmed[i];
    }
  }

  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    const std::string line = rest.substr(start, end - start);
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      // An empty line between others gives an empty name and value: "a=1\n\nb" yields (a,1),
      // ("",""), (b,"").
      pairs.emplace_back(line, std::string());
    } else {
      pairs.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    start = end + 1;
  }
  return pairs;
}

void ApplyExtOptions(TCustomFFmpeg& engine, const std::string& text) {
  // Once the handler throws, the pairs after that one are not applied.
  for (const auto& [name, value] : SplitExtOptions(text)) engine.HandleOption(name, value);
}
