// SPDX-License-Identifier: MIT
#include "core/similarity/HtmlParser.h"

#include <cstring>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"

namespace html {

namespace {

// UTF-8 form of each Windows-1251 byte: length in [0], bytes after it.
const std::array<std::array<char, 4>, 256>& Utf8Of1251() {
  static const auto table = [] {
    std::array<std::array<char, 4>, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::string u = cp1251::ToUtf8(std::string(1, static_cast<char>(b)));
      t[b][0] = static_cast<char>(u.size());
      for (size_t k = 0; k < u.size(); ++k) t[b][k + 1] = u[k];
    }
    return t;
  }();
  return table;
}

}  // namespace

void AppendUtf8Of1251(std::string_view text, std::string& out) {
  const auto& t = Utf8Of1251();
  const size_t start = out.size();
  out.resize(start + text.size() * 3);
  char* p = out.data() + start;
  for (char c : text) {
    const auto& e = t[static_cast<unsigned char>(c)];
    if (e[0] == 1) {
      *p++ = e[1];
    } else {
      std::memcpy(p, &e[1], 3);  // the spare bytes are overwritten by what follows
      p += e[0];
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

ByteOfCodePoint::ByteOfCodePoint() {
  low_.fill('?');
  general_.fill('?');
  for (int b = 0; b < 256; ++b) {
    char32_t u = cp1251::ToUnicode(static_cast<unsigned char>(b));
    if (u < low_.size()) low_[u] = static_cast<char>(b);
    else if (u >= 0x2000 && u < 0x2000 + general_.size()) general_[u - 0x2000] = static_cast<char>(b);
  }
}

const ByteOfCodePoint& ToByte() {
  static const ByteOfCodePoint table;
  return table;
}

const GumboOutput* Parse(const std::string& utf8, Arena& arena) {
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &Arena::Alloc;
  options.deallocator = &Arena::Free;
  options.userdata = &arena;
  options.max_errors = 0;  // the parse errors are of no use here
  // Only the parser's C frames lie between here and the allocator that jumps back.
  switch (setjmp(arena.escape)) {
    case 0: break;
    case Arena::kOverBudget:
      throw TextError("разметка слишком сложна: её разбор занял бы больше " +
                      std::to_string((arena.Budget() + (1 << 20) - 1) >> 20) + " МБ памяти");
    default: throw TextError("не хватило памяти для разбора разметки");
  }
  GumboOutput* output = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
  if (!output) throw AppError("Не удалось разобрать текст как HTML");
  // The arena frees the whole tree at once; gumbo_destroy_output would only walk it to call
  // the no-op deallocator.
  return output;
}

}  // namespace html
