// SPDX-License-Identifier: MIT
#include "core/template/TemplateFile.h"

#include "core/template/RtfReader.h"
#include "core/text/Lines.h"

// Splits a template's text into lines and rejoins them, first unwrapping Rich Text Format input.
std::string TemplateText(std::string_view bytes) {
  if (rtf::IsRtf(bytes)) return JoinLinesCrLf(SplitLines(rtf::RtfToText(bytes)));
  return JoinLinesCrLf(SplitLines(bytes));
}
