// SPDX-License-Identifier: MIT
#pragma once
// Import of a thesaurus in the MyThes text format into the synonym dictionary.
//
// The first line names the file's encoding (UTF-8, KOI8-R or Windows-1251). Then, for each
// headword, a line "headword|N" and N meaning lines "(kind)|synonym|synonym|...".

#include <cstddef>
#include <functional>
#include <string_view>

#include "core/dictionary/Dictionary.h"

struct ThesaurusImport {
  int added = 0;     // new entries
  int linked = 0;    // links added from headwords to their synonyms
  int skipped = 0;   // texts left out: a character without a Windows-1251 form, or longer than 255
  int labelled = 0;  // synonyms left out for a register or usage label: (прост.), (разг.), (устар.) …
  bool cancelled = false;
};

struct ThesaurusOptions {
  // Keep the synonyms labelled with a register or usage, "(прост.)", "(бранн.)" (without the
  // label); by default they are left out, since they would put slang or abuse into articles.
  bool keepLabelled = false;
};

// Called now and then with the lines done and the lines in all; returning false stops the
// import (the dictionary then holds what was added so far).
using ThesaurusProgress = std::function<bool(size_t done, size_t total)>;

// Adds every headword and synonym as an entry (one per text, ignoring letter case; an entry
// already in the dictionary with that text is reused) and links each headword to the
// synonyms of its meaning lines, each once. Lines of antonyms are left out. A note in
// parentheses after a word, "(прост.)", "(жен.)", never becomes part of an entry's text; a
// synonym with a register or usage label is left out unless `options` keep it. Throws
// AppError for an encoding it does not know or a headword line it cannot read.
ThesaurusImport ImportThesaurus(TudDictionary& dictionary, std::string_view bytes,
                                const ThesaurusProgress& progress = {}, const ThesaurusOptions& options = {});
