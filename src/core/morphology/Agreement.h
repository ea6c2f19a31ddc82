// SPDX-License-Identifier: MIT
#pragma once
// Synonyms put into the grammatical form of a word of the text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/morphology/Morphology.h"

// Whether a dictionary entry of morphology kind `kind` (0 none, 1 noun, 2 verb, 3 adjective;
// other values as 0) may stand for a reading with this part of speech.
bool KindAdmits(int kind, uint8_t pos);

// `synonym` (a word or an expression, lower case as the thesaurus writes it) in the form of
// the occurrence read as `readings` (one lemma's readings, at least one). Where the readings
// give the synonym different forms (хлеба: genitive singular or nominative plural), the first
// reading's, in the dictionary's order, is taken. An expression is inflected through its head
// word and the adjectives that agree with it (белый хлеб → белого хлеба), a verb phrase
// through its infinitive; for a word that does not inflect it is taken as it stands. Nothing
// when the synonym cannot take the form: another part of speech, no such form (no plural), an
// unknown word, an expression without a head word.
std::optional<std::string> InflectLike(const Morphology& morphology, std::string_view synonym,
                                       const std::vector<Reading>& readings);
