// SPDX-License-Identifier: MIT
#include "core/settings/Config.h"

#include <algorithm>
#include <iterator>

namespace {

using C = TmyConfig;
constexpr std::optional<int32_t> kKept;

// A new setting is one row here: its member in the record, and nothing else to change.
// clang-format off
const ProfileSetting kSettings[] = {
    // key   member              start  fallback  default
    {"1# ", &C::TextFileName,    0,     0,        0, false, ProfileFile::Text},
    {"2# ", &C::TagFileName,     0,     0,        0, false, ProfileFile::Tags},
    {"3# ", &C::SaveHtml,        0,     0,        0},
    {"5# ", &C::ClearFolder,     0,     1,        1},
    {"6# ", &C::SaveOneFile,     0,     1,        kKept},
    {"7# ", &C::DelimiterIndex,  0,     0,        0, true},
    {"8# ", &C::UniqueCheck,     0,     1,        1},
    {"9# ", &C::UniqueLimit,     0,     80,       50},
    {"10#", &C::TagPanelWidth,   588,   378,      378},
    {"11#", &C::Maximized,       0,     0,        0},
    {"12#", &C::KeyColumnWidth,  100,   50,       kKept},
    {"13#", &C::OneLine,         0,     0,        0},
    {"14#", &C::Lemmatize,       1,     1,        1},
    {"15#", &C::Highlight,       1,     1,        kKept},
    {"16#", &C::FileEncoding,    0,     0,        0, false, std::nullopt, true},
    // Written, like 16#, only when on, and skipped as unknown by readers that predate it.
    {"17#", &C::AgainstAll,      0,     0,        0, false, std::nullopt, true},
    {"20#", &C::SynonymMorphology, 0,   0,        0, false, std::nullopt, true},
    {"21#", &C::TextsWanted,     0,     0,        0, false, std::nullopt, true},
    {"22#", &C::NoRepeats,       1,     1,        1, false, std::nullopt, true},
    // Written only once a dialog was used; readers that predate them skip them as unknown.
    {"31#", &C::TemplateFolder,  0,     0,        0},
    {"32#", &C::TagFolder,       0,     0,        0},
    {"33#", &C::VariantsFolder,  0,     0,        0},
    {"34#", &C::ReportFolder,    0,     0,        0},
    {"35#", &C::ThesaurusFolder, 0,     0,        0},
};
// clang-format on

// Sets the member of the row to a value (a path: empties it).
void Set(TmyConfig& c, const ProfileSetting& s, int32_t value) {
  if (auto path = std::get_if<std::string C::*>(&s.member)) (c.**path).clear();
  else if (auto flag = std::get_if<uint8_t C::*>(&s.member)) c.** flag = static_cast<uint8_t>(value);
  else c.*std::get<int32_t C::*>(s.member) = value;
}

}  // namespace

TmyConfig::TmyConfig() {
  for (const ProfileSetting& s : kSettings) Set(*this, s, s.start);
}

std::span<const ProfileSetting> ProfileSettings() { return kSettings; }

const ProfileSetting* FindProfileSetting(std::string_view key) {
  auto it =
      std::find_if(std::begin(kSettings), std::end(kSettings), [&](const ProfileSetting& s) { return s.key == key; });
  return it == std::end(kSettings) ? nullptr : &*it;
}

void SetDefaultFields(TmyConfig& c) {
  for (const ProfileSetting& s : kSettings) {
    if (!s.byDefault) continue;
    Set(c, s, *s.byDefault);
    if (s.delimiterIndex) c.Delimiter = kDelimiters[*s.byDefault];
  }
}
