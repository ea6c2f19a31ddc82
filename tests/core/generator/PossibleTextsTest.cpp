// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/generator/Generate.h"
#include "core/generator/PossibleTexts.h"
#include "core/text/CodePage.h"
#include "support/TempDir.h"

using Strings = std::vector<std::string>;

namespace {

// Builds the tag store from raw tag lines, splits the variants as a run would, reduces the lists
// to their shape and counts from that. The default folder does not exist, so variants written in
// the line itself are split as text, while a name with a leading backslash makes the call throw.
PossibleTexts Count(const std::string& templ, const Strings& lines, const std::string& programDir = "/nonexistent/",
                    char delimiter = '$') {
  TagStore tags;
  tags.SetLines(lines);
  return CountPossibleTexts(templ, delimiter, tags, ShapeOf(BuildVariantLists(tags, programDir)));
}

// Every combination of choices a run can make, by brute force: for each text number, every
// draw of every random macro. Two combinations are the same when every macro takes the same
// variant.
uint64_t BruteForce(const std::string& templ, const TagStore& tags) {
  const VariantLists lists = BuildVariantLists(tags, "/nonexistent/");
  std::vector<int> slots;
  // One slot for each macro in the template, holding the index of its tag, so a tag used twice
  // fills two slots and a random one draws for each.
  ForEachTaggedMacro(templ, '$', TagLookup(tags), [&](const MacroHit&, int tag) { slots.push_back(tag); });
  // The set folds text numbers that choose alike. With sequential lists of 2 and 3 and a longest
  // list of 7, texts 0 and 6 both give (0, 0), which leaves 6 combinations.
  std::set<std::vector<size_t>> seen;
  for (int n = 0; n < lists.textCount; ++n) {
    std::vector<size_t> pick(slots.size(), 0);
    // The body runs at least once for each text number, so a template without macros inserts one
    // empty combination and counts as 1. An empty store has no text numbers and gives 0.
    for (;;) {
      std::vector<size_t> combination;
      for (size_t s = 0; s < slots.size(); ++s) {
        const size_t length = lists.lists[slots[s]].size();
        // An empty list has to be caught before the modulo below, which would divide by zero. The
        // 0 stands for its one outcome, no text.
        if (length == 0) combination.push_back(0);
        else if (lists.orders[slots[s]] == 0) combination.push_back(static_cast<size_t>(n) % length);
        else combination.push_back(pick[s]);
      }
      seen.insert(combination);
      // The next draw of the random macros, as an odometer.
      size_t s = 0;
      for (; s < slots.size(); ++s) {
        const size_t length = lists.lists[slots[s]].size();
        // A sequential slot is fixed by the text number and a list of one has nothing to turn, so
        // the carry passes over both to the next slot.
        if (lists.orders[slots[s]] == 0 || length <= 1) continue;
        if (++pick[s] < length) break;
        pick[s] = 0;
      }
      // The carry ran past the last slot, so all draws for this text number are done. Two random
      // slots of 3 and 2 variants get here after 6 passes.
      if (s == slots.size()) break;
    }
  }
  return seen.size();
}

}  // namespace

TEST(PossibleTexts, FollowsTheRunsRules) {
  struct Row {
    const char* what;
    std::string templ;
    Strings tags;
    uint64_t expected;
  };
  const Row rows[] = {
      {"empty store: the run writes nothing", "$a $b", {}, 0},
      {"no macro with a tag: the one text", "plain $x", {"a|||1|||p&q"}, 1},
      {"random macros multiply", "$a $b", {"a|||1|||1&2&3", "b|||1|||x&y"}, 6},
      {"a random tag used twice draws twice", "$a $A", {"a|||1|||1&2&3"}, 9},
      {"a sequential tag used twice is one choice", "$s $S", {"s|||0|||1&2&3"}, 3},
      {"sequential tags follow the text number", "$s $t", {"s|||0|||1&2", "t|||0|||1&2&3"}, 3},
      {"their lcm when the longest list allows it",
       "$s $t",
       {"s|||0|||1&2", "t|||0|||1&2&3", "u|||0|||1&2&3&4&5&6&7"},
       6},
      {"a tag outside the template raises the text count only", "$s", {"s|||0|||1&2", "u|||0|||1&2&3&4&5"}, 2},
      {"sequential and random", "$s $r", {"s|||0|||1&2&3&4", "r|||1|||x&y"}, 8},
      {"a list of one variant", "$a $b", {"a|||1|||only", "b|||0|||x&y"}, 2},
      {"an empty name is never a macro", "$ $a", {"a|||1|||x&y"}, 2},
      {"empty variants count", "$a", {"a|||1|||&&"}, 3},
  };
  for (const Row& r : rows) {
    const PossibleTexts c = Count(r.templ, r.tags);
    EXPECT_TRUE(c.exact) << r.what;
    EXPECT_EQ(c.value, r.expected) << r.what;
    EXPECT_EQ(c.Text(), std::to_string(r.expected)) << r.what;
  }
}

TEST(PossibleTexts, EqualsEveryCombinationTheRunCanMake) {
  // The seed is fixed and the standard defines this engine's output, so a failing round comes back
  // on each run.
  std::mt19937 gen(20261216);
  const std::string names[] = {"a", "b", "c", "d"};
  for (int round = 0; round < 300; ++round) {
    TagStore tags;
    for (const std::string& name : names) {
      // About one tag in four is left out, so some templates name macros without a tag, and a
      // store may even be empty.
      if (gen() % 4 == 0) continue;
      std::string variants;
      // One to six variants, such as "a0&a1&a2". They differ in text because the brute force
      // compares variant indexes, not words.
      for (int v = 0, count = 1 + static_cast<int>(gen() % 6); v < count; ++v)
        variants += (v ? "&" : "") + name + std::to_string(v);
      tags.AddTag(name, variants, static_cast<int>(gen() % 2));
    }
    std::string templ;
    // At most five macros keeps the brute force small: five random ones of six variants make 7776
    // draws for each text number.
    for (int m = 0, count = static_cast<int>(gen() % 6); m < count; ++m) templ += "$" + names[gen() % 4] + " text ";
    const PossibleTexts c = CountPossibleTexts(templ, '$', tags, ShapeOf(BuildVariantLists(tags, "/nonexistent/")));
    ASSERT_TRUE(c.exact);
    ASSERT_EQ(c.value, BruteForce(templ, tags)) << templ << "\n" << ::testing::PrintToString(tags.Lines());
  }
}

// One random tag repeated gives variants to the power of macros. The rows pin the switch to the
// rounded form: 10^15 is still exact, while 2^50, slightly above it, is not.
TEST(PossibleTexts, BigCountsKeepTheirPowerOfTenWithoutOverflow) {
  struct Row {
    int macros;
    const char* variants;
    std::string expected;
  };
  const Row rows[] = {
      {15, "0&1&2&3&4&5&6&7&8&9", "1000000000000000"},  // 10^15: still exact
      {16, "0&1&2&3&4&5&6&7&8&9", "~10^16"},           {40, "0&1&2&3&4&5&6&7&8&9", "~10^40"},
      {20000, "0&1&2&3&4&5&6&7&8&9", "~10^20000"},     {50, "a&b", "~10^15"},  // 2^50 = 1.1 * 10^15
  };
  for (const Row& r : rows) {
    std::string templ;
    for (int i = 0; i < r.macros; ++i) templ += "$r ";
    const PossibleTexts c = Count(templ, {std::string("r|||1|||") + r.variants});
    EXPECT_EQ(c.Text(), r.expected) << r.macros;
    // The expected string also tells the flag: a leading "~" marks a count that is no longer
    // exact.
    EXPECT_EQ(c.exact, r.expected[0] != '~');
  }
  // Sequential lists whose lcm passes any integer stay within the longest list.
  std::string templ;
  Strings tags;
  // Twenty different primes, so the lcm is their product, about 5.6 * 10^26, more than 64 bits
  // hold. The longest list has 71 variants, so only text numbers 0 to 70 exist and the count is
  // 71.
  for (int p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71}) {
    std::string variants = "0";
    for (int v = 1; v < p; ++v) variants += "&" + std::to_string(v);
    tags.push_back("s" + std::to_string(p) + "|||0|||" + variants);
    templ += "$s" + std::to_string(p) + " ";
  }
  EXPECT_EQ(Count(templ, tags).Text(), "71");
}

TEST(PossibleTexts, VariantsFilesCountTheirLines) {
  TempDir dir;
  // The final line break starts no fourth variant, so this file counts as three.
  dir.Write("three.txt", "one\r\ntwo\r\nthree\r\n");
  dir.Write("empty.txt", "");
  // A name that is no file is split as the run splits it: the name itself is one variant.
  EXPECT_EQ(Count("$a $b", {"a|||1|||\\three.txt", "b|||1|||no such file"}, dir.Dir()).value, 3u);
  // With the backslash it must name a file, as the run has it.
  EXPECT_THROW(Count("$a $b", {"a|||1|||\\three.txt", "b|||1|||\\missing.txt"}, dir.Dir()), AppError);
  // The empty file gives a list of no variants, which must count as a single outcome: 3 * 1, not 3
  // * 0.
  EXPECT_EQ(
      Count("$a $e", {"a|||1|||" + cp1251::FromUtf8((dir / "three.txt").string()), "e|||1|||\\empty.txt"}, dir.Dir())
          .value,
      3u);
}

TEST(PossibleTexts, UsesTheDelimiterOfTheRun) {
  // Only the macro with the chosen delimiter draws; the other stays plain text. Were both read as
  // macros, the random tag would give 2 * 2 = 4.
  EXPECT_EQ(Count("*a $a", {"a|||1|||x&y"}, "/nonexistent/", '*').value, 2u);
  EXPECT_EQ(Count("*a $a", {"a|||1|||x&y"}, "/nonexistent/", '$').value, 2u);
  // No macro starts with this delimiter, so the tag's two variants raise the number of texts but
  // each comes out the same.
  EXPECT_EQ(Count("*a $a %a", {"a|||1|||x&y"}, "/nonexistent/", '+').value, 1u);
}
