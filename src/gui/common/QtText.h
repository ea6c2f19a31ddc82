// SPDX-License-Identifier: MIT
#pragma once
// Windows-1251 <-> QString at the widget edge.

#include <QString>
#include <string>
#include <string_view>

#include "core/text/CodePage.h"

inline QString QFrom1251(std::string_view text) { return QString::fromStdString(cp1251::ToUtf8(text)); }
inline std::string To1251(const QString& text) { return cp1251::FromUtf8(text.toStdString()); }

// A text document's raw text (QTextDocument::toRawText) in Windows-1251, its lines joined by
// CR LF. The plain text would turn no-break spaces into spaces, which the HTML step and the
// dictionary tell apart.
inline std::string RawTextTo1251(QString raw) {
  raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  raw.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return To1251(raw);
}
