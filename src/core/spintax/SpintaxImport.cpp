// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <unordered_set>

#include "core/macros/MacroSyntax.h"
#include "core/spintax/Spintax.h"
#include "core/text/CodePage.h"
#include "core/text/Lines.h"
#include "core/text/TextFile.h"
#include "core/text/Unicode.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
  for (size_t i = from; i + needle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && AsciiLower(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// Where the markup that begins at the "<" at `i` ends (the byte after it), or npos when the
// "<" begins none (a "<" in plain words, an unclosed comment or tag). The body of <style>
// and <script> counts as their markup: CSS and JavaScript are full of braces. A tag ends at
// its first ">": looking past quoted ">" would let one stray quote hide the rest of the text.
class Markup {
 public:
  explicit Markup(std::string_view text) : text_(text), lastGt_(text.rfind('>')), lastCommentEnd_(text.rfind("-->")) {}

  size_t End(size_t i) const {
    constexpr size_t npos = std::string_view::npos;
    // Each search below either finds markup, which the caller then skips whole, or is
    // refused at once by the last ">" or "-->" of the text: the reading stays linear.
    if (text_.substr(i, 4) == "<!--") {
      if (lastCommentEnd_ == npos || lastCommentEnd_ < i + 4) return npos;
      return text_.find("-->", i + 4) + 3;
    }
    if (i + 1 >= text_.size() || lastGt_ == npos || lastGt_ < i) return npos;
    const char first = text_[i + 1];
    if (!IsAsciiLetter(first) && first != '/' && first != '!' && first != '?') return npos;
    const size_t end = text_.find('>', i + 1) + 1;
    std::string name;
    for (size_t j = i + 1; j < end && IsAsciiLetter(text_[j]); ++j) name += AsciiLower(text_[j]);
    if (name != "style" && name != "script") return end;
    const size_t close = FindNoCase(text_, "</" + name, end);
    if (close == npos) return text_.size();
    const size_t closeEnd = text_.find('>', close);
    return closeEnd == npos ? text_.size() : closeEnd + 1;
  }

  // The quoted attribute values of the markup [i, end) that End found, as [first, last)
  // byte ranges: a start tag's values only, not those of <style> and <script>. A value
  // that does not close before the tag's ">" ends the search: the rest stays markup.
  std::vector<std::pair<size_t, size_t>> QuotedValues(size_t i, size_t end) const {
    std::vector<std::pair<size_t, size_t>> values;
    if (i + 1 >= text_.size() || !IsAsciiLetter(text_[i + 1])) return values;
    std::string name;
    for (size_t j = i + 1; j < end && IsAsciiLetter(text_[j]); ++j) name += AsciiLower(text_[j]);
    if (name == "style" || name == "script") return values;
    const size_t tagEnd = text_.find('>', i + 1);  // End reaches past it only for style and script
    for (size_t j = i + 1; j < tagEnd; ++j) {
      if (text_[j] != '=') continue;
      size_t k = j + 1;
      while (k < tagEnd && (text_[k] == ' ' || text_[k] == '\t' || text_[k] == '\r' || text_[k] == '\n')) ++k;
      if (k >= tagEnd || (text_[k] != '"' && text_[k] != '\'')) continue;
      const size_t close = text_.find(text_[k], k + 1);
      if (close >= tagEnd) break;
      values.emplace_back(k + 1, close);
      j = close;
    }
    return values;
  }

 private:
  std::string_view text_;
  size_t lastGt_, lastCommentEnd_;
};

struct Token {
  size_t pos;
  char c;
  int region;  // 0 for the text, else the quoted attribute value it lies in
};

// The braces and bars that may be spintax, in text order; braces inside markup are noted.
// A quoted attribute value is a text of its own: the export writes a macro there as a group,
// which must read back as one.
std::vector<Token> Tokens(std::string_view text, std::vector<SpintaxNote>& notes) {
  std::vector<Token> tokens;
  const Markup markup(text);
  int regions = 0;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '<') {
      const size_t end = markup.End(i);
      if (end != std::string_view::npos) {
        const std::vector<std::pair<size_t, size_t>> values = markup.QuotedValues(i, end);
        size_t v = 0;
        for (size_t j = i; j < end; ++j) {
          while (v < values.size() && values[v].second <= j) ++v;
          const bool inValue = v < values.size() && values[v].first <= j;
          const char m = text[j];
          if (inValue && (m == '{' || m == '}' || m == '|'))
            tokens.push_back({j, m, regions + 1 + static_cast<int>(v)});
          else if (!inValue && (m == '{' || m == '}')) notes.push_back({SpintaxNote::InMarkup, j});
        }
        regions += static_cast<int>(values.size());
        i = end;
        continue;
      }
    }
    if (c == '{' || c == '}' || c == '|') tokens.push_back({i, c, 0});
    ++i;
  }
  return tokens;
}

// A matched pair of braces; a group when it holds a "|" at its own level.
struct Node {
  size_t open, close;
  int parent;                 // -1 for a pair inside no other
  int region;                 // as Token::region
  std::vector<int> children;  // in text order
  std::vector<size_t> bars;
  bool Group() const { return !bars.empty(); }
};

class Reader {
 public:
  Reader(std::string_view text, std::vector<SpintaxNote>& notes) : text_(text) {
    const std::vector<Token> tokens = Tokens(text, notes);
    // Braces are paired as a stack pairs them, those of an attribute value among themselves;
    // what is left over is text.
    std::vector<long> match(tokens.size(), -1);
    std::vector<size_t> open, valueOpen;
    int valueRegion = 0;
    auto leftOpen = [&](std::vector<size_t>& stack) {
      for (size_t t : stack) notes.push_back({SpintaxNote::UnmatchedOpen, tokens[t].pos});
      stack.clear();
    };
    for (size_t t = 0; t < tokens.size(); ++t) {
      if (tokens[t].region != valueRegion) {
        leftOpen(valueOpen);
        valueRegion = tokens[t].region;
      }
      std::vector<size_t>& stack = tokens[t].region ? valueOpen : open;
      if (tokens[t].c == '{') {
        stack.push_back(t);
      } else if (tokens[t].c == '}') {
        if (stack.empty()) {
          notes.push_back({SpintaxNote::UnmatchedClose, tokens[t].pos});
          continue;
        }
        match[stack.back()] = static_cast<long>(t);
        match[t] = static_cast<long>(stack.back());
        stack.pop_back();
      }
    }
    leftOpen(valueOpen);
    leftOpen(open);

    std::vector<int> stack;
    for (size_t t = 0; t < tokens.size(); ++t) {
      const Token& token = tokens[t];
      if (token.c == '|') {
        // A bar of an attribute value divides only a pair of that value.
        if (!stack.empty() && At(stack.back()).region == token.region)
          nodes_[static_cast<size_t>(stack.back())].bars.push_back(token.pos);
        continue;
      }
      if (match[t] < 0) continue;
      if (token.c == '}') {
        stack.pop_back();
        continue;
      }
      const int id = static_cast<int>(nodes_.size());
      nodes_.push_back(Node{token.pos,
                            tokens[static_cast<size_t>(match[t])].pos,
                            stack.empty() ? -1 : stack.back(),
                            token.region,
                            {},
                            {}});
      (stack.empty() ? roots_ : nodes_[static_cast<size_t>(stack.back())].children).push_back(id);
      stack.push_back(id);
    }
    // The expansion recurses through every pair inside a group, so their nesting is bounded
    // from the outermost group in; pairs outside every group are only text, however deep.
    // A parent comes before its children.
    std::vector<size_t> level(nodes_.size(), 0);
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const Node& n = nodes_[i];
      const bool inGroup = n.parent >= 0 && level[static_cast<size_t>(n.parent)] > 0;
      level[i] = inGroup ? level[static_cast<size_t>(n.parent)] + 1 : (n.Group() ? 1 : 0);
      if (level[i] > kMaxSpintaxDepth)
        throw SpintaxError("Spintax, " + SpintaxPlace(text, n.open) + ": группы вложены глубже " +
                           std::to_string(kMaxSpintaxDepth) + " уровней; импорт не выполнен.");
    }
    for (const Node& n : nodes_)
      if (!n.Group()) notes.push_back({SpintaxNote::NoChoice, n.open});
  }

  // The groups that are no part of another group, in text order.
  std::vector<int> Outermost() const {
    std::vector<int> out;
    CollectOutermost(roots_, out);
    return out;
  }

  const Node& At(int id) const { return nodes_[static_cast<size_t>(id)]; }

  // The number of variants of a group, held at most kMaxSpintaxVariants + 1, and their
  // bytes together, held at most kByteCap: both known before a variant is made.
  struct Size {
    size_t count, bytes;
  };
  Size CountGroup(int id) const {
    Size sum{0, 0};
    ForEachChoice(At(id), [&](size_t a, size_t b) {
      const Size part = CountSequence(a, b, At(id).children);
      sum = {std::min(sum.count + part.count, kCap), std::min(sum.bytes + part.bytes, kByteCap)};
    });
    return sum;
  }

  std::vector<std::string> ExpandGroup(int id) const {
    std::vector<std::string> out;
    ForEachChoice(At(id), [&](size_t a, size_t b) {
      std::vector<std::string> part = ExpandSequence(a, b, At(id).children);
      out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    });
    return out;
  }

 private:
  static constexpr size_t kCap = kMaxSpintaxVariants + 1;
  static constexpr size_t kByteCap = size_t(1) << 62;

  static size_t Times(size_t a, size_t b) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return p > kByteCap ? kByteCap : static_cast<size_t>(p);
  }

  // Without recursion: pairs outside every group may nest as deep as the text allows.
  void CollectOutermost(const std::vector<int>& ids, std::vector<int>& out) const {
    std::vector<std::pair<const std::vector<int>*, size_t>> stack{{&ids, 0}};
    while (!stack.empty()) {
      auto& [list, next] = stack.back();
      if (next == list->size()) {
        stack.pop_back();
        continue;
      }
      const int id = (*list)[next++];
      if (At(id).Group()) out.push_back(id);
      else stack.emplace_back(&At(id).children, 0);
    }
  }

  template <class F>
  static void ForEachChoice(const Node& n, F&& f) {
    size_t a = n.open + 1;
    for (size_t bar : n.bars) {
      f(a, bar);
      a = bar + 1;
    }
    f(a, n.close);
  }

  // The pairs among `kids` that lie in [a, b): a choice never cuts a pair of its group.
  template <class F>
  void ForEachKid(size_t a, size_t b, const std::vector<int>& kids, F&& f) const {
    for (int id : kids)
      if (At(id).open >= a && At(id).close < b) f(id);
  }

  // As ExpandSequence builds them: n texts of B bytes in all, followed by each of a part's c
  // texts of S bytes, are n*c texts of B*c + S*n bytes.
  Size CountSequence(size_t a, size_t b, const std::vector<int>& kids) const {
    Size product{1, 0};
    size_t pos = a;
    auto follow = [&](Size part) {
      product = {std::min(product.count * part.count, kCap),
                 std::min(Times(product.bytes, part.count) + Times(part.bytes, product.count), kByteCap)};
    };
    ForEachKid(a, b, kids, [&](int id) {
      const Node& n = At(id);
      follow({1, n.open - pos});
      Size part = n.Group() ? CountGroup(id) : CountSequence(n.open + 1, n.close, n.children);
      if (!n.Group()) part.bytes = std::min(part.bytes + 2 * part.count, kByteCap);  // its braces
      follow(part);
      pos = n.close + 1;
    });
    follow({1, b - pos});
    return product;
  }

  // Every text of [a, b): the text between the pairs, each group's variants, and a pair
  // that is no group as its braces around the texts of what it holds.
  std::vector<std::string> ExpandSequence(size_t a, size_t b, const std::vector<int>& kids) const {
    std::vector<std::string> result{std::string()};
    size_t pos = a;
    auto appendAll = [&](std::string_view piece) {
      for (std::string& r : result) r += piece;
    };
    ForEachKid(a, b, kids, [&](int id) {
      const Node& n = At(id);
      appendAll(text_.substr(pos, n.open - pos));
      std::vector<std::string> parts;
      if (n.Group()) {
        parts = ExpandGroup(id);
      } else {
        parts = ExpandSequence(n.open + 1, n.close, n.children);
        for (std::string& p : parts) p = "{" + p + "}";
      }
      std::vector<std::string> next;
      next.reserve(result.size() * parts.size());
      for (const std::string& r : result)
        for (const std::string& p : parts) next.push_back(r + p);
      result = std::move(next);
      pos = n.close + 1;
    });
    appendAll(text_.substr(pos, b - pos));
    return result;
  }

  std::string_view text_;
  std::vector<Node> nodes_;
  std::vector<int> roots_;
};

bool NeedsFile(const std::vector<std::string>& variants) {
  size_t length = variants.size() - 1;
  for (const std::string& v : variants) {
    if (v.find_first_of(std::string_view("&\0", 2)) != std::string::npos) return true;
    length += utf8::CharCount(v);  // a tag holds 255 characters
  }
  return length > 255 || (!variants.front().empty() && variants.front().front() == '\\');
}

// Writes a variants file under a name nothing has yet: "<base>.txt", else "<base>.2.txt",
// "<base>.3.txt", ... The file is made by the open itself, so neither a file the import did
// not write nor the target of a link in its place is ever written over. Returns the name.
fs::path WriteNewFile(const fs::path& folder, const std::string& base, std::string_view bytes) {
  for (int n = 1;; ++n) {
    const fs::path file = folder / (base + (n > 1 ? "." + std::to_string(n) : "") + ".txt");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) ThrowWriteFailed(file, errno);
    const bool written = WriteAll(fd, {bytes});
    const int err = errno;
    if (::close(fd) != 0 || !written) {
      const int reason = written ? errno : err;
      ::unlink(file.c_str());
      ThrowWriteFailed(file, reason);
    }
    return file;
  }
}

std::string Joined(const std::vector<std::string>& variants) {
  std::string s;
  for (size_t i = 0; i < variants.size(); ++i) s += (i ? "&" : "") + variants[i];
  return s;
}

}  // namespace

std::string SpintaxPlace(std::string_view text, size_t pos) {
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\r' || text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  const size_t column = utf8::CharCount(text.substr(lineStart, std::min(pos, text.size()) - lineStart)) +
                        (pos > text.size() ? pos - text.size() : 0);
  return "строка " + std::to_string(line) + ", столбец " + std::to_string(column + 1);
}

SpintaxImport ImportSpintax(std::string_view text, char delimiter, const TagStore& existing) {
  SpintaxImport result;
  const Reader reader(text, result.notes);
  const std::vector<int> groups = reader.Outermost();
  result.groups = groups.size();

  // The variants of each group, checked once.
  std::vector<std::vector<std::string>> variantsOf;
  std::vector<std::pair<size_t, size_t>> spans;  // what each macro takes of the text
  size_t expanded = 0;                           // the bytes of every group's variants so far
  for (size_t g = 0; g < groups.size(); ++g) {
    const Node& node = reader.At(groups[g]);
    const auto size = reader.CountGroup(groups[g]);
    if (size.count > kMaxSpintaxVariants)
      throw SpintaxError("Spintax, " + SpintaxPlace(text, node.open) + ": группа даёт больше " +
                         std::to_string(kMaxSpintaxVariants) +
                         " вариантов; разбейте её на несколько групп. Импорт не выполнен.");
    const size_t nextOpen = g + 1 < groups.size() ? reader.At(groups[g + 1]).open : text.size();
    size_t end = node.close + 1;
    while (end < nextOpen && !IsMacroTerminator(text[end])) ++end;
    // Text running on from the group joins every variant: a few hundred choices followed by
    // a long word-like run would make lists far larger than the text.
    expanded += size.bytes + size.count * (end - node.close - 1);
    if (expanded > kMaxSpintaxBytes)
      throw SpintaxError("Spintax, " + SpintaxPlace(text, node.open) + ": варианты групп вместе длиннее " +
                         std::to_string(kMaxSpintaxBytes >> 20) +
                         " МБ (текст сразу за группой входит в каждый её вариант); разбейте группы или "
                         "отделите текст за группой пробелом. Импорт не выполнен.");
    std::vector<std::string> variants = reader.ExpandGroup(groups[g]);
    const std::string_view runOn = text.substr(node.close + 1, end - node.close - 1);
    for (std::string& v : variants) {
      v += runOn;
      if (v.find_first_of("\r\n") != std::string::npos)
        throw SpintaxError("Spintax, " + SpintaxPlace(text, node.open) +
                           ": вариант группы переносит строку, а вариант метки - одна строка. Импорт не выполнен.");
    }
    variantsOf.push_back(std::move(variants));
    spans.emplace_back(node.open, end);
  }

  // The macros of the text, outside the groups: reported, and their names not given again.
  // (The delimiter inside a choice goes into a variant, which a run never reads for macros.)
  std::unordered_set<std::string> taken;
  size_t s = 0;
  ScanMacros(text, delimiter, [&](const MacroHit& hit) {
    while (s < spans.size() && spans[s].second <= hit.pos) ++s;
    if (hit.name.empty() || (s < spans.size() && spans[s].first <= hit.pos)) return;
    result.notes.push_back({SpintaxNote::MacroInText, hit.pos});
    taken.insert(utf8::Lower(hit.name));
  });

  // A macro of the text that runs up to a group ($ab{c|d}) is cut short where the group's
  // macro begins, and so reads as a name of its own: such a name is taken too, and the names
  // are given again.
  for (;;) {
    result.templ.clear();
    result.tags.clear();
    std::vector<size_t> ours;  // where the groups' macros stand in the template
    std::map<std::vector<std::string>, size_t> byVariants;
    int next = 1;
    size_t pos = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
      auto [it, fresh] = byVariants.try_emplace(variantsOf[g], result.tags.size());
      if (fresh) {
        std::string name;
        do name = "spin" + std::to_string(next++);
        while (taken.count(name) || existing.FindTag(name) >= 0);
        result.tags.push_back(SpintaxTag{std::move(name), variantsOf[g], NeedsFile(variantsOf[g])});
      }
      result.templ.append(text.substr(pos, spans[g].first - pos));
      ours.push_back(result.templ.size());
      result.templ += delimiter;
      result.templ += result.tags[it->second].name;
      pos = spans[g].second;
    }
    result.templ.append(text.substr(pos));

    std::unordered_set<std::string> names;
    for (const SpintaxTag& tag : result.tags) names.insert(tag.name);
    bool clash = false;
    size_t o = 0;
    ScanMacros(result.templ, delimiter, [&](const MacroHit& hit) {
      while (o < ours.size() && ours[o] < hit.pos) ++o;
      if (o < ours.size() && ours[o] == hit.pos) return;
      std::string lowered = utf8::Lower(hit.name);
      if (names.count(lowered)) {
        taken.insert(std::move(lowered));
        clash = true;
      }
    });
    if (!clash) break;
  }

  std::stable_sort(result.notes.begin(), result.notes.end(),
                   [](const SpintaxNote& a, const SpintaxNote& b) { return a.pos < b.pos; });
  return result;
}

std::vector<std::string> SpintaxTagLines(const SpintaxImport& import, const fs::path& folder, std::string_view stem,
                                         TextEncoding encoding) {
  std::vector<std::string> lines;
  for (const SpintaxTag& tag : import.tags) {
    std::string field;
    if (tag.needsFile) {
      const fs::path file = WriteNewFile(fs::absolute(folder), std::string(stem) + "." + tag.name,
                                         EncodeText(JoinLinesCrLf(tag.variants), NewFileForm(encoding)));
      field = file.string();
      if (utf8::CharCount(field) > 255) {
        ::unlink(file.c_str());
        throw AppError("Файл вариантов " + QuotePath(file) + ": имя длиннее 255 знаков, метка его не удержит.");
      }
    } else {
      field = Joined(tag.variants);
    }
    lines.push_back(TagStore::BuildLine(tag.name, field, kRandomOrder));
  }
  return lines;
}

std::string SpintaxNotesMessage(std::string_view text, const std::vector<SpintaxNote>& notes) {
  struct Kind {
    SpintaxNote::Kind kind;
    const char* what;
  };
  static constexpr Kind kKinds[] = {
      {SpintaxNote::UnmatchedOpen, "«{» без пары"},
      {SpintaxNote::UnmatchedClose, "«}» без пары"},
      {SpintaxNote::NoChoice, "скобки без «|» внутри"},
      {SpintaxNote::InMarkup,
       "скобки в разметке (тег вне значений его атрибутов в кавычках, комментарий, <style>, <script>)"},
  };
  constexpr size_t kShown = 5;
  auto listOf = [&](SpintaxNote::Kind kind, const char* what) {
    size_t count = 0;
    std::string places;
    for (const SpintaxNote& n : notes) {
      if (n.kind != kind) continue;
      if (count++ < kShown) places += (places.empty() ? "" : "; ") + SpintaxPlace(text, n.pos);
    }
    if (count == 0) return std::string();
    return std::string("\n- ") + what + ": " + std::to_string(count) + " (" + places + (count > kShown ? "; …" : "") +
           ")";
  };
  std::string left;
  for (const Kind& k : kKinds) left += listOf(k.kind, k.what);
  std::string m;
  if (!left.empty()) m = "Оставлены текстом, не группами:" + left;
  const std::string macros = listOf(SpintaxNote::MacroInText, "читается как макрос");
  if (!macros.empty()) m += (m.empty() ? "" : "\n") + std::string("Знак макроса в тексте:") + macros;
  return m;
}
