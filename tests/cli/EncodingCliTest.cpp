// SPDX-License-Identifier: MIT
// Text files in UTF-8 on the command line: every input is read as UTF-8 when it is one, what
// had no Windows-1251 form is told on stderr without failing, and --encoding decides what the
// commands write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text/CodePage.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// Runs the command line program through RunCli and compares exit codes, stderr, stdout and the
// files left on disk with exact bytes. Expected text is written here in UTF-8, and W() turns it
// into Windows-1251 where that form is due, so one literal serves both encodings. Each test works
// in a TempDir of its own, and several loop over both values of --encoding. Between them they
// cover multiply, collect, synonyms, compare, dict and spintax, with files and standard input as
// sources.
const std::string kData = std::string(SCX_TEST_DATA) + "/";
// The UTF-8 byte order mark. A tag file that starts with it must still start with it after collect
// adds a tag, while the printed copy has none.
const std::string kBom = "\xEF\xBB\xBF";

}  // namespace

// Runs the same template, tags and seed once for each encoding, then turns the cp1251 page back
// into UTF-8 and expects the two to match.
TEST(EncodingCli, Utf8TemplateAndTagsMultiplyIntoUtf8Pages) {
  TempDir dir;
  const std::string tpl = kData + "utf8_bom_template_crlf.txt", tags = kData + "utf8_tags_crlf.tag";
  for (const char* encoding : {"utf-8", "cp1251"}) {
    SCOPED_TRACE(encoding);
    const fs::path out = dir / encoding;
    CliResult r = RunCli({"multiply", "--template", tpl, "--tags", tags, "--out", out.string(), "--html", "--no-unique",
                          "--seed", "3", "--encoding", encoding});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Empty stderr in the cp1251 round too: these fixtures hold nothing that Windows-1251 lacks,
    // so no loss may be told.
    EXPECT_EQ(r.err, "");
    const std::string page = ReadAll(out / "0.html");
    const bool utf8 = std::string(encoding) == "utf-8";
    // The charset named inside the page has to follow the bytes written, or a browser would decode
    // the page wrongly.
    EXPECT_NE(page.find(utf8 ? "charset=utf-8" : "charset=windows-1251"), std::string::npos);
    const std::string title = utf8 ? "<h1>Заголовок</h1>" : W("<h1>Заголовок</h1>");
    EXPECT_NE(page.find(title), std::string::npos) << page;
    EXPECT_NE(page.find(utf8 ? "<p>Привет, " : W("<p>Привет, ")), std::string::npos) << page;
  }
  // The same texts, only in another encoding.
  EXPECT_EQ(ReadAll(dir / "utf-8/1.html"), [&] {
    // The fixed seed makes page 1 the same draw in both runs. Without it the pages could differ in
    // wording as well as in encoding.
    std::string p = cp1251::ToUtf8(ReadAll(dir / "cp1251/1.html"));
    // The charset name is the one difference that remains after conversion; 12 is the length of
    // "windows-1251". Were the name absent, find would give npos and replace would throw, so the
    // test cannot pass by accident.
    p.replace(p.find("windows-1251"), 12, "utf-8");
    return p;
  }());
}

// Reading loses nothing and says nothing; only what is written in Windows-1251 loses the
// characters it lacks, told once for the run, and the command succeeds.
TEST(EncodingCli, LostCharactersAreToldOnStderrAndTheCommandSucceeds) {
  TempDir dir;
  // Each text takes ☃ and 😀 from the template, two characters without a Windows-1251 form. Text 0
  // adds none and text 1 adds ✓, so the run loses 2 + 3 = 5 in two files.
  auto tpl = dir.Write("t.txt", "<p>$a ☃</p>\n<p>😀</p>\n");
  auto tags = dir.Write("t.tag", "a|||0|||снег&лёд ✓\r\n");
  dir.Write("v.txt", "один\r\nдва →\r\n");
  // The tag's value is a path here, and the lines of that file become the variants. The → in its
  // second line again makes the total 5.
  auto withFile = dir.Write("v.tag", "a|||0|||" + (dir / "v.txt").string() + "\r\n");
  struct Row {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> told;  // each on a line of its own on stderr
  } rows[] = {
      {"multiply",
       {"multiply", "--template", tpl.string(), "--tags", tags.string(), "--out", (dir / "o1").string(), "--no-unique"},
       {"«" + (dir / "o1/0.txt").string() +
        "» записан в Windows-1251; знаков, которых нет в этой кодировке, "
        "заменено на «?»: 5. Первый из них — «☃» (U+2603) в строке 1. Всего таких файлов: 2."}},
      {"a variants file",
       {"multiply", "--template", tpl.string(), "--tags", withFile.string(), "--out", (dir / "o2").string(),
        "--no-unique"},
       {"заменено на «?»: 5. Первый из них — «☃» (U+2603) в строке 1."}},
      {"in UTF-8",
       {"multiply", "--template", tpl.string(), "--tags", withFile.string(), "--out", (dir / "o3").string(),
        "--no-unique", "--encoding", "utf-8"},
       {}},
      {"collect from standard input", {"collect", "-"}, {}},
      {"compare, each text", {"compare", tpl.string(), "-"}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A row that ends in "-" gets the template on standard input, so the same characters are read
    // by that route as well.
    CliResult o = RunCli(r.args, r.args.back() == "-" ? tpl.string() : "");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    for (const std::string& line : r.told) EXPECT_NE(o.err.find(line), std::string::npos) << o.err;
    // Counting line ends catches extra messages: one line for each entry in told, and none for an
    // empty list.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), static_cast<long>(r.told.size())) << o.err;
  }
  // Each lost character becomes a single "?", even 😀, which takes four bytes in UTF-8. The
  // template's LF ends come out as CRLF.
  EXPECT_EQ(ReadAll(dir / "o1/0.txt"), W("<p>снег ?</p>\r\n<p>?</p>\r\n\r\n"));
  EXPECT_EQ(ReadAll(dir / "o2/1.txt"), W("<p>два ? ?</p>\r\n<p>?</p>\r\n\r\n"));
  EXPECT_EQ(ReadAll(dir / "o3/1.txt"), "<p>два → ☃</p>\r\n<p>😀</p>\r\n\r\n");
}

// collect adds the template's unknown tags to the tag file. An existing file keeps its own
// encoding whatever --encoding says, and a file made by the run takes the option.
TEST(EncodingCli, TagFilesKeepTheirEncodingAndNewOnesTakeTheOption) {
  TempDir dir;
  auto tpl = dir.Write("t.txt", "$заголовок $новая\r\n");
  const std::string utf8Tags = "заголовок|||0|||Шапка\r\n";
  auto bom = dir.Write("bom.tag", kBom + utf8Tags);
  auto plain = dir.Write("plain.tag", utf8Tags);
  auto old = dir.Write("old.tag", W(utf8Tags));
  // A tag that collect adds gets mode 0 and its own name as its value.
  const std::string added = "новая|||0|||новая\r\n";
  // With no file to start from, both tags of the template are new, in the order they appear there.
  const std::string fresh = "заголовок|||0|||заголовок\r\n" + added;
  struct Row {
    fs::path tags;
    const char* encoding;
    std::string file;     // the tag file afterwards
    // Follows --encoding even where the file does not: the old cp1251 file stays cp1251 while its
    // tags are printed in UTF-8.
    std::string printed;  // what collect prints
  } rows[] = {
      {bom, "cp1251", kBom + utf8Tags + added, W(utf8Tags + added)},
      {plain, "cp1251", utf8Tags + added, W(utf8Tags + added)},
      {old, "utf-8", W(utf8Tags + added), utf8Tags + added},
      {dir / "new_utf8.tag", "utf-8", fresh, fresh},
      {dir / "new_cp1251.tag", "cp1251", W(fresh), W(fresh)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tags.string());
    CliResult o = RunCli({"collect", tpl.string(), "--tags", r.tags.string(), "--encoding", r.encoding});
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, r.printed);
    EXPECT_EQ(ReadAll(r.tags), r.file);
  }
}

// A tag file written back keeps its characters: a UTF-8 one is written back in UTF-8, and one
// whose bytes read both ways comes back byte for byte.
TEST(EncodingCli, ATagFileIsNeverRewrittenInAFormThatLosesItsCharacters) {
  TempDir dir;
  auto tpl = dir.Write("t.txt", "$h1 $new\r\n");
  struct Row {
    const char* fixture;
    bool refused;
    std::string told;  // on stderr
  } rows[] = {
      {"tags_utf8_characters_outside_cp1251.tag", false, "«→» (U+2192) в строке 1"},
      // C4 BB is "Д»" in Windows-1251 and "Ļ" in UTF-8, as which it reads and is written back.
      {"tags_cp1251_that_reads_as_utf8.tag", false, "«Ļ» (U+013B)"},
  };
  for (const Row& r : rows) {
    for (const char* command : {"collect", "synonyms"}) {
      SCOPED_TRACE(std::string(r.fixture) + " " + command);
      const std::string bytes = ReadAll(kData + r.fixture);
      // Written anew for each command, since collect appends to the file and synonyms must start
      // from the fixture's own bytes.
      const fs::path tags = dir.Write(r.fixture, bytes);
      std::vector<std::string> args = {command, tpl.string(), "--tags", tags.string()};
      if (std::string(command) == "synonyms") {
        args.push_back("--dict");
        args.push_back((dir / "base.dic").string());
      }
      CliResult o = RunCli(args);
      if (r.refused) {
        EXPECT_EQ(o.exitCode, 2) << o.output;
        EXPECT_NE(o.err.find(tags.string()), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(r.told), std::string::npos) << o.err;
        EXPECT_EQ(ReadAll(tags), bytes);
      } else {
        EXPECT_EQ(o.exitCode, 0) << o.output;
        // collect prints the tags in Windows-1251 (standard output is no terminal), which lacks
        // those characters, and says so; synonyms prints the template, which has none.
        if (std::string(command) == "collect") {
          EXPECT_NE(o.err.find("«стандартный вывод» записан в Windows-1251"), std::string::npos) << o.err;
          EXPECT_NE(o.err.find(r.told), std::string::npos) << o.err;
        } else {
          EXPECT_EQ(o.err, "");
        }
        const std::string after = ReadAll(tags);
        // The old content has to be an exact prefix of the new file. Converting it to another
        // encoding, even with no character lost, would fail here.
        EXPECT_TRUE(after.starts_with(bytes)) << "every byte kept";
        if (std::string(command) == "collect") EXPECT_TRUE(after.ends_with("new|||0|||new\r\n"));
        else EXPECT_EQ(after, bytes);
      }
    }
  }
}

TEST(EncodingCli, OtherCommandsPrintInTheEncodingAskedFor) {
  TempDir dir;
  auto tpl = dir.Write("t.txt", "Привет, мир\r\n");
  const std::string dict = (dir / "base.dic").string();
  CliResult o = RunCli({"dict", "import", kData + "thes_small.dat", "--dict", dict});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  for (const char* encoding : {"cp1251", "utf-8"}) {
    SCOPED_TRACE(encoding);
    const bool utf8 = std::string(encoding) == "utf-8";
    CliResult list = RunCli({"dict", "list", "--dict", dict, "--encoding", encoding});
    CliResult marked = RunCli({"synonyms", tpl.string(), "--dict", dict, "--encoding", encoding});
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_EQ(marked.exitCode, 0) << marked.output;
    // Run without --encoding, this list is the reference for both rounds, so the cp1251 round also
    // proves that cp1251 is the default.
    CliResult cp = RunCli({"dict", "list", "--dict", dict});
    EXPECT_EQ(list.out, utf8 ? cp1251::ToUtf8(cp.out) : cp.out);
    // E0 is the letter "а" in Windows-1251, while UTF-8 writes that letter as D0 B0. Without this
    // check a list with no Russian words would pass the comparison above in either encoding.
    EXPECT_NE(cp.out.find('\xE0'), std::string::npos) << "the dictionary holds Russian words";
    EXPECT_EQ(marked.out, utf8 ? "Привет, мир\r\n" : W("Привет, мир\r\n"));
  }
  // The names are matched exactly, so "UTF8" is refused like "koi8-r", and an option with no value
  // after it gets the same message.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"collect", tpl.string(), "--encoding", "koi8-r"},
        std::vector<std::string>{"multiply", "--template", tpl.string(), "--tags", tpl.string(), "--encoding", "UTF8"},
        std::vector<std::string>{"dict", "list", "--encoding"}}) {
    CliResult bad = RunCli(args);
    EXPECT_EQ(bad.exitCode, 2) << args[0];
    EXPECT_NE(bad.err.find("--encoding takes cp1251 or utf-8"), std::string::npos) << bad.err;
  }
}

// Spintax comes in as UTF-8 when it is one, and the import and the export write what is asked.
TEST(EncodingCli, SpintaxReadsUtf8AndWritesTheEncodingAskedFor) {
  TempDir dir;
  const fs::path spintax = dir.Write("a.txt", "{Свежий|Тёплый} хлеб\n");
  const fs::path tags = dir / "t.tag";
  for (const char* encoding : {"cp1251", "utf-8"}) {
    SCOPED_TRACE(encoding);
    const bool utf8 = std::string(encoding) == "utf-8";
    // Each round has to create the tag file itself; a file left by the cp1251 round would already
    // hold spin1 in the other encoding.
    fs::remove(tags);
    CliResult in = RunCli({"spintax", "import", spintax.string(), "--tags", tags.string(), "--encoding", encoding});
    ASSERT_EQ(in.exitCode, 0) << in.output;
    EXPECT_EQ(in.out, utf8 ? "$spin1 хлеб\r\n" : W("$spin1 хлеб\r\n"));
    // The braces become one tag of mode 1, with "|" between the variants turned into "&".
    EXPECT_EQ(ReadAll(tags), utf8 ? "spin1|||1|||Свежий&Тёплый\r\n" : W("spin1|||1|||Свежий&Тёплый\r\n"));
    // The printed template goes back in byte for byte, so the export has to read whichever
    // encoding the import wrote.
    const fs::path templ = dir.Write("t.txt", in.out);
    const fs::path out = dir / "back.txt";
    CliResult back = RunCli({"spintax", "export", "--template", templ.string(), "--tags", tags.string(), "--out",
                             out.string(), "--encoding", encoding});
    ASSERT_EQ(back.exitCode, 0) << back.output;
    // The round trip restores the braces and the words, but the line end is CRLF where the source
    // had LF.
    EXPECT_EQ(ReadAll(out), utf8 ? "{Свежий|Тёплый} хлеб\r\n" : W("{Свежий|Тёплый} хлеб\r\n"));
  }
}
