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
    t->fill('?');
    for (int b = 0; b < 256; ++b) (*t)[cp1251::ToUnicode(static_cast<unsigned char>(b))] = static_cast<char>(b);
    return t;
  }();
  return *table;
}

const std::array<char16_t, 256>& ForwardTable() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<char16_t>(cp1251::ToUnicode(static_cast<unsigned char>(b)));
    return t;
  }();
  return table;
}

bool IsBreak(char16_t u) {
  // Paragraph and line separators, and the frame marks a rich document may hold.
  return u == 0x2029 || u == 0x2028 || u == 0xFDD0 || u == 0xFDD1;
}

}  // namespace

char UnitTo1251(char16_t unit) { return ReverseTable()[unit]; }

QString FromCp1251Lines(std::string_view text) {
  const auto& fwd = ForwardTable();
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* o = out.data();
  qsizetype n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      o[n++] = u'\n';
    } else if (c == '\n') {
      o[n++] = u'\n';
    } else {
      o[n++] = QChar(fwd[c]);
    }
  }
  if (n > 0 && o[n - 1] == u'\n') --n;
  out.truncate(n);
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
  const auto& rev = ReverseTable();
  std::string out;
  out.reserve(static_cast<size_t>(raw.size()) + raw.size() / 16 + 2);
  const QChar* p = raw.data();
  for (qsizetype i = 0; i < raw.size(); ++i) {
    char16_t u = p[i].unicode();
    if (IsBreak(u)) {
      out += "\r\n";
    } else if (QChar::isHighSurrogate(u) && i + 1 < raw.size() && QChar::isLowSurrogate(p[i + 1].unicode())) {
      out += '?';  // one character outside the code page
      ++i;
    } else {
      out += rev[u];
    }
  }
  out += "\r\n";
  return out;
}

}  // namespace editor_text
