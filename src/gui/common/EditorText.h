// SPDX-License-Identifier: MIT
#pragma once
// The editor's text and Windows-1251, converted directly: the template can run to megabytes,
// and the highlighter needs one byte per UTF-16 unit so that byte positions are the
// document's positions.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace editor_text {

// One UTF-16 unit as a Windows-1251 byte, '?' when the code page has no such character
// (surrogate halves included).
char UnitTo1251(char16_t unit);

// Windows-1251 text as the editor holds it: lines split at CR LF, a lone CR or a lone LF and
// joined by '\n'; a break at the very end adds no empty line (as SplitLines).
QString FromCp1251Lines(std::string_view text);

// Windows-1251 text as DocumentText gives it once the editor holds it: each line (split at
// CR LF, a lone CR or a lone LF) followed by CR LF; a break at the very end adds no empty
// line.
std::string CrLfLines(std::string_view text);

// A block's text as bytes, one per UTF-16 unit. A line separator (Shift+Enter) reads as LF,
// which ends a macro name as the line break it stands for.
void BlockBytes(QStringView block, std::string& out);

// The document's raw text (QTextDocument::toRawText) as Windows-1251 lines, each followed by
// CR LF; an empty document gives "". Unlike toPlainText, no-break spaces stay what they are.
std::string DocumentText(QStringView raw);

}  // namespace editor_text
