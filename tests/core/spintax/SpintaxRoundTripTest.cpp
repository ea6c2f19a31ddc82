// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/generator/Generate.h"
#include "core/generator/PossibleTexts.h"
#include "core/macros/MacroSyntax.h"
#include "core/spintax/Spintax.h"
#include "core/text/CodePage.h"
#include "support/TempDir.h"

using Strings = std::vector<std::string>;

namespace {

// A spintax text built as a tree, so that the texts it describes are known without reading it.
struct Element {
  std::string text;                           // a piece of text, when choices is empty
  std::vector<std::vector<Element>> choices;  // a group
};
using Sequence = std::vector<Element>;

class Generator {
 public:
  explicit Generator(uint32_t seed) : gen_(seed) {}

  Sequence Make(int depth, bool top) {
    Sequence s;
    for (int i = 0, n = Below(top ? 6 : 3) + (top ? 1 : 0); i < n; ++i) {
      if (Below(12) == 0) {
        // A group in a quoted attribute value, as the export writes a macro there.
        s.push_back(Element{"<a title=\"", {}});
        Element group;
        for (int c = 0, k = 2 + Below(2); c < k; ++c) {
          Sequence choice;
          for (int w = Below(3); w > 0; --w) choice.push_back(Element{Word(), {}});
          group.choices.push_back(std::move(choice));
        }
        s.push_back(std::move(group));
        s.push_back(Element{"\">", {}});
      } else if (depth < 3 && Below(3) == 0) {
        Element group;
        for (int c = 0, k = 2 + Below(2); c < k; ++c) group.choices.push_back(Make(depth + 1, false));
        s.push_back(std::move(group));
      } else {
        s.push_back(Element{Atom(top), {}});
      }
    }
    return s;
  }

 private:
  int Below(int n) { return static_cast<int>(gen_() % static_cast<uint32_t>(n)); }
  std::string Word() {
    static const std::string kWords[] = {"a", "b ", std::string("Привет"), std::string("слово "), "x{y}"};
    return kWords[Below(std::size(kWords))];
  }
  std::string Atom(bool top) {
    static const std::string kAtoms[] = {
        "a",
        "b ",
        " ",
        std::string("слово "),
        std::string("Привет"),
        ", ",
        ".",
        "<b>",
        "</b>",
        "&nbsp;",
        "AT&T",
        "x|y",
        "<style>p{color:red}</style>",
        "<a title={x|y}>",
        "<!-- {c|d} -->",
        "\\z",
        "$5",
    };
    if (top && Below(8) == 0) return "\r\n";
    // "x|y" and "$5" only where they are plain text: outside groups.
    for (;;) {
      const std::string& a = kAtoms[Below(std::size(kAtoms))];
      if (top || (a != "x|y" && a != "$5")) return a;
    }
  }
  std::mt19937 gen_;
};

std::string Write(const Sequence& s) {
  std::string out;
  for (const Element& e : s) {
    if (e.choices.empty()) {
      out += e.text;
      continue;
    }
    out += '{';
    for (size_t c = 0; c < e.choices.size(); ++c) out += (c ? "|" : "") + Write(e.choices[c]);
    out += '}';
  }
  return out;
}

// Every text the tree describes, and the number of choices that lead to them.
void Expand(const Sequence& s, std::vector<std::string>& out) {
  std::vector<std::string> result{std::string()};
  for (const Element& e : s) {
    std::vector<std::string> parts;
    if (e.choices.empty()) parts.push_back(e.text);
    for (const Sequence& c : e.choices) Expand(c, parts);
    std::vector<std::string> next;
    for (const std::string& r : result)
      for (const std::string& p : parts) next.push_back(r + p);
    result = std::move(next);
  }
  out.insert(out.end(), result.begin(), result.end());
}

bool Nested(const Sequence& s) {
  for (const Element& e : s)
    for (const Sequence& c : e.choices)
      for (const Element& inner : c)
        if (!inner.choices.empty()) return true;
  return false;
}

// Whether text other than a macro's terminator follows a group: it joins the group's choices.
bool RunsOn(const Sequence& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (!s[i].choices.empty() && s[i + 1].choices.empty() && !IsMacroTerminator(s[i + 1].text[0])) return true;
  return false;
}

// Every text a run of the template can write: each macro with each of its tag's variants.
std::vector<std::string> RunTexts(const std::string& templ, const TagStore& tags, const VariantLists& lists) {
  std::vector<std::pair<size_t, size_t>> pieces;  // the text before each macro
  std::vector<int> slots;
  size_t pos = 0;
  ForEachTaggedMacro(templ, '$', TagLookup(tags), [&](const MacroHit& hit, int tag) {
    pieces.emplace_back(pos, hit.pos - pos);
    slots.push_back(tag);
    pos = hit.pos + 1 + hit.name.size();
  });
  std::vector<std::string> result{std::string()};
  for (size_t s = 0; s < slots.size(); ++s) {
    std::vector<std::string> next;
    for (const std::string& r : result)
      for (const std::string& v : lists.lists[static_cast<size_t>(slots[s])])
        next.push_back(r + templ.substr(pieces[s].first, pieces[s].second) + v);
    result = std::move(next);
  }
  for (std::string& r : result) r += templ.substr(pos);
  return result;
}

}  // namespace

// Generated spintax (nesting, empty choices, Cyrillic, markup with braces, groups in quoted
// attribute values, "&" in choices):
// the texts a run of the import can write are the texts the spintax describes, the count of
// possible texts is the number of its variations, and without nesting the export gives the
// spintax back as it was.
TEST(SpintaxRoundTrip, TheImportWritesTheTextsTheSpintaxDescribes) {
  Generator generator(15);
  int compared = 0, identical = 0;
  TempDir dir;
  for (int round = 0; round < 250; ++round) {
    const Sequence tree = generator.Make(0, true);
    std::vector<std::string> described;
    Expand(tree, described);
    if (described.size() > 3000) continue;
    const std::string text = Write(tree);

    const SpintaxImport imported = ImportSpintax(text, '$', TagStore());
    TagStore tags;
    tags.SetLines(SpintaxTagLines(imported, dir.Path(), std::to_string(round)));
    const VariantLists lists = BuildVariantLists(tags, dir.Dir());
    const std::vector<std::string> written = RunTexts(imported.templ, tags, lists);
    ASSERT_EQ(std::set<std::string>(written.begin(), written.end()),
              std::set<std::string>(described.begin(), described.end()))
        << text;
    ASSERT_EQ(written.size(), described.size()) << text;
    if (!imported.tags.empty()) {
      const PossibleTexts count = CountPossibleTexts(imported.templ, '$', tags, ShapeOf(lists));
      ASSERT_EQ(count.value, described.size()) << text;
    }
    ++compared;

    const SpintaxExport exported = ExportSpintax(imported.templ, '$', tags, lists);
    EXPECT_TRUE(exported.sequentialTags.empty());
    if (!Nested(tree) && !RunsOn(tree)) {
      ASSERT_EQ(exported.text, text);
      ++identical;
    }
  }
  EXPECT_GT(compared, 200);
  EXPECT_GT(identical, 50);
}

TEST(SpintaxExport, WritesTaggedMacrosAsGroups) {
  TempDir dir;
  dir.Write("lines.txt", "one\r\ntwo\r\n");
  dir.Write("empty.txt", "");
  struct Row {
    const char* what;
    std::string templ;
    Strings tags;
    std::string expected;
    Strings sequential;
  };
  const Row rows[] = {
      {"capitals as the run puts them",
       std::string("$H1 и $h1 и $1"),
       {std::string("h1|||1|||статей&текстов"), "1|||1|||x&yz"},
       std::string("{Статей|Текстов} и {статей|текстов} и {x|Yz}"),
       {}},
      {"variants files read", "<p>$f</p>", {"f|||1|||\\lines.txt"}, "<p>{one|two}</p>", {}},
      {"one variant bare, none empty", "($one)($none)", {"one|||1|||only", "none|||1|||\\empty.txt"}, "(only)()", {}},
      {"macros without a tag stay", "$x $ $a", {"a|||1|||p&q"}, "$x $ {p|q}", {}},
      {"sequential order is told", "$s $s $r", {"s|||0|||1&2", "r|||1|||a&b"}, "{1|2} {1|2} {a|b}", {"s"}},
  };
  for (const Row& r : rows) {
    TagStore tags;
    tags.SetLines(r.tags);
    const SpintaxExport e = ExportSpintax(r.templ, '$', tags, BuildVariantLists(tags, dir.Dir()));
    EXPECT_EQ(e.text, r.expected) << r.what;
    EXPECT_EQ(e.sequentialTags, r.sequential) << r.what;
  }
  TagStore tags;
  tags.SetLines({"s|||0|||a&b", "c|||1|||{x}&y"});
  const SpintaxExport e = ExportSpintax("$s $c", '$', tags, BuildVariantLists(tags, dir.Dir()));
  const std::string message = SpintaxExportMessage(e);
  EXPECT_NE(message.find("Метки «s» подставляются последовательно"), std::string::npos) << message;
  EXPECT_NE(message.find("Варианты меток «c» содержат"), std::string::npos) << message;
}
