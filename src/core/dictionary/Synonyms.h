// SPDX-License-Identifier: MIT
#pragma once
// Find Synonyms: dictionary entries that have synonyms become macros of the template, each
// with a random-order tag whose variants are the entry and its synonyms.

#include <string>

#include "core/dictionary/Dictionary.h"
#include "core/macros/TagStore.h"
#include "core/morphology/Morphology.h"

// Runs MarkInText for every entry in position order over `text` (changed in place) and
// appends a tag SynonymTagName (order 1) for every entry marked at least once whose tag
// name is not in the store yet. Returns the number of tags added. An entry whose variants
// would not read back in a tag line (TagStore::VariantsFitLine) is neither marked nor added.
//
// Most entries cannot occur in a given text, and an entry of word characters alone can only
// occur as one whole word; both are settled from a word index of the text instead of a
// search, so the result is the one the entry-by-entry marking gives, at a fraction of its cost.
int FindSynonyms(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter);

// Find Synonyms with morphology. Expressions and apostrophe entries are marked first as above.
// Then every word of the text not already a macro is marked when it or one of its lemmas is
// an entry with synonyms (the entry's Morphology kind, when set, limits the readings): the
// marker is the word as written, "_" and the entry's position, and its tag, named by the
// lower-case word, "_" and the position (so each form gets its own), has the lower-case word
// first and then each synonym that can take the word's form, in that form (InflectLike).
// A word whose synonyms can take none of its forms, a word in capitals and a word the macro
// name would not end after are left unmarked. Returns the number of tags added.
int FindSynonyms(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter,
                 const Morphology& morphology);

// The same two over a text and a store in Windows-1251, the form the dictionary reads; the
// two above run them on the text's form, a character the code page lacks standing as "?".
int FindSynonymsIn1251(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter);
int FindSynonymsIn1251(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter,
                       const Morphology& morphology);
