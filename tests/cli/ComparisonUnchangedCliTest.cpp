// SPDX-License-Identifier: MIT
// The comparison reads every text as it always has, a character outside Windows-1251 as the
// "?" it once became: on real pages with such characters put in, and on the texts of a run
// from a UTF-8 template, every figure is the one the program gave when it held texts in
// Windows-1251. The expected figures were written by that program from the same inputs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/RunCli.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFaq = "/usr/share/doc/debian/FAQ/ru";
const std::string kData = std::string(SCX_TEST_DATA) + "/";
const char* const kPages[] = {"basic-defs.ru.html",  "choosing.ru.html", "compatibility.ru.html",
                              "customizing.ru.html", "software.ru.html", "support.ru.html"};

// The page with characters Windows-1251 lacks put in: after every ninth space an arrow, the
// euro sign, a half and an emoji; after every eleventh "о" a combining acute accent, which
// splits the word in the comparison's reading.
std::string Inject(const std::string& page) {
  std::string out;
  int spaces = 0, os = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    out += page[i];
    if (page[i] == ' ' && ++spaces % 9 == 0) out += "→€½😀 ";
    if (page.compare(i, 2, "о") == 0) {
      out += page[++i];
      if (++os % 11 == 0) out += "\u0301";
    }
  }
  return out;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

}  // namespace

TEST(ComparisonUnchanged, RealPagesWithCharactersOutsideWindows1251GiveTheFiguresOfBefore) {
  if (!fs::exists(kFaq)) GTEST_SKIP() << "debian-faq-ru is not installed";
  TempDir dir;
  std::map<std::string, std::string> files;
  for (const char* page : kPages) {
    files[page] = (kFaq / page).string();
    files["u_" + std::string(page)] = dir.Write("u_" + std::string(page), Inject(ReadAll(kFaq / page))).string();
  }
  const std::map<std::string, std::vector<std::string>> modes = {
      {"lemma", {}}, {"stops", {"--stops"}}, {"nolemma", {"--no-lemma"}}};
  std::ifstream expected(kData + "unicode_compare_figures_before.txt");
  std::string a, b, mode, percent;
  int rows = 0;
  while (expected >> a >> b >> mode >> percent) {
    SCOPED_TRACE(a + " " + b + " " + mode);
    std::vector<std::string> args = {"compare", files.at(a), files.at(b)};
    for (const std::string& m : modes.at(mode)) args.push_back(m);
    CliResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, percent + "\n");
    EXPECT_EQ(r.err, "");
    ++rows;
  }
  EXPECT_EQ(rows, 54);
}

TEST(ComparisonUnchanged, ARunOfAUtf8TemplateDecidesAsBefore) {
  if (!fs::exists(kFaq)) GTEST_SKIP() << "debian-faq-ru is not installed";
  TempDir dir;
  std::string templ = Inject(ReadAll(kFaq / "basic-defs.ru.html"));
  templ = Replace(Replace(templ, "Debian", "$Deb"), " для ", " $dl ");
  const fs::path t = dir.Write("run_template.html", templ);
  const fs::path tags = dir.Write("run_tags.tag",
                                  "deb|||1|||Debian→&дебиан€&ёлка½&😀emoji&éclair&ǆungla\r\n"
                                  "dl|||0|||для&ради→&для\u0301&½ для&во имя&ради 😀&for&für&pour&για&để&ради\r\n");
  for (const char* name : {"first", "all"}) {
    SCOPED_TRACE(name);
    const fs::path report = dir / (std::string("report_") + name + ".csv");
    std::vector<std::string> args = {
        "multiply",   "--template", t.string(), "--tags",         tags.string(), "--out",    (dir / name).string(),
        "--clear",    "--seed",     "7",        "--unique-limit", "60",          "--report", report.string(),
        "--encoding", "utf-8"};
    if (std::string(name) == "all") args.push_back("--against-all");
    CliResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(report), ReadAll(kData + "unicode_run_report_" + name + "_before.csv"));
    // and the texts keep every character the comparison read as "?"
    const std::string first = ReadAll(dir / name / "0.txt");
    EXPECT_NE(first.find("→€½😀 "), std::string::npos);
    EXPECT_NE(first.find("о\u0301"), std::string::npos);
  }
}
