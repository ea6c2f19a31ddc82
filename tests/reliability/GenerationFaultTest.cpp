// SPDX-License-Identifier: MIT
// The generation run against a failing disk and outsized inputs: it stops with an error that
// names the file, the texts written before stay whole, and big inputs go through.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/generator/Generate.h"
#include "core/generator/Variants.h"
#include "core/macros/TagStore.h"
#include "core/text/FileIo.h"
#include "core/text/Random.h"
#include "support/FaultInjection.h"
#include "support/TempDir.h"

namespace {

// Runs RunTexts inside a temporary folder and judges it by the files it leaves and the result or
// error it gives. A test puts its input files in the fixture's folder, adds tags, then calls Run,
// which builds the request from whatever the fixture holds at that moment. The parameterized test
// runs one template twice, once freely as the reference and once under a file-size limit, and
// compares the two folders. The big-input tests check counts and the start of one text instead of
// whole outputs.
enum class Output { TextFiles, OneFile, HtmlPages };

struct OutputCase {
  const char* name;
  Output output;
  const char* failingFile;  // the file the sixth text goes to
};

class RunFixture {
 public:
  RunFixture() {
    config.delimiter = '$';
    config.clearFolder = false;
    config.uniqueCheck = false;
    config.format = OutputFormat::Texts;
  }

  void Set(Output o) { config.format = OutputFormatOf(o == Output::HtmlPages, o == Output::OneFile); }

  // The generator is seeded with 1 on each call, so two runs over the same tags and template can
  // be compared byte for byte.
  GenerationResult Run(std::string_view templ, const fs::path& out, const std::atomic<bool>* stop = nullptr,
                       RunObserver* observer = nullptr) {
    RunRequest request{.templ = std::string(templ),
                       .tags = tags,
                       .options = config,
                       .programDir = dir.Dir(),
                       .outputDir = out,
                       .rng = Random(1)};
    return RunTexts(request, {.observer = observer, .stop = stop});
  }

  // Doubles as the program folder of the run, so a tag value such as "\\variants.txt" names a file
  // written here.
  TempDir dir;
  GenerateOptions config;
  TagStore tags;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of OutputCase.
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public ::testing::TestWithParam<OutputCase> {};

TEST_P(FullDisk, StopsWithTheFileNamedAndKeepsTheTextsWrittenBefore) {
  RunFixture f;
  f.Set(GetParam().output);
  // The variants string is cut at 255 characters: the list goes through a file.
  f.dir.Write("variants.txt", [] {
    std::string lines;
    // Entry 5 is 65536 bytes, four times the 16384-byte limit set below, while the five short
    // texts before it fit even when they share one file.
    for (int i = 0; i < 10; ++i) lines += (i == 5 ? std::string(64 * 1024, 'W') : "v" + std::to_string(i)) + "\r\n";
    return lines;
  }());
  f.tags.AddTag("v", "\\variants.txt", 0);
  const std::string templ = "<p>Text $v here.</p>\r\n";

  // What the same run writes when there is room.
  const fs::path whole = f.dir / "whole";
  // Needs a folder of its own: files left in the limited run's folder would satisfy the
  // comparisons below.
  ASSERT_EQ(f.Run(templ, whole).generated, 10);

  const fs::path out = f.dir / "articles";
  ChildOutcome r = RunWithFileSizeLimit(16 * 1024, [&] { f.Run(templ, out); });
  ASSERT_EQ(r.kind, ChildOutcome::ThrewAppError) << Describe(r);
  EXPECT_NE(r.message.find(GetParam().failingFile), std::string::npos) << r.message;

  if (GetParam().output == Output::OneFile) {
    // The five texts before stand whole in the combined file, and nothing of the sixth.
    const std::string all = ReadAll(whole / "articles.txt");
    // Only the sixth text starts with W, so the find gives its offset and the prefix is exactly
    // texts 0 to 4.
    EXPECT_EQ(ReadAll(out / "articles.txt"), all.substr(0, all.find("<p>Text WWW")));
  } else {
    const char* ext = GetParam().output == Output::HtmlPages ? ".html" : ".txt";
    for (int n = 0; n < 5; ++n) {
      const std::string name = std::to_string(n) + ext;
      EXPECT_EQ(ReadAll(out / name), ReadAll(whole / name)) << name;
    }
    // Starts at 6 because text 5 is the one that hit the limit; later files would mean the run
    // went on after the error.
    for (int n = 6; n < 10; ++n) EXPECT_FALSE(fs::exists(out / (std::to_string(n) + ext))) << n;
  }
}

// gtest allows only letters, digits and underscores in these names, hence "text_files".
INSTANTIATE_TEST_SUITE_P(Outputs, FullDisk,
                         ::testing::Values(OutputCase{"text_files", Output::TextFiles, "5.txt"},
                                           OutputCase{"one_file", Output::OneFile, "articles.txt"},
                                           OutputCase{"html_pages", Output::HtmlPages, "5.html"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunFault, OutputFolderThatIsAFileIsReported) {
  RunFixture f;
  f.tags.AddTag("v", "a&b", 0);
  const fs::path notAFolder = f.dir.Write("articles", "a file where the folder should be");
  try {
    f.Run("$v", notAFolder);
    FAIL() << "the run wrote under a regular file";
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("articles"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadAll(notAFolder), "a file where the folder should be");
}

TEST(RunBigInput, FiftyMegabyteTemplate) {
  RunFixture f;
  f.tags.AddTag("h1", "one&two", 0);
  f.tags.AddTag("city", "Moscow", 1);
  std::string templ;
  // The last append can pass 50 MiB by at most 61 bytes, as a paragraph has 62, so the spare 64
  // avoid a reallocation.
  templ.reserve((50u << 20) + 64);
  while (templ.size() < (50u << 20)) templ += "<p>$h1 words of the article in $city, $unknown $ and $$.</p>\r\n";
  const fs::path out = f.dir / "articles";
  GenerationResult r = f.Run(templ, out);
  EXPECT_EQ(r.generated, 2);
  const std::string second = ReadAll(out / "1.txt");
  const std::string paragraph = "<p>two words of the article in Moscow, $unknown $ and $$.</p>\r\n";
  EXPECT_EQ(second.substr(0, 2 * paragraph.size()), paragraph + paragraph);
  EXPECT_EQ(second.find("$h1"), std::string::npos);
  // Each paragraph grows by one byte, from 62 to 63: "two" is as long as "$h1", "Moscow" one
  // longer than "$city".
  EXPECT_GT(second.size(), 50u << 20);
}

TEST(RunBigInput, VariantsFileOfAMillionLines) {
  RunFixture f;
  std::string lines;
  lines.reserve(10u << 20);
  for (int i = 0; i < 1'000'000; ++i) lines += "variant " + std::to_string(i) + "\r\n";
  f.dir.Write("million.txt", lines);
  f.tags.AddTag("v", "\\million.txt", 0);
  f.tags.AddTag("r", "\\million.txt", 1);

  const VariantLists lists = BuildVariantLists(f.tags, f.dir.Dir());
  // Two lists of a million still give a million texts: the tag with order 1 does not multiply the
  // count.
  EXPECT_EQ(lists.textCount, 1'000'000);
  EXPECT_EQ(lists.lists[0].back(), "variant 999999");

  // The run starts on all of them and is stopped after a hundred texts.
  std::atomic<bool> stop{false};
  struct StopAt : RunObserver {
    std::atomic<bool>* stop;
    void TextStarted(int n, int) override {
      // Texts count from 0, so the flag goes up as the hundredth starts; that text is still
      // finished, which makes generated 100.
      if (n == 99) *stop = true;
    }
  } observer;
  // Must come before the run, since the pointer has no initializer and TextStarted writes through
  // it.
  observer.stop = &stop;
  GenerationResult r = f.Run("$v / $r\r\n", f.dir / "articles", &stop, &observer);
  EXPECT_EQ(r.textCount, 1'000'000);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.generated, 100);
  // The 13 characters end just before the value of $r, which is not checked.
  EXPECT_EQ(ReadAll(f.dir / "articles" / "99.txt").substr(0, 13), "variant 99 / ");
}

}  // namespace
