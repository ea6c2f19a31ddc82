// SPDX-License-Identifier: MIT
#pragma once
// The output of a generation run: one text file per text, the combined file, or HTML pages.
// Texts are UTF-8; they are written as they are when the run writes UTF-8 (an HTML page then
// says charset=utf-8), or converted to Windows-1251, each write ending with CR LF. What
// Windows-1251 lacks becomes '?' and is told once for the run (Notices). Texts appended to
// an existing combined file go in the encoding that file is written in, so that it never
// holds two.
//
// Every text or page file is written whole before it gets its name (AtomicFolder, the one
// atomic write of the program: without a name where the file system allows, so a killed run
// leaves nothing behind, else under a temporary name that the next run removes), so a file of
// the folder is always either the old one or the new one, whatever stops the run. The
// combined file is appended to in place, as it grows across runs: its mode, and a link the
// user made to it, stay; a text that cannot be written whole is cut off again. Nothing is
// synced, unlike a save: the texts can be written again, and a sync per text would cost more
// than writing it.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "core/text/AtomicFile.h"
#include "core/text/FileIo.h"
#include "core/text/TextFile.h"

// What a run writes: a file per text, every text appended to one file, or an HTML page per
// text. The profile keeps it as two flags (SaveHtml, SaveOneFile), HTML taking precedence.
enum class OutputFormat : uint8_t { Texts, Combined, Html };

// The combined file of OutputFormat::Combined.
inline constexpr std::string_view kCombinedFileName = "articles.txt";

// The file text n goes to: "<n>.txt", "articles.txt" or "<n>.html". The writers and the run's
// report name files through it alone.
std::string TextFileName(OutputFormat format, int n);

// The format the profile's two flags stand for.
OutputFormat OutputFormatOf(bool saveHtml, bool saveOneFile);

// Whether a run writes files of this name: "<n>.txt", "<n>.html" (n in decimal, as the run
// writes it, without leading zeros) or "articles.txt".
bool IsRunFileName(std::string_view name);

// Every CR LF becomes two spaces; a lone CR or LF stays.
std::string ToOneLine(std::string_view text);

// The four fields of an HTML page.
struct PageFields {
  std::string title;
  std::string description;
  std::string keywords;
  std::string footer;
};

// The fields a page gets when the tag store has no tag for them.
PageFields DefaultPageFields(int n);

// What one run writes into the folder, told before it starts.
struct OutputPlan {
  int textCount = 0;
  OutputFormat format = OutputFormat::Texts;
  bool clear = false;  // what runs write is deleted first
};

// The output folder for the length of one run. Opening it creates it (one level) when it is
// missing and takes an exclusive lock on it, so that a second run into the same folder is
// refused instead of mixing its texts with this one's.
class RunOutput {
 public:
  // Throws AppError naming the folder when it cannot be made or opened (with the system's
  // reason), and when another run holds it.
  explicit RunOutput(const fs::path& folder, TextEncoding encoding = TextEncoding::Cp1251);
  // Closes the combined file; a clear still waiting is not done.
  ~RunOutput();
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;

  // Removes the temporary files a killed run left behind.
  void RemoveLeftovers();
  // Throws AppError naming the input when the run would write over or delete one of its own
  // input files (a template, tag or variants file lying in the folder under a run's name).
  void RefuseOwnInputs(const OutputPlan& plan, const std::vector<fs::path>& inputs) const;
  // Deletes what runs write directly in the folder ("<n>.txt", "<n>.html", "articles.txt");
  // any other file stays, as do files nobody may write to and subfolders, without a message.
  void Clear();
  // Clear, done once the first text of the run is ready to take its place (or at Finish when
  // the run writes none), so a run that fails before its first text leaves the folder as it
  // was.
  void ClearBeforeFirstWrite() { pendingClear_ = true; }
  // Text n in the format, under TextFileName: the text and CR LF as "<n>.txt", replacing it,
  // or appended to "articles.txt"; or the page of the text and its fields as "<n>.html",
  // replacing it. Throws AppError naming the file when it cannot be written; the combined
  // file then keeps the texts before this one, whole. A combined file that is a symbolic
  // link is appended through it only when the link belongs to the user running the program
  // (in a folder others may write to, a planted link would lead the texts anywhere).
  // `form`, when given, is the text in Windows-1251 as the run filled it from pieces converted
  // once ('?' for what the code page lacks); a Windows-1251 file takes it as it is when the
  // text lost nothing, instead of converting the text again.
  void Write(OutputFormat format, int n, std::string_view text, const PageFields& fields = {},
             const std::string* form = nullptr);
  // Ends the run: a waiting clear is done, the combined file closed. Throws AppError.
  void Finish();
  // What the run's files lost to Windows-1251, and the encoding the combined file kept when it
  // was not the run's: one notice each, empty when there is nothing to tell.
  std::vector<std::string> Notices() const;

 private:
  std::string PathOf(std::string_view name) const;
  // The text in the encoding of the file `name` being written: itself for UTF-8, else
  // converted into `buffer`; `line` is the file's line the text starts on, for the notice.
  std::string_view Encoded(std::string_view text, std::string& buffer, TextEncoding encoding, std::string_view name,
                           size_t line, const std::string* form = nullptr);
  void WritePage(std::string_view text, int n, const PageFields& fields, const std::string* form);
  [[noreturn]] void Failed(std::string_view name, int err) const;
  void WriteWhole(std::string_view name, std::initializer_list<std::string_view> pieces);
  void Append(std::initializer_list<std::string_view> pieces);
  // Opens "articles.txt" for appending, creating it when it is missing; with
  // `keepOwnEncoding`, texts go in the encoding the file already holds (the run's for an
  // empty file or one of ASCII alone).
  void OpenCombined(bool keepOwnEncoding = true);
  void CloseCombined();
  void ClearIfPending();

  std::string folder_;  // ends with '/'
  TextEncoding encoding_;
  TextEncoding combinedEncoding_;  // the combined file's own, once it is open
  bool combinedKept_ = false;      // an existing combined file's encoding, not the run's, was kept
  size_t combinedLines_ = 0;       // line breaks in the combined file
  TextLoss loss_;                  // what the run's files lost, all together
  std::string firstLossFile_, lastLossFile_;
  size_t lossFiles_ = 0;
  int dir_ = -1;
  std::unique_ptr<AtomicFolder> files_;  // how the text and page files are written whole
  int combined_ = -1;                    // the combined file, open for appending
  uint64_t combinedSize_ = 0;            // its length after the last whole text
  bool pendingClear_ = false;
};
