// SPDX-License-Identifier: MIT
#pragma once
// Find Synonyms by the literal algorithm: for every entry, MarkInText over the whole text,
// lower-casing the changed text afresh and searching it again from one character on after
// every occurrence; FindTag over the store for every marked entry. A marked occurrence and
// its tag name have every non-word character written as "_", so the macro reads whole.

#include <string>

#include "core/dictionary/Dictionary.h"
#include "core/macros/TagStore.h"

std::string LiteralMarkInText(const TudDictionary& dictionary, int32_t position, std::string& text, char delimiter);
void LiteralFindSynonyms(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter);
