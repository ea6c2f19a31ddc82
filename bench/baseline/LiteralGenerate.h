#pragma once
// The generation run with the substitution taken literally: each macro of the template, in
// template order, replaces the first occurrence of the delimiter and its name (compared
// without regard to case) still present in the working text, and every macro is looked up
// in the store line by line.

#include <string>
#include <string_view>

#include "app/Config.h"
#include "generator/Variants.h"
#include "macros/TagStore.h"
#include "text/FileIo.h"
#include "text/Random.h"

// Text n of the template.
std::string LiteralFillText(std::string_view templ, char delimiter, const TagStore& tags, const VariantLists& lists,
                            int n, Random& rng);

// A whole run without the uniqueness check: every text written in text mode or as an HTML
// page with the default page fields.
void LiteralGenerateTexts(std::string_view templ, const TagStore& tags, const TmyConfig& config,
                          std::string_view programDir, const fs::path& outputDir, Random& rng);
