#pragma once
// The batch mode's work list: files named on the command line and in list files, and
// the share of it one process takes when many take the same list. The share depends on
// the list's text alone, so every machine computes the same one.

#include <optional>
#include <string>
#include <vector>

// One share of K of N (K from 0).
struct Shard {
  int index = 0;
  int count = 1;
};

// "K/N" with 0 <= K < N; none for anything else.
std::optional<Shard> ParseShard(const std::string& text);

// The paths of a list file's text: one a line, or with `nulSeparated` one per NUL-ended
// field. Empty ones are passed over; nothing else is changed (a blank is part of a name).
std::vector<std::string> ListPaths(const std::string& text, bool nulSeparated);

// Reads the file `path` ("-": standard input) whole. 0, or the errno value.
int ReadWholeFile(const std::string& path, std::string& text);

// Share `shard` of `paths`: the list sorted by its bytes with repeated paths once, then
// every N-th from the K-th. The N shares are disjoint and together the whole list.
std::vector<std::string> ShareOf(std::vector<std::string> paths, Shard shard);
