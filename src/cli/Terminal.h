// SPDX-License-Identifier: MIT
#pragma once
// The encoding of the locale the command line runs under, for what it prints: standard error
// is written in it, and standard output too when it is a terminal and no --encoding was given.

#include <optional>
#include <string>
#include <string_view>

#include "core/text/TextFile.h"

// The locale's character set (nl_langinfo(CODESET) under LC_CTYPE of the environment), when it
// names one: nullopt for the C and POSIX locales, which choose none (ASCII); there the
// program prints as it always has.
std::optional<std::string> LocaleCharset();

// Text printed to standard output is in: --encoding when given; else, on a terminal, the
// locale's (its UTF-8 or Windows-1251, any other set through iconv); else Windows-1251.
// `utf8` is what the program prints, in UTF-8.
std::string ForStandardOutput(std::string_view utf8, TextEncoding asked, TextLoss& loss);

// Makes std::cerr write in the locale's character set when that is neither UTF-8 nor
// unset; the program's messages are UTF-8.
void FollowLocaleOnStandardError();
