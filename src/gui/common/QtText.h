// SPDX-License-Identifier: MIT
#pragma once
// QString <-> the core's texts at the widget edge: UTF-8 for every text of the core, and
// Windows-1251 for the dictionary's entries, which base.dic holds in it.

#include <QString>
#include <string>
#include <string_view>

#include "core/text/CodePage.h"

inline QString QFromText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToText(const QString& text) { return text.toStdString(); }

// A text document's raw text (QTextDocument::toRawText) in UTF-8, its lines joined by CR LF.
// The plain text would turn no-break spaces into spaces, which the HTML step and the
// dictionary tell apart.
inline std::string RawTextToText(QString raw) {
  raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  raw.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return ToText(raw);
}

// A dictionary entry's Windows-1251 text and back ('?' for what the code page lacks).
inline QString QFrom1251(std::string_view text) { return QFromText(cp1251::ToUtf8(text)); }
inline std::string To1251(const QString& text) { return cp1251::FromUtf8(text.toStdString()); }
inline std::string RawTextTo1251(QString raw) { return cp1251::FromUtf8(RawTextToText(std::move(raw))); }
