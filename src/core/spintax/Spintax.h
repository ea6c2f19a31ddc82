// SPDX-License-Identifier: MIT
#pragma once
// Spintax, the {choice|other choice} notation of other text tools, turned into a template
// with tags and back. Texts are UTF-8.
//
// Reading rules:
//  - A group is a "{" and its matching "}" with at least one "|" at its own level. Each
//    outermost group becomes one macro of a random tag spin1, spin2, ... (names the store
//    has, or that stand as macros in the text outside the groups, are skipped); its variants
//    are its choices.
//  - Nested groups are expanded into the outer group's variants: {a {b|c}|d} gives the
//    variants "a b", "a c" and "d". Past kMaxSpintaxVariants variants for one group, past
//    kMaxSpintaxBytes of variants for all groups together, or pairs nested deeper than
//    kMaxSpintaxDepth inside a group, the import refuses with the place, since a variant is
//    never read for macros and the lists would grow without end. Pairs outside every group
//    stay text however deep they nest.
//  - Identical groups share one tag: each macro still draws on its own.
//  - Text that runs on from a group up to the next character that ends a macro name joins
//    every choice ({a|b}c gives "ac" and "bc"), since "$spin1c" would read as another name.
//  - Braces that are no group stay text and are reported: unbalanced ones, a pair with no
//    "|", and those inside markup: a tag outside its quoted attribute values, a comment,
//    <style> and <script>. A quoted attribute value is read like the text, its pairs among
//    themselves. A "|" outside a group is plain text.
//  - A choice that runs over a line break cannot be a variant (a tag and a variants file
//    hold one line per variant): the import refuses with the place.
//  - Variants that the tag's field cannot hold (an "&", which separates them, more than 255
//    characters, or a leading backslash, which would name a file) go to a variants file.
//  - The delimiter in the text that reads as a macro ($5) is reported.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/generator/Variants.h"
#include "core/macros/TagStore.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/TextFile.h"

inline constexpr size_t kMaxSpintaxVariants = 1000;
inline constexpr size_t kMaxSpintaxDepth = 64;
// The bytes of all the groups' variants of one import, run-on text included.
inline constexpr size_t kMaxSpintaxBytes = size_t(16) << 20;

// Spintax the import cannot take. The message names the line and column.
class SpintaxError : public AppError {
 public:
  using AppError::AppError;
};

// Something of the text read as text, not as spintax: `pos` is its 0-based byte.
struct SpintaxNote {
  enum Kind { UnmatchedOpen, UnmatchedClose, NoChoice, InMarkup, MacroInText };
  Kind kind;
  size_t pos;
};

struct SpintaxTag {
  std::string name;
  std::vector<std::string> variants;
  bool needsFile = false;  // the variants cannot stand in the tag's field
};

struct SpintaxImport {
  std::string templ;
  std::vector<SpintaxTag> tags;  // in the order of their first macro
  size_t groups = 0;             // outermost groups read
  std::vector<SpintaxNote> notes;
};

// Reads spintax. Throws SpintaxError for what it cannot take; the text is not changed.
SpintaxImport ImportSpintax(std::string_view text, char delimiter, const TagStore& existing);

// The tag lines of an import, random order. Variants that need a file are written to a new
// file "<stem>.<tag>.txt" in `folder` ("<stem>.<tag>.2.txt", ... when that name is taken:
// no file is written over and no link followed; one variant per line, CR LF) and the tag
// names that file by its full path. The file is written in `encoding`: the window gives the
// spintax file's own, the command line the tag file's. Throws AppError when such a file
// cannot be written or its name does not fit a tag.
std::vector<std::string> SpintaxTagLines(const SpintaxImport& import, const fs::path& folder, std::string_view stem,
                                         TextEncoding encoding = TextEncoding::Cp1251);

// The report of the notes for the user (UTF-8): which braces stayed text and where; empty
// when there is none.
std::string SpintaxNotesMessage(std::string_view text, const std::vector<SpintaxNote>& notes);

// "строка L, столбец C" of a byte of the text, both 1-based; CR LF, CR and LF end a line.
std::string SpintaxPlace(std::string_view text, size_t pos);

struct SpintaxExport {
  std::string text;
  std::vector<std::string> sequentialTags;  // tags used whose order spintax cannot keep
  std::vector<std::string> ambiguousTags;   // tags with a variant holding "{", "}" or "|"
};

// The template with every macro that has a tag written as {v1|v2|...}: variants files read
// (the lists of the run), a capitalised macro's capitalisation applied to each choice. A tag
// with one variant gives it bare and one with none the empty string, as a run puts them.
SpintaxExport ExportSpintax(std::string_view templ, char delimiter, const TagStore& tags, const VariantLists& lists);
// The report of an export for the user (UTF-8); empty when nothing was lost.
std::string SpintaxExportMessage(const SpintaxExport& result);

// A spintax file's text as the editor holds a template (read as UTF-8 or Windows-1251 like
// every text file, what did not survive counted), and the writing of one in a form: the one
// place spintax files are read and written.
DecodedText ReadSpintaxFile(const fs::path& path);
void WriteSpintaxFile(const fs::path& path, std::string_view text, TextForm form, TextLoss* loss = nullptr);
