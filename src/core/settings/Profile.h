// SPDX-License-Identifier: MIT
#pragma once
// profile.txt: the settings file, in the folder Locations names.
//
// One setting per line: a 3-character key ("1# " .. "9# ", "10#" .. "16#") and the value
// right after it. Paths are kept as the bytes the file system gives, never converted. The
// keys, and what each reads, writes and defaults to, are the rows of ProfileSettings().

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/Config.h"
#include "core/text/Errors.h"

// The integer form of a profile value: leading spaces, an optional sign, then decimal
// digits or a hexadecimal number after "$", "x", "X", "0x" or "0X". Anything else
// (trailing spaces included), an empty text or a value outside int32 is not an integer.
bool ParseProfileInt(std::string_view text, int32_t& value);

// Called for a "1# " or "2# " line whose path is longer than one character and names an
// existing file, after the field has been set. An exception thrown here stops the reading
// at that line: later lines are not applied.
using ProfileFileLoader = std::function<void(ProfileFile which, const std::string& path)>;

// Applies the lines, first to last, to the record. Short lines and unknown keys are
// ignored; a repeated key is applied again, so the last one wins.
void ApplyProfileLines(const std::vector<std::string>& lines, TmyConfig& config, const ProfileFileLoader& load);

std::string ProfilePath(const std::string& folder);

// A profile.txt without a single setting line (random bytes, someone else's file, a file cut
// to nothing): read as it stands it would leave every setting at its start value, the
// uniqueness check off among them, without a word.
class NotAProfileError : public AppError {
 public:
  using AppError::AppError;
};

// Whether any line is a setting: longer than its key, with a key of the table.
bool HoldsASetting(const std::vector<std::string>& lines);

// Reads folder/profile.txt (the folder ending with '/') into the record. False when there is
// no such file (the record is untouched then). Throws NotAProfileError, before anything is
// applied, for a file that holds no setting; AppError when the file cannot be read; and
// whatever the loader throws.
bool ReadProfile(const std::string& folder, TmyConfig& config, const ProfileFileLoader& load);

// The file's text: "1# " and "2# " only for paths that are set, then every option in a
// fixed order, each line ending with CR LF; "16#" (the file encoding) only when it is UTF-8.
std::string ProfileText(const TmyConfig& config);

// Writes ProfileText to folder/profile.txt, replacing the old file atomically.
// Throws AppError when it cannot be written.
void WriteProfile(const std::string& folder, const TmyConfig& config);
