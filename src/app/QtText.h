/*
 * Converts between the core's Windows-1251 bytes and Qt strings, passing through UTF-8 in both
 * directions.
 */
#pragma once
// Windows-1251 <-> QString at the widget edge.

#include <QString>
#include <string>
#include <string_view>

#include "text/CodePage.h"

inline QString QFrom1251(std::string_view text) { return QString::fromStdString(cp1251::ToUtf8(text)); }
inline std::string To1251(const QString& text) { return cp1251::FromUtf8(text.toStdString()); }
