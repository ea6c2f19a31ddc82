// SPDX-License-Identifier: MIT
#include "gui/common/EditorText.h"

#include <array>
#include <memory>

#include "core/text/CodePage.h"

namespace editor_text {
namespace {

// Every UTF-16 unit's byte, built from the 256 bytes' code points.
const std::array<char, 65536>& ReverseTable() {
  static const std::unique_ptr<std::array<char, 65536>> table = [] {
    auto t = std::make_unique<std::array<char, 65536>>();
    t->fill('\x98');
    for (int b = 0; b < 256; ++b) (*t)[cp1251::ToUnicode(static_cast<unsigned char>(b))] = static_cast<char>(b);
    return t;
  }();
  return *table;
}

bool IsBreak(char16_t u) {
  // Paragraph and line separators, and the frame marks a rich document may hold.
  return u == 0x2029 || u == 0x2028 || u == 0xFDD0 || u == 0xFDD1;
}

}  // namespace

char UnitTo1251(char16_t unit) { return ReverseTable()[unit]; }

QString FromTextLines(std::string_view text) {
  QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  if (out.endsWith(u'\n')) out.chop(1);
  return out;
}

std::string CrLfLines(std::string_view text) {
  std::string out;
  if (text.empty()) return out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  if (!out.ends_with("\r\n")) out += "\r\n";
  return out;
}

void BlockBytes(QStringView block, std::string& out) {
  const auto& rev = ReverseTable();
  out.resize(static_cast<size_t>(block.size()));
  const QChar* p = block.data();
  for (qsizetype i = 0; i < block.size(); ++i) {
    char16_t u = p[i].unicode();
    out[static_cast<size_t>(i)] = u == 0x2028 ? '\n' : rev[u];
  }
}

std::string DocumentText(QStringView raw) {
  if (raw.isEmpty()) return {};
  QString text = raw.toString();
  for (QChar& u : text)
    if (IsBreak(u.unicode())) u = u'\n';
  text.replace(u'\n', QStringLiteral("\r\n"));
  std::string out = text.toStdString();
  out += "\r\n";
  return out;
}

}  // namespace editor_text
