// SPDX-License-Identifier: MIT
#pragma once
// The editor's text and the core's UTF-8, and the highlighter's reading of a block: one byte
// per UTF-16 unit, so that byte positions are the document's positions.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace editor_text {

// One UTF-16 unit as a Windows-1251 byte; a unit the code page lacks (surrogate halves
// included) is 0x98, which, like such a character in the core's scan, neither ends a macro
// name nor is a word character.
char UnitTo1251(char16_t unit);

// UTF-8 text as the editor holds it: lines split at CR LF, a lone CR or a lone LF and joined
// by '\n'; a break at the very end adds no empty line (as SplitLines).
QString FromTextLines(std::string_view text);

// UTF-8 text as DocumentText gives it once the editor holds it: each line (split at CR LF, a
// lone CR or a lone LF) followed by CR LF; a break at the very end adds no empty line.
std::string CrLfLines(std::string_view text);

// A block's text as bytes, one per UTF-16 unit (UnitTo1251). A line separator (Shift+Enter)
// reads as LF, which ends a macro name as the line break it stands for.
void BlockBytes(QStringView block, std::string& out);

// The document's raw text (QTextDocument::toRawText) as UTF-8 lines, each followed by CR LF;
// an empty document gives "". Unlike toPlainText, no-break spaces stay what they are.
std::string DocumentText(QStringView raw);

}  // namespace editor_text
