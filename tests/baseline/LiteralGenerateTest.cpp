// SPDX-License-Identifier: MIT
// The literal choice of a variant, with its capital, which the run's positional substitution
// is held to.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "baseline/LiteralGenerate.h"
#include "core/generator/Variants.h"
#include "core/text/CodePage.h"

using Strings = std::vector<std::string>;

namespace {
// Turns tag lines into variant lists through TagStore and BuildVariantLists, then checks what
// ChooseVariant returns for sequential order, random order, capitals and an empty list. The tests
// share only ListsOf and this folder, which is passed on when the lists are built. Random is
// seeded with a fixed number in each test, so a failing draw can be repeated.
const std::string kData = std::string(SCX_TEST_DATA) + "/";

VariantLists ListsOf(const Strings& lines) {
  TagStore tags;
  tags.SetLines(lines);
  return BuildVariantLists(tags, kData);
}

TEST(ChooseVariant, SequentialWrapsAround) {
  VariantLists lists = ListsOf({"a|||0|||a&b&c"});
  Random rng(1);
  Strings got;
  // Three variants are taken in turn by n modulo 3, so n = 3 gives a again and n = 4 gives b.
  for (int n = 0; n < 5; ++n) got.push_back(ChooseVariant(lists, 0, n, false, rng));
  EXPECT_EQ(got, (Strings{"a", "b", "c", "a", "b"}));
}

TEST(ChooseVariant, CapitalisesOnlyVariantsLongerThanOneCharacter) {
  struct Row {
    std::string variant;
    bool capitalise;
    std::string expected;
  };
  const Row rows[] = {
      {std::string("статей"), true, std::string("Статей")},
      {std::string("статей"), false, std::string("статей")},
      {"x", true, "x"},
      {std::string("ёлка"), true, std::string("Ёлка")},
      {"1st", true, "1st"},
      {"", true, ""},
  };
  Random rng(1);
  for (const Row& r : rows) {
    VariantLists lists = ListsOf({"a|||0|||" + r.variant});
    EXPECT_EQ(ChooseVariant(lists, 0, 0, r.capitalise, rng), r.expected) << cp1251::ToUtf8(r.variant);
  }
}

TEST(ChooseVariant, RandomDrawsAnewOnEveryCall) {
  VariantLists lists = ListsOf({"a|||1|||a&b&c&d"});
  Random rng(7);
  std::set<std::string> seen;
  // The index stays 0 on each call, so different results can come only from rng.
  for (int i = 0; i < 200; ++i) seen.insert(ChooseVariant(lists, 0, 0, false, rng));
  EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c", "d"}));
  // Any non-zero order is random.
  VariantLists other = ListsOf({"a|||-3|||a&b"});
  seen.clear();
  for (int i = 0; i < 100; ++i) seen.insert(ChooseVariant(other, 0, 0, false, rng));
  EXPECT_EQ(seen.size(), 2u);
}

TEST(ChooseVariant, EmptyListGivesEmptyTextAndDrawsNothing) {
  VariantLists lists = ListsOf({"a|||1|||\\variants_empty.txt", "b|||0|||\\variants_empty.txt"});
  Random rng(3), twin(3);
  EXPECT_EQ(ChooseVariant(lists, 0, 0, true, rng), "");
  EXPECT_EQ(ChooseVariant(lists, 1, 4, true, rng), "");
  // Both generators start from seed 3, so an equal next number shows that neither call above took
  // a draw from rng, not even for the list with order 1.
  EXPECT_EQ(rng.Below(1000000), twin.Below(1000000));
}

}  // namespace
