// SPDX-License-Identifier: MIT
#pragma once
// The settings record: every option of the program, in one place, and the table of the
// profile's keys, each in one row, from which the record starts, reads, writes and takes its
// defaults.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/macros/MacroSyntax.h"
#include "core/text/TextFile.h"

struct TmyConfig {
  // The values the record holds when the window is created, before any profile is read:
  // those of the table's rows, and the ones given here.
  TmyConfig();

  std::string TextFileName;  // file-system path of the template last loaded or saved
  std::string TagFileName;   // file-system path of the tag file last loaded or saved
  // The folder each kind of file was last chosen in, where its dialog opens next.
  std::string TemplateFolder, TagFolder, VariantsFolder, ReportFolder, ThesaurusFolder;
  uint8_t SaveHtml;
  uint8_t ClearFolder;
  int32_t DelimiterIndex;
  char Delimiter = '\0';  // kDelimiters[DelimiterIndex] once the profile or the defaults set it
  uint8_t SaveOneFile;
  uint8_t UniqueCheck;
  uint8_t OneLine;
  uint8_t Lemmatize;
  uint8_t Highlight;
  uint8_t AgainstAll;         // the uniqueness check measures each text against every accepted one
  uint8_t SynonymMorphology;  // Find Synonyms finds every form of an entry and inflects its synonyms
  int32_t UniqueLimit;
  int32_t TagPanelWidth;
  int32_t KeyColumnWidth;
  int32_t CurrentWord = -1;  // the dictionary entry shown; not kept in the profile
  uint8_t Maximized;
  uint8_t FileEncoding;  // of the texts a run writes and of new templates and tag files: 1 UTF-8, else Windows-1251
  int32_t TextsWanted;   // how many texts a run writes; 0: as many as the longest list has variants
  uint8_t NoRepeats;     // with TextsWanted: no written text equals another

  TextEncoding OutputEncoding() const { return FileEncoding == 1 ? TextEncoding::Utf8 : TextEncoding::Cp1251; }

  void SetStartValues() { *this = TmyConfig(); }
};

// The two keys that name files the window loads while the profile is read.
enum class ProfileFile { Text, Tags };

// One key of profile.txt: the line's first three characters and the record's member its
// value goes to, with the member's start value, the value a line gives whose value is no
// integer (its fallback), and the value the defaults set when there is no profile (none: the
// defaults leave the member as it is). A path starts empty and the defaults empty it; a flag
// keeps the low byte of the integer read.
struct ProfileSetting {
  using Member = std::variant<std::string TmyConfig::*, uint8_t TmyConfig::*, int32_t TmyConfig::*>;
  std::string_view key;
  Member member;
  int32_t start = 0;
  int32_t fallback = 0;
  std::optional<int32_t> byDefault;
  // An index of kDelimiters: a value outside them reads as the fallback, and reading or the
  // defaults set Delimiter with it.
  bool delimiterIndex = false;
  // A path the window loads as it is read.
  std::optional<ProfileFile> opens = std::nullopt;
  // Written only when it differs from its start value: a key added after the documented ones, so
  // that the profile of a user who never changed it stays what earlier versions wrote.
  bool onlyWhenChanged = false;
};

// Every key, in the order the profile is written.
std::span<const ProfileSetting> ProfileSettings();

// The key of a line ("9# 70" has "9# "), or nullptr for a line that names no setting.
const ProfileSetting* FindProfileSetting(std::string_view key);

// The fields that the defaults set when there is no profile; the sample files are the
// window's business.
void SetDefaultFields(TmyConfig& config);
