// SPDX-License-Identifier: MIT
#pragma once
// Dictionary entries marked in a text as macros: the rule Find Synonyms and MarkInText share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text as it stands in a macro name: every character that is not a word character is
// written as "_", since any of them (a space, a hyphen, an apostrophe) would end the name and
// leave the rest of the marker in the article.
std::string MacroNameForm(std::string_view text);

// Whether a marker written for an occurrence that ends at `end` would end there too: at the
// text's end or before a character that ends a macro name. After any other character that is
// no word character (a no-break space, "»") the macro scan would read on, name a tag that does
// not exist and leave the raw marker in every article, so such an occurrence stays unmarked.
bool OccurrenceEndsMarker(std::string_view text, size_t end);

// The tag name Find Synonyms gives the entry at `position`: MacroNameForm of its text, "_"
// and the position. It matches the markers MarkInText writes, but for letter case.
std::string SynonymTagName(std::string_view text, int32_t position);

// The marking loop over a text and its lower-case copy, kept in step: every free-standing
// occurrence of `lowerWord` (length L) is written in MacroNameForm, with the delimiter in
// front and `suffix` behind; an occurrence that OccurrenceEndsMarker refuses is left as it is.
// Returns whether anything was marked.
//
// With `questions`: the "?" of the text, by their order in it before any marking, that are
// still "?"; an occurrence that takes one into its marker (an entry holding "?") takes it out
// of the list, so the list names the ones left. Marking adds no "?", so the k-th "?" left in
// the text is questions[k].
bool MarkOccurrences(std::string& text, std::string& lower, std::string_view lowerWord, char delimiter,
                     std::string_view suffix, std::vector<uint32_t>* questions = nullptr);
