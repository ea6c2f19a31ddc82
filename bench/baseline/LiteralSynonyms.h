#pragma once
// Find Synonyms exactly as first described: for every entry, MarkInText over the whole text,
// lower-casing the changed text afresh and searching it again from one character on after
// every occurrence; FindTag over the store for every marked entry.

#include <string>

#include "dictionary/Dictionary.h"
#include "macros/TagStore.h"

std::string LiteralMarkInText(const TudDictionary& dictionary, int32_t position, std::string& text, char delimiter);
void LiteralFindSynonyms(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter);
