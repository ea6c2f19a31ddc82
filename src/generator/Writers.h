#pragma once
// The output of a generation run: one text file per text, the combined file, or HTML pages.
// Texts are Windows-1251 bytes and are written as they are, each write ending with CR LF.

#include <string>
#include <string_view>

#include "text/FileIo.h"

// The combined file of SaveOneFile.
inline constexpr std::string_view kCombinedFileName = "articles.txt";

// Deletes every file directly in the folder; subfolders, files without write permission and
// anything else that cannot be deleted stay, without a message. A missing folder is no error.
void ClearOutputFolder(const fs::path& folder);

// Every CR LF becomes two spaces; a lone CR or LF stays.
std::string ToOneLine(std::string_view text);

// Writes the text and CR LF as "<n>.txt" (replacing it), or appends them to "articles.txt"
// when oneFile is set. Creates the folder (one level) when it is missing. Throws AppError
// naming the file when it cannot be written.
void WriteTextFile(const fs::path& folder, std::string_view text, int n, bool oneFile);

// The four fields of an HTML page.
struct PageFields {
  std::string title;
  std::string description;
  std::string keywords;
  std::string footer;
};

// The fields a page gets when the tag store has no tag for them.
PageFields DefaultPageFields(int n);

// The whole page as written, the closing CR LF included.
std::string BuildHtmlPage(std::string_view text, const PageFields& fields);

// Writes the page as "<n>.html" (replacing it); creates the folder like WriteTextFile.
void WriteHtmlPage(const fs::path& folder, std::string_view text, int n, const PageFields& fields);
