// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/generator/Writers.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "support/TempDir.h"

namespace {
// Checks what a generator run leaves on disk: which files it creates, appends to, replaces or
// deletes, and with which bytes. Most tests make a fresh TempDir, drive RunOutput directly or
// through the two helpers below, then read the files back and compare them whole. The remaining
// tests call the naming, line-joining and page-default functions, which need no folder. Expected
// text is given in UTF-8 literals, passed through W() where the file should hold Windows-1251.
const std::string kData = std::string(SCX_TEST_DATA) + "/";
namespace stdfs = std::filesystem;

// What a run does to its folder, one step on its own.
void ClearOutputFolder(const fs::path& folder) {
  // The directory test comes first, so for a missing folder no RunOutput is even constructed;
  // MissingFolderIsNoError relies on this to find the folder still absent afterwards.
  if (stdfs::is_directory(folder)) RunOutput(folder).Clear();
}

// One text of a run into the folder, as the run writes it.
void WriteOne(const fs::path& folder, std::string_view text, int n, OutputFormat format,
              const PageFields& fields = {}) {
  // Each call is a complete run with its own RunOutput. Two calls on one folder therefore show
  // what a later run does to an earlier run's files, and an exception from any of the three steps
  // reaches the caller.
  RunOutput out(folder);
  out.Write(format, n, text, fields);
  out.Finish();
}

// Only the two plain-text formats can be picked here; tests of pages name OutputFormat::Html
// themselves.
OutputFormat TextsOr(bool combined) { return combined ? OutputFormat::Combined : OutputFormat::Texts; }
}  // namespace

// The folder may be the user's own: clearing takes what runs write and nothing else.
TEST(RunOutputClear, DeletesWhatRunsWriteAndKeepsEverythingElse) {
  TempDir dir;
  // A run's name is a plain decimal number with .txt or .html, or articles.txt. 2147483647 is the
  // largest 32-bit int, so it is the last number that still counts.
  const char* goes[] = {"0.txt", "12.html", "2147483647.txt", "articles.txt"};
  // Near misses: a leading zero, a sign, another case or extension, extra characters around the
  // number, and 2147483648, one past the largest int. Loosening the name check in any of these
  // ways would delete a user's file.
  const char* stays[] = {".hidden",   "notes.txt", "template.txt", "tags.tag", "007.txt", "-1.txt",        "1.htm",
                         "1.txt.bak", "1.TXT",     "Articles.txt", "x1.txt",   "1x.txt",  "2147483648.txt"};
  for (const char* name : goes) dir.Write(std::string("articles/") + name, "run");
  for (const char* name : stays) dir.Write(std::string("articles/") + name, "user");
  dir.Write("articles/sub/inner.txt", "i");
  // The name alone is not enough: 3.txt is a directory, so it must survive.
  stdfs::create_directory(dir / "articles/3.txt");  // a folder of a run's name
  // Mode 0444 marks the file read-only. POSIX would still let it be unlinked, since that depends
  // on the folder's permissions, so keeping 5.txt has to be a deliberate check in the clearing.
  auto locked = dir.Write("articles/5.txt", "r");
  ::chmod(locked.c_str(), 0444);
  // A link of a run's name goes, the file it leads to stays; a link of another name stays.
  auto target = dir.Write("elsewhere.txt", "target");
  stdfs::create_symlink(target, dir / "articles/4.txt");
  stdfs::create_symlink(dir / "articles/sub", dir / "articles/link");

  ClearOutputFolder(dir / "articles/");

  // directory_iterator gives entries in no particular order; a set makes the comparison
  // independent of it.
  std::set<std::string> left;
  for (const auto& e : stdfs::directory_iterator(dir / "articles")) left.insert(e.path().filename().string());
  std::set<std::string> expected(std::begin(stays), std::end(stays));
  // 4.txt is absent here because the link itself must be deleted. 5.txt, 3.txt and the link to sub
  // stay beside the user's files.
  expected.insert({"sub", "3.txt", "5.txt", "link"});
  EXPECT_EQ(left, expected);
  // A surviving name could still hide a file that was emptied or rewritten, so the contents are
  // compared too.
  for (const char* name : stays) EXPECT_EQ(ReadAll(dir / "articles" / name), "user") << name;
  EXPECT_EQ(ReadAll(dir / "articles/sub/inner.txt"), "i");
  EXPECT_EQ(ReadAll(target), "target");
}

TEST(RunOutputClear, MissingFolderIsNoError) {
  TempDir dir;
  EXPECT_NO_THROW(ClearOutputFolder(dir / "articles/"));
  EXPECT_FALSE(stdfs::exists(dir / "articles"));
}

TEST(ToOneLine, OnlyCrLfPairsBecomeTwoSpaces) {
  // In "\r\r\n\n" the first CR and the last LF stand alone and stay, while the pair between them
  // turns into two spaces. Two bytes replace two bytes, so the length never changes.
  const std::pair<std::string, std::string> rows[] = {
      {"a\r\nb\r\n", "a  b  "}, {"a\rb\nc", "a\rb\nc"}, {"\r\r\n\n", "\r  \n"}, {"", ""}, {"\r\n\r\n", "    "}};
  for (const auto& [in, out] : rows) EXPECT_EQ(ToOneLine(in), out);
}

TEST(RunOutputTexts, CreatesTheFolderAndReplacesTheFile) {
  TempDir dir;
  fs::path out = dir / "articles/";
  // The writer adds its own line break even when the text already ends in one, hence the doubled
  // CRLF in the expected file.
  WriteOne(out, "first\r\n", 0, TextsOr(false));
  EXPECT_EQ(ReadAll(dir / "articles/0.txt"), "first\r\n\r\n");
  // The old content is 27 bytes and the new one 7 (five letters and CRLF), so a file opened
  // without truncation would show leftover bytes.
  dir.Write("articles/1.txt", "an older and longer content");
  WriteOne(out, std::string("Текст"), 1, TextsOr(false));
  EXPECT_EQ(ReadAll(dir / "articles/1.txt"), W("Текст") + "\r\n");  // Windows-1251, the default
}

TEST(RunOutputTexts, CombinedFileGrowsWithEveryText) {
  TempDir dir;
  fs::path out = dir / "articles/";
  WriteOne(out, "one\r\n", 0, TextsOr(true));
  // The text number plays no part in the combined file's name: 0 and 5 both land in articles.txt,
  // in the order written, although they come from separate runs.
  WriteOne(out, "two", 5, TextsOr(true));
  EXPECT_EQ(ReadAll(dir / "articles/articles.txt"), "one\r\n\r\ntwo\r\n");
  EXPECT_FALSE(stdfs::exists(dir / "articles/0.txt"));
}

TEST(RunOutputTexts, FailureNamesTheFile) {
  TempDir dir;
  // A regular file in the folder's place makes creating the folder fail with ENOTDIR.
  dir.Write("blocker", "a regular file where the folder should be");
  struct Row {
    fs::path folder;
    int n;
    bool oneFile;
    // Empty when the folder itself is at fault: folder / "" is then still the folder's path, so
    // one check serves both kinds of row.
    std::string name;
    std::string reason;
  };
  // A directory sitting where the text file belongs makes opening 3.txt for writing fail with
  // EISDIR, while the folder itself is fine.
  stdfs::create_directories(dir / "out/3.txt");
  // A folder that cannot be made is named with the system's reason; a file, with its own.
  const Row rows[] = {{dir / "blocker/", 0, false, "", std::strerror(ENOTDIR)},
                      {dir / "no/such/parent/", 0, true, "", std::strerror(ENOENT)},
                      {dir / "out/", 3, false, "3.txt", std::strerror(EISDIR)}};
  for (const Row& r : rows) {
    try {
      WriteOne(r.folder, "x", r.n, TextsOr(r.oneFile));
      // Reached only if nothing was thrown; without it a row that wrongly succeeds would pass
      // unnoticed.
      ADD_FAILURE() << "no error for " << r.folder;
    } catch (const AppError& e) {
      EXPECT_NE(std::string(e.what()).find((r.folder / r.name).string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(r.reason), std::string::npos) << e.what();
    }
  }
}

TEST(RunOutputPages, DefaultPageByteForByte) {
  TempDir dir;
  WriteOne(dir / "articles/", std::string("<p>Текст</p>\r\n"), 0, OutputFormat::Html, DefaultPageFields(0));
  EXPECT_EQ(ReadAll(dir / "articles/0.html"), ReadAll(kData + "gen_page_default.html"));
}

TEST(RunOutputPages, FieldsGoInUnescapedAndTheFooterFollowsTheText) {
  TempDir dir;
  // The fields are in the order title, description, keywords, footer. Quotes, angle brackets and
  // the ampersand must arrive in the page exactly as given.
  PageFields f{"T \"q\" <b>", "D&D", "k1, k2", "<footer/>"};
  // The text ends in two spaces and no line break, so the footer has to follow on the same line
  // with the spaces kept.
  WriteOne(dir / "articles/", "line  ", 12, OutputFormat::Html, f);
  std::string page = ReadAll(dir / "articles/12.html");
  EXPECT_EQ(page,
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//RU\">\r\n<html>\r\n<head>\r\n"
            "<title>T \"q\" <b></title>\r\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"
            "<meta name=\"description\" content=\"D&D\">\r\n<meta name=\"keywords\" content=\"k1, k2\">\r\n"
            "<meta name=\"robots\" content=\"index,follow\">\r\n</head>\r\n<body>\r\nline  <footer/>\r\n"
            "</body>\r\n</html>\r\n");
  // These repeat parts of the comparison above. EXPECT_EQ does not stop the test, so when the
  // whole page differs they show which part is wrong.
  EXPECT_NE(page.find("<title>T \"q\" <b></title>\r\n"), std::string::npos);
  EXPECT_NE(page.find("<meta name=\"description\" content=\"D&D\">\r\n"), std::string::npos);
  EXPECT_NE(page.find("<meta name=\"keywords\" content=\"k1, k2\">\r\n"), std::string::npos);
  EXPECT_NE(page.find("<body>\r\nline  <footer/>\r\n</body>\r\n</html>\r\n"), std::string::npos);
}

TEST(TextFileName, NamesEveryFormatsFile) {
  EXPECT_EQ(TextFileName(OutputFormat::Texts, 0), "0.txt");
  EXPECT_EQ(TextFileName(OutputFormat::Texts, 12), "12.txt");
  // The number 7 is ignored, since all texts of a combined run share one file.
  EXPECT_EQ(TextFileName(OutputFormat::Combined, 7), "articles.txt");
  EXPECT_EQ(TextFileName(OutputFormat::Html, 3), "3.html");
  // The profile's two flags: HTML wins over the combined file.
  EXPECT_EQ(OutputFormatOf(false, false), OutputFormat::Texts);
  // The first argument is the HTML flag, the second the combined-file flag.
  EXPECT_EQ(OutputFormatOf(false, true), OutputFormat::Combined);
  EXPECT_EQ(OutputFormatOf(true, false), OutputFormat::Html);
  EXPECT_EQ(OutputFormatOf(true, true), OutputFormat::Html);
  // Ties the two functions together: a name that TextFileName gives but IsRunFileName does not
  // recognise fails here, so a change to the naming must be made in both.
  for (OutputFormat f : {OutputFormat::Texts, OutputFormat::Combined, OutputFormat::Html})
    EXPECT_TRUE(IsRunFileName(TextFileName(f, 41)));
}

TEST(DefaultPageFields, CountFromZero) {
  PageFields f = DefaultPageFields(7);
  EXPECT_EQ(f.title, std::string("Страница №7"));
  EXPECT_EQ(f.description, std::string("Все материалы. Статья №7"));
  EXPECT_EQ(f.keywords, std::string("статьи, материалы, тексты"));
  EXPECT_EQ(f.footer, std::string("<hr><p>Вернуться на <a href=\"/\">главную страницу</a></p>"));
}

TEST(Utf8Output, TextsCombinedFileAndPagesAreTheSameTextsInUtf8) {
  TempDir dir;
  const fs::path out = dir / "articles/";
  {
    // No Finish() is called in this block; the files are read only after its closing brace has
    // destroyed the run. One RunOutput also takes all three formats, as the format is chosen with
    // each Write.
    RunOutput run(out, TextEncoding::Utf8);
    run.Write(OutputFormat::Texts, 0, std::string("Съешь ещё\r\nбулок"));
    run.Write(OutputFormat::Combined, 1, std::string("один"));
    run.Write(OutputFormat::Combined, 2, std::string("два"));
    run.Write(OutputFormat::Html, 0, std::string("<p>Текст</p>\r\n"), DefaultPageFields(0));
  }
  EXPECT_EQ(ReadAll(out / "0.txt"), "Съешь ещё\r\nбулок\r\n");
  EXPECT_EQ(ReadAll(out / "articles.txt"), "один\r\nдва\r\n");
  // The page of a Windows-1251 run, every byte in UTF-8 and the charset line saying so.
  std::string expected = cp1251::ToUtf8(ReadAll(kData + "gen_page_default.html"));
  const std::string charset = "charset=windows-1251";
  // Only the first match is replaced. If the stored page lacked the charset text, find would
  // return npos and replace would throw std::out_of_range, failing the test.
  expected.replace(expected.find(charset), charset.size(), "charset=utf-8");
  EXPECT_EQ(ReadAll(out / "0.html"), expected);
}

// Texts appended to an existing combined file go in that file's own encoding, whatever the
// run writes, so one file never holds two encodings; what that loses is told, and so is the
// encoding kept.
TEST(CombinedFile, AppendsInTheEncodingTheFileHolds) {
  // The snowman has no Windows-1251 form, so it becomes "?" whenever the file's encoding is
  // Windows-1251. Pure ASCII is valid in both encodings and an empty file has none, so in those
  // rows the run's own encoding is used and no notice about a kept encoding is expected.
  struct Row {
    const char* what;
    std::string existing;
    TextEncoding run;
    std::string appended;  // the bytes the text adds
    bool kept;             // the file's own encoding, not the run's
  } rows[] = {
      {"Windows-1251 file, UTF-8 run", W("старый\r\n"), TextEncoding::Utf8, W("новый ?\r\n"), true},
      {"UTF-8 file, Windows-1251 run", "старый\r\n", TextEncoding::Cp1251, "новый ☃\r\n", true},
      {"same encoding", "старый\r\n", TextEncoding::Utf8, "новый ☃\r\n", false},
      {"ASCII alone reads either way", "old\r\n", TextEncoding::Utf8, "новый ☃\r\n", false},
      {"an empty file", "", TextEncoding::Cp1251, W("новый ?\r\n"), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TempDir dir;
    dir.Write("articles/articles.txt", r.existing);
    // Declared outside the block so that the notices outlive the run, which must be gone before
    // the file is read.
    std::vector<std::string> notices;
    {
      RunOutput run(dir / "articles/", r.run);
      run.Write(OutputFormat::Combined, 0, "новый ☃");
      // Finish comes before Notices, so that the notices are taken from a completed run.
      run.Finish();
      notices = run.Notices();
    }
    EXPECT_EQ(ReadAll(dir / "articles/articles.txt"), r.existing + r.appended);
    bool toldKept = false, toldLost = false;
    for (const std::string& n : notices) {
      toldKept = toldKept || n.find("уже записан в кодировке") != std::string::npos;
      toldLost = toldLost || n.find("заменено на «?»: 1") != std::string::npos;
    }
    EXPECT_EQ(toldKept, r.kept);
    // The source text holds no question mark of its own, so a "?" among the expected bytes means
    // exactly one replaced character, the ": 1" searched for above.
    EXPECT_EQ(toldLost, r.appended.find('?') != std::string::npos);
    if (toldLost && !r.existing.empty())  // the line the text starts on in the whole file
      for (const std::string& n : notices)
        if (n.find("заменено") != std::string::npos) {
          EXPECT_NE(n.find("в строке 2."), std::string::npos) << n;
        }
  }
}
