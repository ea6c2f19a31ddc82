// SPDX-License-Identifier: MIT
#pragma once
// The generation run with the substitution taken literally: each macro of the template, in
// template order, replaces the first occurrence of the delimiter and its name (compared
// without regard to case) still present in the working text, and every macro is looked up
// in the store line by line.

#include <string>
#include <string_view>

#include "core/generator/Generate.h"
#include "core/generator/Variants.h"
#include "core/macros/TagStore.h"
#include "core/text/FileIo.h"
#include "core/text/Random.h"

// Upper-cases the first character of a variant of more than one character.
void CapitaliseVariant(std::string& variant);

// The variant of tag `index` for text `n`, as PickVariant chooses it, capitalised when asked.
std::string ChooseVariant(const VariantLists& lists, size_t index, int n, bool capitalise, Random& rng);

// Text n of the template.
std::string LiteralFillText(std::string_view templ, char delimiter, const TagStore& tags, const VariantLists& lists,
                            int n, Random& rng);

// A whole run: every text written in text mode or as an HTML page with the default page
// fields. With UniqueCheck, each text after the first is compared with it by the literal
// comparison (stop words dropped, lemmatizing as asked) and dropped above UniqueLimit.
void LiteralGenerateTexts(std::string_view templ, const TagStore& tags, const GenerateOptions& options, bool lemmatize,
                          std::string_view programDir, const fs::path& outputDir, Random& rng);
