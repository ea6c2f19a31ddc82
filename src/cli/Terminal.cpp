// SPDX-License-Identifier: MIT
#include "cli/Terminal.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <iostream>
#include <streambuf>

#include "cli/CommandLine.h"
#include "core/text/Utf8.h"

namespace {

// Fits the program's UTF-8 text to the character set of the user's locale. LocaleCharset finds
// that set once and remembers it; ForStandardOutput applies it to a whole text, and
// FollowLocaleOnStandardError puts a LocaleBuffer in front of std::cerr that converts at each
// newline or flush. Both use Through for sets the program does not encode itself.
// FollowLocaleOnStandardError has to run before the first message that needs converting.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

bool IsUtf8(const std::string& charset) { return Upper(charset) == "UTF-8" || Upper(charset) == "UTF8"; }
bool IsCp1251(const std::string& charset) {
  const std::string u = Upper(charset);
  return u == "CP1251" || u == "WINDOWS-1251" || u == "MS-CYRL";
}

// The UTF-8 text in a character set through iconv; a character the set lacks becomes "?".
std::string Through(std::string_view utf8, const std::string& charset, TextLoss& loss) {
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  // iconv does not know the set: the text goes out unchanged in UTF-8, and no loss is counted.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  char buf[4096];
  const char* p = utf8.data();
  const char* const end = p + utf8.size();
  while (p < end) {
    char* in = const_cast<char*>(p);
    size_t inLeft = static_cast<size_t>(end - p);
    char* o = buf;
    size_t outLeft = sizeof buf;
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    const int err = errno;
    out.append(buf, static_cast<size_t>(o - buf));
    p = in;
    // E2BIG only says that buf is full; the loop goes on from p with an empty buffer. Other errors
    // mean that the character at p cannot be converted.
    if (r == static_cast<size_t>(-1) && err != E2BIG) {
      if (p >= end) break;
      const Utf8Char u = DecodeUtf8(p, end);
      // Every replaced character is counted, but only the first is kept for the message; a broken
      // sequence is recorded as code 0.
      if (loss.count++ == 0) {
        loss.firstCode = u.broken ? 0 : u.cp;
        if (!u.broken) loss.first.assign(p, u.length);
      }
      out += '?';
      p += u.length;
      // Puts the converter back into its initial state before it goes on behind the skipped
      // character.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

// std::cerr's buffer in the locale's character set: what the program writes is kept up to
// each flush (every message ends with one) and converted whole, so no character is cut.
class LocaleBuffer : public std::streambuf {
 public:
  LocaleBuffer(std::streambuf* to, std::string charset) : to_(to), charset_(std::move(charset)) {}

 protected:
  int overflow(int c) override {
    if (c != traits_type::eof()) pending_ += static_cast<char>(c);
    if (c == '\n') sync();
    return c == traits_type::eof() ? 0 : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<size_t>(n));
    if (pending_.find('\n') != std::string::npos) sync();
    return n;
  }
  int sync() override {
    if (pending_.empty()) return 0;
    TextLoss loss;
    const std::string out = Through(pending_, charset_, loss);
    pending_.clear();
    to_->sputn(out.data(), static_cast<std::streamsize>(out.size()));
    return to_->pubsync();
  }

 private:
  std::streambuf* to_;
  std::string charset_;
  std::string pending_;
};

}  // namespace

std::optional<std::string> LocaleCharset() {
  static const std::optional<std::string> charset = []() -> std::optional<std::string> {
    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    // Copied, because the next setlocale call may overwrite the string that previous points to.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_CTYPE, "")) return std::nullopt;
    // Also a copy, taken while the environment's locale is still active.
    std::string set = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, saved.c_str());  // the program's own reading stays the C locale's
    if (set.empty() || set == "ANSI_X3.4-1968" || Upper(set) == "ASCII" || set == "US-ASCII") return std::nullopt;
    return set;
  }();
  return charset;
}

std::string ForStandardOutput(std::string_view utf8, TextEncoding asked, TextLoss& loss) {
  if (!encodingAsked && ::isatty(STDOUT_FILENO)) {
    const std::optional<std::string> charset = LocaleCharset();
    if (charset && IsUtf8(*charset)) return EncodeText(utf8, NewFileForm(TextEncoding::Utf8));
    if (charset && !IsCp1251(*charset)) return Through(utf8, *charset, loss);
    // A Windows-1251 terminal uses the program's own encoder below, which also reports losses.
    if (charset) asked = TextEncoding::Cp1251;
  }
  return EncodeText(utf8, NewFileForm(asked), &loss);
}

void FollowLocaleOnStandardError() {
  const std::optional<std::string> charset = LocaleCharset();
  if (!charset || IsUtf8(*charset)) return;
  // Static, because std::cerr keeps a pointer to it after this function returns.
  static LocaleBuffer buffer(std::cerr.rdbuf(), *charset);
  std::cerr.rdbuf(&buffer);
}
