/*
 * Tests the work-list helpers: ShareOf splits a list into shards after sorting its paths by bytes
 * and keeping each repeated path once, ParseShard reads K/N strictly, and ListPaths splits a list
 * file at line feeds or NULs without touching the names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tools/WorkList.h"

namespace {

TEST(WorkList, SharesAreDisjointAndCoverTheList) {
  // Seven entries with "a/clip.avi" twice leave six distinct paths; sorted by bytes, "A/x.avi"
  // comes first and the UTF-8 bytes of é sort after every ASCII letter.
  const std::vector<std::string> library = {
      "b/clip.avi", "a/clip.avi", "c/clip.avi", "a/b c.avi", "a/\xc3\xa9t\xc3\xa9.avi",
      "A/x.avi",    "a/clip.avi"};
  const struct {
    std::vector<std::string> list;
    Shard shard;
    std::set<std::string> share;
  } cases[] = {
      // Sorted by bytes (upper case first, é after ASCII), repeated paths once.
      {library,
       {0, 1},
       {"A/x.avi", "a/b c.avi", "a/clip.avi", "a/\xc3\xa9t\xc3\xa9.avi", "b/clip.avi",
        "c/clip.avi"}},
      {library, {0, 2}, {"A/x.avi", "a/clip.avi", "b/clip.avi"}},
      {library, {1, 2}, {"a/b c.avi", "a/\xc3\xa9t\xc3\xa9.avi", "c/clip.avi"}},
      {library, {0, 4}, {"A/x.avi", "b/clip.avi"}},
      {library, {3, 4}, {"a/\xc3\xa9t\xc3\xa9.avi"}},
      {library, {5, 6}, {"c/clip.avi"}},
      // More shards than files: the last ones are empty.
      {library, {6, 7}, {}},
      {{}, {0, 3}, {}},
  };
  // Comparing as sets ignores the order within a share. Shard {1, 2} takes positions 1, 3 and 5 of
  // the six sorted paths: "a/b c.avi", the é name and "c/clip.avi".
  for (const auto& c : cases) {
    const std::vector<std::string> share = ShareOf(c.list, c.shard);
    EXPECT_EQ(std::set<std::string>(share.begin(), share.end()), c.share)
        << c.shard.index << "/" << c.shard.count;
  }
  // The same list in another order gives the same shares, which together are the list.
  std::vector<std::string> shuffled = library;
  std::reverse(shuffled.begin(), shuffled.end());
  // For each count, the shares of the reversed list must equal the original's, and together they
  // must hold each distinct path exactly once, which the multiset checks: no path is lost or given
  // to two shards.
  for (int count : {1, 2, 3, 4, 5, 8}) {
    std::multiset<std::string> all;
    for (int k = 0; k < count; ++k) {
      const auto share = ShareOf(library, {k, count});
      EXPECT_EQ(share, ShareOf(shuffled, {k, count}));
      all.insert(share.begin(), share.end());
    }
    const std::set<std::string> distinct(library.begin(), library.end());
    EXPECT_EQ(all, std::multiset<std::string>(distinct.begin(), distinct.end())) << count;
  }
}

TEST(WorkList, ShardsAreKOfN) {
  const struct {
    const char* text;
    bool valid;
    int index, count;
  } cases[] = {
      {"0/1", true, 0, 1},   {"3/4", true, 3, 4},  {"12/100", true, 12, 100}, {"4/4", false, 0, 0},
      {"-1/4", false, 0, 0}, {"1/0", false, 0, 0}, {"1", false, 0, 0},        {"1/4x", false, 0, 0},
      {" 1/4", false, 0, 0}, {"1/", false, 0, 0},  {"/4", false, 0, 0},       {"", false, 0, 0},
  };
  // Only plain digits, K below N, with nothing before, between or after them: "4/4", "1/0", " 1/4"
  // and "1/4x" all fail.
  for (const auto& c : cases) {
    const std::optional<Shard> shard = ParseShard(c.text);
    ASSERT_EQ(shard.has_value(), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(shard->index, c.index);
      EXPECT_EQ(shard->count, c.count);
    }
  }
}

TEST(WorkList, ListsKeepNamesAsTheyAre) {
  // The empty line is dropped, the spaces around " b c.avi " stay, and the last name needs no line
  // feed after it.
  EXPECT_EQ(ListPaths("a.avi\n\n b c.avi \nlast.avi", false),
            (std::vector<std::string>{"a.avi", " b c.avi ", "last.avi"}));
  // sizeof counts the literal's own closing NUL, so minus 1 keeps the explicit last NUL; the empty
  // entry between the two NULs is dropped, and the line feed stays part of a name.
  const char nulList[] = "line\nbreak.avi\0\0x.avi\0";
  EXPECT_EQ(ListPaths(std::string(nulList, sizeof nulList - 1), true),
            (std::vector<std::string>{"line\nbreak.avi", "x.avi"}));
}

}  // namespace
