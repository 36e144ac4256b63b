#pragma once
// The free-form option text of the task records: one name=value pair per line.

#include <string>
#include <utility>
#include <vector>

class TCustomFFmpeg;

// The pairs of `text` in order. The text is trimmed and its line breaks (CR, LF, CR LF)
// count alike; each line splits at its first "=" (no "=": an empty value). Nothing else
// is trimmed, so blanks around "=" stay in the name or value.
std::vector<std::pair<std::string, std::string>> SplitExtOptions(const std::string& text);

// Hands every pair to the engine's option handler; a rejected value throws.
void ApplyExtOptions(TCustomFFmpeg& engine, const std::string& text);
