// SPDX-License-Identifier: MIT
#include "core/template/RtfReader.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <unordered_map>

#include "core/text/CodePage.h"
#include "core/text/Unicode.h"

namespace rtf {
namespace {

// Groups deeper than this are read as skipped text: no real document nests anywhere near it,
// and the cap bounds the memory a damaged file can make us spend on group states.
constexpr size_t kMaxDepth = 1024;

// Code page numbers with a meaning of their own here.
constexpr int kDocumentCodePage = 0;  // a font that names no code page uses \ansicpg
// Negative, so it can't collide with a real page number, and unequal to kDocumentCodePage, so
// CurrentCodePage passes it on and does not fall back to the document's page.
constexpr int kSymbolCodePage = -1;   // symbol fonts: only their ASCII part is kept

enum class Dest : uint8_t { Text, Skip, FontTable };

// The settings a pair of braces delimits. Push copies the enclosing group's whole state, so
// settings are inherited inwards, and Pop drops the copy, which brings the outer settings back.
struct Group {
  Dest dest = Dest::Text;
  Dest outerDest = Dest::Text;  // the destination outside the innermost \object
  bool inObject = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int font = -1;     // \fN in force, -1 for the default font
  int defFont = -1;  // the font being described inside the font table
  int uc = 1;        // characters that follow \uN as its fallback
};

struct FontInfo {
  int charsetCodePage = kDocumentCodePage;
  int cpg = 0;  // \cpgN, which wins over the charset
};

// Destinations whose content is not document text.
// clang-format off
constexpr std::string_view kSkipped[] = {
    "annotation", "atnauthor",  "atnid",        "author",         "bkmkend",     "bkmkstart",
    "colortbl",   "colorschememapping", "comment", "datastore",   "docvar",      "falt",
    "fldinst",    "filetbl",    "footer",       "footerf",        "footerl",     "footerr",
    "footnote",   "generator",  "header",       "headerf",        "headerl",     "headerr",
    "info",       "keywords",   "latentstyles", "leveltext",      "levelnumbers", "listoverridetable",
    "listtable",  "listtext",   "nonesttables", "nonshppict",     "objdata",     "operator",
    "panose",     "pict",       "pn",           "pntext",         "pntxta",      "pntxtb",
    "revtbl",     "rsidtbl",    "stylesheet",   "subject",        "tc",          "template",
    "themedata",  "title",      "txe",          "xe",
};
// clang-format on

bool IsSkippedDestination(std::string_view word) {
  return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

// The kinds of underline; \ulnone ends them, and \ulc (its colour) is none of them.
bool IsUnderline(std::string_view word) {
  static constexpr std::string_view kinds[] = {
      "ul",    "uld",      "uldash",    "uldashd",    "uldashdd",  "uldb",       "ulhwave", "ulldash", "ulth",
      "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave"};
  return std::find(std::begin(kinds), std::end(kinds), word) != std::end(kinds);
}

int CharsetCodePage(int charset) {
  switch (charset) {
    case 0:  // ANSI: Windows-1252, also in a document whose \ansicpg is another
      return 1252;
    case 1:  // the system's default
      return kDocumentCodePage;
    case 2: return kSymbolCodePage;
    case 77: return 10000;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return kDocumentCodePage;
  }
}

// For example, 28595 gives "ISO-8859-5" and 1253 gives "CP1253". A number that iconv does not know
// still gets a name here; opening it then fails, and Append falls back to ASCII.
std::string IconvName(int codePage) {
  switch (codePage) {
    case 10000: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 65001: return "UTF-8";
    default: break;
  }
  if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + std::to_string(codePage - 28590);
  if (codePage == 28605) return "ISO-8859-15";
  return "CP" + std::to_string(codePage);
}

void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x20 && cp != '\t') return;         // control characters carry no text here
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = '?';  // a surrogate alone is no character
  utf8::Append(out, cp);
}

// Bytes of some code page -> UTF-8, through Unicode.
class Converter {
 public:
  ~Converter() {
    // Open also stores failed attempts, as -1, and those must not be passed to iconv_close.
    for (auto& [cp, cd] : open_)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }

  void Append(int codePage, std::string_view bytes, std::string& out) {
    if (codePage == 1251) {
      for (char c : bytes) AppendCodePoint(out, cp1251::ToUnicode(static_cast<unsigned char>(c)));
      return;
    }
    iconv_t cd = codePage == kSymbolCodePage ? reinterpret_cast<iconv_t>(-1) : Open(codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      for (char c : bytes) AppendCodePoint(out, static_cast<unsigned char>(c) < 0x80 ? char32_t(c) : char32_t('?'));
      return;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    std::array<unsigned char, 1024> buf;
    while (inLeft > 0) {
      char* op = reinterpret_cast<char*>(buf.data());
      size_t outLeft = buf.size();
      size_t r = iconv(cd, &in, &inLeft, &op, &outLeft);
      int err = errno;
      size_t produced = buf.size() - outLeft;
      for (size_t k = 0; k + 3 < produced; k += 4)
        AppendCodePoint(out, char32_t(buf[k]) | char32_t(buf[k + 1]) << 8 | char32_t(buf[k + 2]) << 16 |
                                 char32_t(buf[k + 3]) << 24);
      if (r == static_cast<size_t>(-1) && err != E2BIG) {
        // A byte the code page does not define, or a lead byte without its trail byte.
        out += '?';
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
  }

 private:
  // A failure is remembered as well, so iconv_open runs once per code page and not for every piece
  // of text.
  iconv_t Open(int codePage) {
    auto it = open_.find(codePage);
    if (it != open_.end()) return it->second;
    iconv_t cd = iconv_open("UTF-32LE", IconvName(codePage).c_str());
    open_.emplace(codePage, cd);
    return cd;
  }

  std::unordered_map<int, iconv_t> open_;
};

class Reader {
 public:
  // The base entry stands for the state outside all braces. Pop never removes it, so G() is valid
  // at any time.
  explicit Reader(std::string_view in) : in_(in) { stack_.emplace_back(); }

  RtfDocument Run() {
    while (i_ < in_.size()) {
      char c = in_[i_];
      if (c == '{') {
        ++i_;
        Flush();
        skipChars_ = 0;
        Push();
      } else if (c == '}') {
        ++i_;
        Flush();
        skipChars_ = 0;
        if (!Pop()) break;  // the document's own group closed: whatever follows is not part of it
      } else if (c == '\\') {
        ++i_;
        ControlSequence();
      } else {
        ++i_;
        if (c == '\r' || c == '\n') continue;  // line breaks of the file itself mean nothing
        if (skipChars_ > 0) {
          --skipChars_;
          continue;
        }
        TextByte(c);
      }
    }
    // A file cut off before its last brace still has text waiting here.
    Flush();
    return std::move(doc_);
  }

 private:
  Group& G() { return stack_.back(); }
  bool Emitting() const { return overflow_ == 0 && stack_.back().dest == Dest::Text; }

  void Push() {
    // The stack holds the base entry plus at most 1024 groups. Deeper openings are only counted,
    // so that the same number of closings can be matched before a real group is popped.
    if (stack_.size() > kMaxDepth) {
      ++overflow_;
      return;
    }
    stack_.push_back(stack_.back());
  }

  // False once the outermost group has closed.
  bool Pop() {
    if (overflow_ > 0) {
      --overflow_;
      return true;
    }
    if (stack_.size() == 1) return true;  // a stray closing brace before any group
    stack_.pop_back();
    // In "{a}b" the opening makes the size 2 and the closing makes it 1, so this returns false and
    // "b" is never read.
    return stack_.size() > 1;
  }

  // The font's \cpg comes first, then its charset, then the document's page. A font missing from
  // the table gets the document's page too.
  int CurrentCodePage() {
    int font = G().font >= 0 ? G().font : defaultFont_;
    auto it = fonts_.find(font);
    if (it != fonts_.end()) {
      if (it->second.cpg > 0) return it->second.cpg;
      if (it->second.charsetCodePage != kDocumentCodePage) return it->second.charsetCodePage;
    }
    return documentCodePage_;
  }

  // A byte of text in the current font's code page; consecutive ones are converted together
  // so that double-byte code pages keep their pairs.
  void TextByte(char c) {
    if (!Emitting()) return;
    int cp = CurrentCodePage();
    if (!pending_.empty() && cp != pendingCodePage_) Flush();
    pendingCodePage_ = cp;
    pending_ += c;
  }

  // Needs no check of the destination: TextByte stores only visible bytes, and the callers flush
  // before the destination can change.
  void Flush() {
    if (pending_.empty()) return;
    std::string converted;
    converter_.Append(pendingCodePage_, pending_, converted);
    pending_.clear();
    Out(converted);
  }

  // Windows-1251 bytes into the text, with the group's styles.
  void Out(std::string_view s) {
    afterHighSurrogate_ = false;
    if (s.empty()) return;
    const Group& g = G();
    if (g.bold || g.italic || g.underline) {
      size_t at = doc_.text.size();
      auto& runs = doc_.runs;
      if (!runs.empty() && runs.back().start + runs.back().length == at && runs.back().bold == g.bold &&
          runs.back().italic == g.italic && runs.back().underline == g.underline)
        runs.back().length += s.size();
      else runs.push_back(StyleRun{at, s.size(), g.bold, g.italic, g.underline});
    }
    doc_.text += s;
  }

  void NewLine() {
    if (Emitting()) Out("\r\n");
  }

  void UnicodeChar(int32_t n) {
    if (n < 0) n += 65536;
    if (!Emitting()) return;
    if (n >= 0xDC00 && n < 0xE000 && afterHighSurrogate_) {
      afterHighSurrogate_ = false;  // the pair is one character beyond U+FFFF (an emoji)
      std::string s;
      AppendCodePoint(s, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (char32_t(n) - 0xDC00));
      Out(s);
      return;
    }
    if (n >= 0xD800 && n < 0xDC00) {
      highSurrogate_ = char32_t(n);
      afterHighSurrogate_ = true;
      return;
    }
    if (afterHighSurrogate_) Out("?");  // a high surrogate without its pair
    afterHighSurrogate_ = false;
    std::string s;
    AppendCodePoint(s, n < 0 || n > 0x10FFFF ? char32_t('?') : char32_t(n));
    Out(s);
  }

  void SkipBinary(int32_t n) {
    // The length comes from the file, so it is cut to what is left; zero or a negative length
    // skips nothing.
    size_t left = in_.size() - i_;
    i_ += n > 0 ? std::min(left, static_cast<size_t>(n)) : 0;
  }

  void ControlSequence() {
    if (i_ >= in_.size()) return;
    char c = in_[i_];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      size_t start = i_;
      while (i_ < in_.size() && ((in_[i_] >= 'a' && in_[i_] <= 'z') || (in_[i_] >= 'A' && in_[i_] <= 'Z'))) ++i_;
      std::string_view word = in_.substr(start, i_ - start);
      bool hasParam = false;
      int64_t param = 0;
      bool negative = false;
      if (i_ + 1 < in_.size() && in_[i_] == '-' && in_[i_ + 1] >= '0' && in_[i_ + 1] <= '9') {
        negative = true;
        ++i_;
      }
      while (i_ < in_.size() && in_[i_] >= '0' && in_[i_] <= '9') {
        hasParam = true;
        param = std::min<int64_t>(param * 10 + (in_[i_] - '0'), int64_t(1) << 40);  // saturates
        ++i_;
      }
      if (i_ < in_.size() && in_[i_] == ' ') ++i_;
      if (negative) param = -param;
      param = std::clamp<int64_t>(param, INT32_MIN, INT32_MAX);
      Word(word, hasParam, static_cast<int32_t>(param));
      return;
    }
    ++i_;
    if (c == '\'') {
      int value = 0, digits = 0;
      while (digits < 2 && i_ < in_.size()) {
        char h = in_[i_];
        int d = h >= '0' && h <= '9'   ? h - '0'
                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                       : -1;
        if (d < 0) break;
        value = value * 16 + d;
        ++digits;
        ++i_;
      }
      if (digits == 0) return;
      if (skipChars_ > 0) {
        --skipChars_;
        return;
      }
      TextByte(static_cast<char>(value));
      return;
    }
    Flush();
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    if (overflow_ > 0) return;
    switch (c) {
      case '\\':
      case '{':
      case '}': TextByte(c); break;
      case '~':
        if (Emitting()) Out("\u00A0");  // no-break space
        break;
      case '_':
        if (Emitting()) Out("-");  // non-breaking hyphen
        break;
      case '*':
        G().dest = Dest::Skip;  // an optional destination we do not know
        break;
      case '\r':
      case '\n': NewLine(); break;
      case '\t':
        if (Emitting()) Out("\t");
        break;
      default: break;  // \- (optional hyphen), \: , \| and unknown symbols add nothing
    }
  }

  void Word(std::string_view w, bool hasParam, int32_t param) {
    if (w == "bin") {
      SkipBinary(hasParam ? param : 0);
      if (skipChars_ > 0) --skipChars_;
      return;
    }
    Flush();
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    if (overflow_ > 0) return;
    Group& g = G();
    auto on = [&] { return !hasParam || param != 0; };

    if (w == "par" || w == "line" || w == "sect" || w == "page" || w == "column" || w == "nestrow") return NewLine();
    if (w == "row") {
      if (!Emitting()) return;
      if (!doc_.text.empty() && doc_.text.back() == '\t') {  // the last \cell's tab
        doc_.text.pop_back();
        auto& runs = doc_.runs;
        if (!runs.empty() && runs.back().start + runs.back().length > doc_.text.size() && --runs.back().length == 0)
          runs.pop_back();
      }
      return NewLine();
    }
    if (w == "tab" || w == "cell" || w == "nestcell") return Emitting() ? Out("\t") : void();
    if (w == "u") return UnicodeChar(param), void(skipChars_ = g.uc);
    if (w == "uc") return void(g.uc = std::max<int32_t>(0, param));
    if (w == "b") return void(g.bold = on());
    if (w == "i") return void(g.italic = on());
    if (w == "ulnone") return void(g.underline = false);
    if (IsUnderline(w)) return void(g.underline = on());
    if (w == "plain") {
      g.bold = g.italic = g.underline = false;
      g.font = -1;
      return;
    }
    if (w == "f") {
      if (g.dest == Dest::FontTable) g.defFont = param;
      else g.font = param;
      return;
    }
    if (w == "fcharset") {
      if (g.dest == Dest::FontTable) fonts_[g.defFont].charsetCodePage = CharsetCodePage(param);
      return;
    }
    if (w == "cpg") {
      if (g.dest == Dest::FontTable && param > 0) fonts_[g.defFont].cpg = param;
      return;
    }
    if (w == "deff") return void(defaultFont_ = param);
    if (w == "ansicpg") {
      if (param > 0) documentCodePage_ = param;
      return;
    }
    if (w == "ansi") return void(documentCodePage_ = 1252);
    if (w == "mac") return void(documentCodePage_ = 10000);
    if (w == "pc") return void(documentCodePage_ = 437);
    if (w == "pca") return void(documentCodePage_ = 850);

    if (g.dest == Dest::Text) {
      if (w == "emdash") return Out("—");
      if (w == "endash") return Out("–");
      if (w == "bullet") return Out("•");
      if (w == "lquote") return Out("‘");
      if (w == "rquote") return Out("’");
      if (w == "ldblquote") return Out("“");
      if (w == "rdblquote") return Out("”");
      if (w == "emspace" || w == "enspace" || w == "qmspace") return Out(" ");
    }
    if (w == "fonttbl") {
      if (g.dest == Dest::Text) g.dest = Dest::FontTable;
      return;
    }
    if (w == "object") {
      if (!g.inObject) {
        g.inObject = true;
        g.outerDest = g.dest;
      }
      g.dest = Dest::Skip;
      return;
    }
    if (w == "result") {
      if (g.inObject) g.dest = g.outerDest;  // the object's rendered text is part of the document
      return;
    }
    if (IsSkippedDestination(w)) g.dest = Dest::Skip;
  }

  std::string_view in_;
  size_t i_ = 0;
  std::vector<Group> stack_;
  size_t overflow_ = 0;
  int skipChars_ = 0;
  char32_t highSurrogate_ = 0;
  bool afterHighSurrogate_ = false;
  int documentCodePage_ = 1252;
  int defaultFont_ = -1;
  std::unordered_map<int, FontInfo> fonts_;
  // Raw bytes not yet converted, all in pendingCodePage_.
  std::string pending_;
  int pendingCodePage_ = 1252;
  Converter converter_;
  RtfDocument doc_;
};

}  // namespace

// Input shorter than five bytes just compares unequal.
bool IsRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

RtfDocument ReadRtf(std::string_view bytes) { return Reader(bytes).Run(); }

std::string RtfToText(std::string_view bytes) { return ReadRtf(bytes).text; }

}  // namespace rtf
