// SPDX-License-Identifier: MIT
// The sample project shipped in demo/: a template and a tag file that multiply into
// readable articles out of the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/macros/MacroSyntax.h"
#include "core/macros/TagFile.h"
#include "core/macros/TagStore.h"
#include "core/text/CodePage.h"
#include "core/text/Lines.h"
#include "core/text/Unicode.h"
#include "support/TempDir.h"

namespace {

const std::filesystem::path kDemo = SCX_DEMO_DIR;

// Every line ends with CR LF, the last one included; no lone CR or LF.
void ExpectCrLfText(const std::string& bytes, const char* what) {
  ASSERT_FALSE(bytes.empty()) << what;
  EXPECT_TRUE(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n") << what;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << what << " at " << i;
    }
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << what << " at " << i;
    }
  }
  // Windows-1251 text: it round-trips through Unicode unchanged and holds Russian letters.
  EXPECT_EQ(cp1251::FromUtf8(cp1251::ToUtf8(bytes)), bytes) << what;
  EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }))
      << what;
}

TEST(SampleProject, FilesAreWindows1251WithCrLf) {
  ExpectCrLfText(ReadAll(kDemo / "text.txt"), "text.txt");
  ExpectCrLfText(ReadAll(kDemo / "tags.tag"), "tags.tag");
  ExpectCrLfText(ReadAll(kDemo / "intro.txt"), "intro.txt");
}

TEST(SampleProject, EveryMacroOfTheTemplateHasATagAndTheTagsMultiply) {
  TagStore store;
  store.SetLines(ReadTagFile(kDemo / "tags.tag"));
  ASSERT_GT(store.Count(), 0u);

  std::set<int> orders;
  size_t textCount = 0;
  bool variantsFile = false;
  for (size_t i = 0; i < store.Count(); ++i) {
    TagEntry e;
    store.ParseTag(i, e);
    ASSERT_FALSE(e.Name.empty()) << store.Line(i);
    EXPECT_EQ(utf8::Lower(e.Name), e.Name) << "names are stored in lower case";
    // A variants field longer than 255 characters would be cut when parsed.
    EXPECT_LE(utf8::CharCount(TagStore::VariantsField(store.Line(i))), 255u) << e.Name;
    orders.insert(e.Order);
    size_t count;
    if (!e.Variants.empty() && e.Variants[0] == '\\') {
      std::string rel = e.Variants.substr(1);
      std::replace(rel.begin(), rel.end(), '\\', '/');
      auto path = kDemo.parent_path() / rel;
      ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
      count = SplitLines(ReadAll(path)).size();
      variantsFile = true;
    } else {
      count = std::count(e.Variants.begin(), e.Variants.end(), '&') + 1;
    }
    textCount = std::max(textCount, count);
  }
  EXPECT_TRUE(variantsFile);
  EXPECT_EQ(orders, (std::set<int>{0, 1}));
  EXPECT_GE(textCount, 3u);
  for (const char* page : {"html-title", "html-desc", "html-keys"}) EXPECT_GE(store.FindTag(page), 0) << page;

  const std::string text = ReadAll(kDemo / "text.txt");
  size_t macros = 0;
  ScanMacros(text, '$', [&](const MacroHit& hit) {
    ++macros;
    EXPECT_GE(store.FindTag(hit.name), 0) << std::string(hit.name);
  });
  EXPECT_GE(macros, 10u);
}

}  // namespace
