// SPDX-License-Identifier: MIT
// Inputs far outside the usual: a 50 MB template, binary files chosen in error, files too
// large to hold. Each works or is refused with a clear message; none brings the program down.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/generator/PossibleTexts.h"
#include "core/macros/CollectMacros.h"
#include "core/macros/MacroSyntax.h"
#include "core/macros/TagFile.h"
#include "core/macros/TagStore.h"
#include "core/settings/Config.h"
#include "core/settings/Profile.h"
#include "core/similarity/HtmlToText.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"
#include "core/text/TextFile.h"
#include "support/FaultInjection.h"
#include "support/TempDir.h"

namespace {

// About `bytes` of HTML with a macro every few words, drawn from `names` distinct names.
std::string BigTemplate(size_t bytes, size_t names) {
  std::string t;
  t.reserve(bytes + 256);
  size_t k = 0;
  while (t.size() < bytes) {
    t += "<p>Some words of the article $m";
    t += std::to_string(k++ % names);
    t += " and more words, $City, $h1.</p>\r\n";
  }
  return t;
}

// Bytes such as a picture or a program hold: every value, NULs among them.
std::string BinaryBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string b(n, '\0');
  for (char& c : b) c = static_cast<char>(rng() & 0xFF);
  return b;
}

TEST(BigTemplate, FiftyMegabytesScanAndCollect) {
  const std::string t = BigTemplate(50u << 20, 1000);
  size_t hits = 0, named = 0;
  ScanMacros(t, '$', [&](const MacroHit& h) {
    ++hits;
    named += !h.name.empty();
  });
  EXPECT_GT(hits, 2'000'000u);
  EXPECT_EQ(hits, named);

  TagStore store;
  EXPECT_EQ(CollectMacros(t, '$', store), 1002u);  // m0..m999, city, h1
  EXPECT_GE(store.FindTag("m999"), 0);
  EXPECT_GE(store.FindTag("city"), 0);
}

TEST(BigTemplate, ManyDistinctNamesAreCollected) {
  // A text in which nearly every word is a different macro, as a pasted word list would be.
  const std::string t = BigTemplate(8u << 20, 100'000);
  TagStore store;
  EXPECT_EQ(CollectMacros(t, '$', store), 100'002u);
  EXPECT_EQ(store.FindTag("m99999"), 100'001);
}

struct BinaryCase {
  const char* name;
  std::string bytes;
};

std::vector<BinaryCase> BinaryCases() {
  std::vector<BinaryCase> cases;
  cases.push_back({"random", BinaryBytes(1 << 20, 7)});
  cases.push_back({"this_program", ReadFileBytes("/proc/self/exe")});
  std::string noNul = BinaryBytes(1 << 20, 11);
  for (char& c : noNul)
    if (c == '\0' || c == '|') c = 'x';
  cases.push_back({"no_nul_no_separator", noNul});
  return cases;
}

TEST(BinaryFile, AsTagFileIsRejectedByTheFirstLineCheck) {
  TempDir dir;
  for (const BinaryCase& c : BinaryCases()) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir.Write(std::string(c.name) + ".tag", c.bytes);
    const std::vector<std::string> lines = ReadTagFile(p);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(FirstLineNamesNoTag(lines));
  }
}

TEST(BinaryFile, AsProfileIsRefusedAndLeavesAUsableRecord) {
  TempDir dir;
  for (const BinaryCase& c : BinaryCases()) {
    SCOPED_TRACE(c.name);
    dir.Write("profile.txt", c.bytes);
    TmyConfig config;
    config.SetStartValues();
    int loads = 0;
    // No setting in it: said so, and nothing applied; the window then takes the defaults.
    EXPECT_THROW(ReadProfile(dir.Dir(), config, [&](ProfileFile, const std::string&) { ++loads; }), NotAProfileError);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(config.UniqueLimit, TmyConfig().UniqueLimit);
    EXPECT_GE(config.DelimiterIndex, 0);
    EXPECT_LE(config.DelimiterIndex, 3);
    // and it can be written back
    WriteProfile(dir.Dir(), config);
  }
}

TEST(BinaryFile, AsTemplateIsScannedAndCollected) {
  for (const BinaryCase& c : BinaryCases()) {
    SCOPED_TRACE(c.name);
    TagStore store;
    const DecodedText text = DecodeText(c.bytes);  // as the editor and the command line read it
    CollectMacros(text.text, '$', store);
    // Whatever was collected survives a save and a load of the tag file in the file's form.
    TempDir dir;
    WriteTagFile(dir / "t.tag", store.Lines(), text.form);
    EXPECT_EQ(ReadTagFile(dir / "t.tag"), store.Lines());
  }
}

}  // namespace

namespace {

TEST(HugeFile, TooLargeToHoldIsAClearError) {
  if (kAddressSanitizer) GTEST_SKIP() << "an address-space limit does not mix with the sanitizer";
  TempDir dir;
  const fs::path p = dir / "huge.txt";
  { std::ofstream(p) << "x"; }
  fs::resize_file(p, 8ull << 30);  // sparse: takes no room on the disk
  const rlim_t oneGigabyte = 1ull << 30;
  ChildOutcome out = RunWithLimits({{RLIMIT_AS, oneGigabyte}}, [&] {
    ReadFileBytes(p);
    ReadTagFile(p);
  });
  ASSERT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
  EXPECT_NE(out.message.find("huge.txt"), std::string::npos) << out.message;
}

// The HTML step when memory runs out before its budget does: the parser, which cannot stop,
// is left at the failed allocation instead of being handed nothing and crashing.
TEST(HtmlStep, RunningOutOfMemoryIsAClearError) {
  if (kAddressSanitizer) GTEST_SKIP() << "an address-space limit does not mix with the sanitizer";
  std::string html;
  for (int i = 0; i < 200000; ++i) html += "<p>";  // some 40 MB of tree, within its budget
  ChildOutcome out = RunWithLimits({}, [&] {
    // Room for 8 MB more than the child holds now.
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (8u << 20);
    const rlimit lim{limit, limit};
    ::setrlimit(RLIMIT_AS, &lim);
    HtmlToText(html);
  });
  ASSERT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
  EXPECT_NE(out.message.find("не хватило памяти"), std::string::npos) << out.message;
}

}  // namespace

namespace {

// A variants file of short lines, the kind that takes many times its size as a list.
fs::path ShortLines(const TempDir& dir, const std::string& name, size_t lines) {
  std::string bytes;
  bytes.reserve(lines * 2);
  for (size_t i = 0; i < lines; ++i) bytes += "a\n";
  return dir.Write(name, bytes);
}

// Counting the texts of such a file holds none of its lines; a run keeps a bounded number,
// and both refuse more with the same message before a line is kept.
TEST(HugeVariantsFile, IsCountedWithoutKeepingItsLines) {
  TempDir dir;
  ShortLines(dir, "many.txt", 9'000'000);
  ShortLines(dir, "too_many.txt", kMaxVariantFileLines + 1);
  TagStore many, tooMany;
  many.SetLines({"m|||1|||\\many.txt"});
  tooMany.SetLines({"t|||0|||\\too_many.txt"});
  for (const TagStore* tags : {&many, &tooMany}) {
    // Not what the run would build for many.txt: 9 million strings.
    if (kAddressSanitizer) break;
    ChildOutcome out = RunWithLimits({}, [&] {
      size_t pages = 0;
      std::ifstream("/proc/self/statm") >> pages;
      const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (96u << 20);
      const rlimit lim{limit, limit};
      ::setrlimit(RLIMIT_AS, &lim);
      const PossibleTexts count = CountPossibleTexts("$m $t", '$', *tags, ShapeOf(*tags, dir.Dir()));
      if (count.Text() != "9000000") throw std::runtime_error("counted " + count.Text());
    });
    if (tags == &many) EXPECT_EQ(out.kind, ChildOutcome::Returned) << Describe(out);
    else EXPECT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
  }
  for (bool run : {false, true}) {
    try {
      if (run) BuildVariantLists(tooMany, dir.Dir());
      else ShapeOf(tooMany, dir.Dir());
      ADD_FAILURE() << "not refused";
    } catch (const AppError& e) {
      EXPECT_NE(
          std::string(e.what()).find("больше 10000000 строк (превышено на файле «" + (dir / "too_many.txt").string()),
          std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
