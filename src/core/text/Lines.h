// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Splits a text into lines at CR LF, a lone CR or a lone LF. A break at the very end adds
// no empty line after it; empty lines inside the text are kept.
std::vector<std::string> SplitLines(std::string_view text);

// Every line followed by CR LF, the last one included.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// Leaves the text up to (not including) its first NUL byte.
std::string_view UpToNul(std::string_view text);

// The first occurrence of `needle` in `hay` at `from` or later, bytes compared as they are;
// npos when there is none.
size_t FindBytes(std::string_view hay, std::string_view needle, size_t from = 0);

// Strict decimal int32: optional sign, then digits, nothing else.
bool ParseDecimalInt32(std::string_view text, int& value);
