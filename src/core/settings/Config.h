#pragma once
// The settings record: every option of the program, in one place.

#include <cstdint>
#include <string>

struct TmyConfig {
  std::string TextFileName;  // file-system path of the template last loaded or saved
  std::string TagFileName;   // file-system path of the tag file last loaded or saved
  uint8_t SaveHtml = 0;
  uint8_t ClearFolder = 0;
  int32_t DelimiterIndex = 0;
  char Delimiter = '\0';
  uint8_t SaveOneFile = 0;
  uint8_t UniqueCheck = 0;
  uint8_t OneLine = 0;
  uint8_t Lemmatize = 1;
  uint8_t Highlight = 1;
  int32_t UniqueLimit = 0;
  int32_t TagPanelWidth = 588;
  int32_t KeyColumnWidth = 100;
  int32_t CurrentWord = -1;
  uint8_t Maximized = 0;

  // The values the record holds when the window is created, before any profile is read.
  void SetStartValues() { *this = TmyConfig(); }
};

// The four delimiters of the options page, by DelimiterIndex.
inline constexpr char kDelimiters[4] = {'$', '*', '+', '%'};
