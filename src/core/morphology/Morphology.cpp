// SPDX-License-Identifier: MIT
#include "core/morphology/Morphology.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"

namespace {

// Indexed by the prefix numbers of a paradigm, which FromBytes has checked to be below 3. The
// bytes are Windows-1251, like the keys they are compared with.
constexpr const char* kPrefixes[3] = {"", "\xEF\xEE", "\xED\xE0\xE8"};  // "", "по", "наи"
constexpr char kYo = '\xB8';                                            // ё
constexpr char kYe = '\xE5';                                            // е
// Upper bound on the pairs gathered for one key, so a damaged dictionary cannot grow the result
// without limit.
constexpr size_t kMaxPayloads = 512;

// Does no bounds check: the caller makes sure at + 1 is inside. The unsigned char casts stop bytes
// from 0x80 up from being sign-extended where char is signed.
uint16_t Le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
uint32_t Le32(std::string_view b, size_t at) {
  uint32_t v = 0;
  // Goes from the highest byte down, so the byte at `at` ends up lowest, whatever the byte order
  // of the machine.
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(k)]);
  return v;
}

// A JSON array of strings; throws AppError on anything else.
std::vector<std::string> ReadStringArray(std::string_view s, const char* file) {
  // Builds the exception without throwing it; the throw stays at the call site, where the control
  // flow is visible.
  auto fail = [&](const char* what) -> AppError {
    return AppError(std::string("Морфологический словарь, ") + file + ": " + what);
  };
  std::vector<std::string> out;
  size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
  };
  skip();
  if (i >= s.size() || s[i] != '[') throw fail("ожидался список строк");
  ++i;
  skip();
  // Covers the empty array, which the loop below would refuse because it expects a string first.
  // Text after the closing bracket is not looked at.
  if (i < s.size() && s[i] == ']') return out;
  for (;;) {
    skip();
    if (i >= s.size() || s[i] != '"') throw fail("ожидалась строка");
    ++i;
    std::string utf8;
    for (;;) {
      if (i >= s.size()) throw fail("строка не закрыта");
      char c = s[i++];
      if (c == '"') break;
      if (c != '\\') {
        utf8 += c;
        continue;
      }
      if (i >= s.size()) throw fail("строка не закрыта");
      char e = s[i++];
      switch (e) {
        case 'n': utf8 += '\n'; break;
        case 't': utf8 += '\t'; break;
        case 'r': utf8 += '\r'; break;
        case 'b': utf8 += '\b'; break;
        case 'f': utf8 += '\f'; break;
        case 'u': {
          if (i + 4 > s.size()) throw fail("неверная escape-последовательность");
          uint32_t cp = 0;
          for (int k = 0; k < 4; ++k) {
            char h = s[i++];
            cp <<= 4;
            if (h >= '0' && h <= '9') cp |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f') cp |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') cp |= static_cast<uint32_t>(h - 'A' + 10);
            else throw fail("неверная escape-последовательность");
          }
          if (cp < 0x80) {
            utf8 += static_cast<char>(cp);
          } else if (cp < 0x800) {
            utf8 += static_cast<char>(0xC0 | (cp >> 6));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
          } else {
            utf8 += static_cast<char>(0xE0 | (cp >> 12));
            utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
          }
          break;
        }
        // Covers the quote, backslash and slash, which stand for themselves; an unknown escape
        // likewise yields its own character.
        default: utf8 += e;
      }
    }
    // Converted once here, so suffixes can be compared byte by byte with the Windows-1251 keys of
    // the dictionary.
    out.push_back(cp1251::FromUtf8(utf8));
    skip();
    if (i < s.size() && s[i] == ',') {
      // After a comma the loop demands another string, so a trailing comma before the bracket is
      // an error.
      ++i;
      continue;
    }
    if (i < s.size() && s[i] == ']') return out;
    throw fail("ожидалась запятая или «]»");
  }
}

struct GrammemeInfo {
  Gram category;
  uint8_t value;
};

// The grammemes the inflection reads, by their OpenCorpora names.
const std::unordered_map<std::string_view, GrammemeInfo>& Grammemes() {
  // Built on the first call and then shared. The string_view keys point at literals, which live as
  // long as the program.
  static const std::unordered_map<std::string_view, GrammemeInfo> table = [] {
    std::unordered_map<std::string_view, GrammemeInfo> t;
    const char* pos[] = {"NOUN", "ADJF", "ADJS", "COMP", "VERB", "INFN", "PRTF", "PRTS", "GRND",
                         "NUMR", "ADVB", "NPRO", "PRED", "PREP", "CONJ", "PRCL", "INTJ"};
    // The order of the names must match the Pos enum: index k is stored as k + 1 because 0 means
    // no part of speech, so "NOUN" gets 1, which is kNoun.
    for (uint8_t k = 0; k < std::size(pos); ++k) t[pos[k]] = {Gram::Pos, static_cast<uint8_t>(k + 1)};
    // Case: the second genitive, accusative and locative count as their main case.
    const std::pair<const char*, uint8_t> cases[] = {{"nomn", 1}, {"gent", 2}, {"datv", 3}, {"accs", 4}, {"ablt", 5},
                                                     {"loct", 6}, {"voct", 7}, {"gen2", 2}, {"acc2", 4}, {"loc2", 6}};
    for (auto [n, v] : cases) t[n] = {Gram::Case, v};
    t["sing"] = {Gram::Number, 1};
    t["plur"] = {Gram::Number, 2};
    t["masc"] = {Gram::Gender, 1};
    t["femn"] = {Gram::Gender, 2};
    t["neut"] = {Gram::Gender, 3};
    // Common gender has a value of its own, which FormLike accepts for both masculine and
    // feminine.
    t["ms-f"] = {Gram::Gender, 4};
    t["1per"] = {Gram::Person, 1};
    t["2per"] = {Gram::Person, 2};
    t["3per"] = {Gram::Person, 3};
    t["pres"] = {Gram::Tense, 1};
    t["past"] = {Gram::Tense, 2};
    t["futr"] = {Gram::Tense, 3};
    t["indc"] = {Gram::Mood, 1};
    t["impr"] = {Gram::Mood, 2};
    t["actv"] = {Gram::Voice, 1};
    t["pssv"] = {Gram::Voice, 2};
    t["anim"] = {Gram::Animacy, 1};
    t["inan"] = {Gram::Animacy, 2};
    t["incl"] = {Gram::Involvement, 1};
    t["excl"] = {Gram::Involvement, 2};
    return t;
  }();
  return table;
}

// Splits at commas and spaces alike. `others` is shared by all tags of one load, so that a
// grammeme outside the table gets the same bit in each of them and the rest masks can be compared.
Tag ParseTag(std::string text, std::unordered_map<std::string, int>& others) {
  Tag tag;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && text[j] != ',' && text[j] != ' ') ++j;
    std::string_view g(text.data() + i, j - i);
    if (!g.empty()) {
      auto it = Grammemes().find(g);
      if (it != Grammemes().end()) {
        tag.values[static_cast<size_t>(it->second.category)] = it->second.value;
        // gen2, loc2, acc2 are a form of their own beside gent, loct, accs: less plain.
        if (g == "gen2" || g == "loc2" || g == "acc2") tag.rest |= 1;
      } else if (g == "Sgtm") {
        tag.singularOnly = true;
      } else if (g == "Pltm") {
        tag.pluralOnly = true;
      } else {
        if (g == "Abbr" || g == "Init") tag.abbreviation = true;
        // The size is taken before the insertion, so new grammemes are numbered 0, 1, 2 and so on;
        // a known one keeps its number.
        auto [o, fresh] = others.try_emplace(std::string(g), static_cast<int>(others.size()));
        // Bit 0 is reserved for the second case forms above. Number 0 takes bit 1, number 62 bit
        // 63, and number 63 shares bit 1 again; this affects the choice between fitting forms, not
        // whether a form fits.
        tag.rest |= uint64_t{1} << (1 + o->second % 63);
      }
    }
    i = j + 1;
  }
  // Moved last, because g is a view into text during the loop.
  tag.text = std::move(text);
  return tag;
}

// The categories a form of this part of speech is chosen by.
std::vector<Gram> InflectedBy(uint8_t pos, const Tag& target) {
  switch (pos) {
    case kNoun: return {Gram::Case, Gram::Number};
    case kAdjf:
    case kPrtf: {
      std::vector<Gram> g = {Gram::Case, Gram::Number};
      // Plural adjectives and participles show no gender; comparing it would reject them as soon
      // as the caller passes a noun's gender.
      if (target.Of(Gram::Number) != 2) g.push_back(Gram::Gender);
      if (target.Of(Gram::Animacy)) g.push_back(Gram::Animacy);
      if (pos == kPrtf) g.push_back(Gram::Voice), g.push_back(Gram::Tense);
      return g;
    }
    case kAdjs:
    case kPrts: {
      std::vector<Gram> g = {Gram::Number};
      if (target.Of(Gram::Number) != 2) g.push_back(Gram::Gender);
      if (pos == kPrts) g.push_back(Gram::Voice), g.push_back(Gram::Tense);
      return g;
    }
    case kVerb: {
      std::vector<Gram> g = {Gram::Mood, Gram::Number, Gram::Tense, Gram::Involvement};
      // Past tense forms vary by gender in the singular and show no person; the other tenses and
      // the imperative go by person instead.
      if (target.Of(Gram::Tense) == 2) {
        if (target.Of(Gram::Number) != 2) g.push_back(Gram::Gender);
      } else {
        g.push_back(Gram::Person);
      }
      return g;
    }
    case kGrnd: return {Gram::Tense};
    case kNumr:
    case kNpro: return {Gram::Case, Gram::Number, Gram::Gender};
    // With no categories to compare, any form of the same part of speech fits and the score alone
    // decides.
    default: return {};
  }
}

}  // namespace

std::unique_ptr<Morphology> Morphology::FromBytes(std::string words, std::string_view paradigms,
                                                  std::string_view suffixesJson, std::string_view tagsJson) {
  auto m = std::unique_ptr<Morphology>(new Morphology);
  auto fail = [](const char* file, const char* what) {
    return AppError(std::string("Морфологический словарь повреждён: ") + file + ", " + what);
  };
  // words.dawg: the unit count and units, then the guide's count and entries.
  if (words.size() < 8) throw fail("words.dawg", "файл слишком короткий");
  const uint32_t units = Le32(words, 0);
  // Dividing the file size avoids the overflow that multiplying a damaged count could cause. The 8
  // bytes set aside are the two counts: a file of 20 bytes allows at most 3 units, with the guide
  // count at bytes 16 to 19.
  if (units == 0 || units > (words.size() - 8) / 4) throw fail("words.dawg", "число элементов больше файла");
  const size_t guideCountAt = 4 + size_t{units} * 4;
  const uint32_t guide = Le32(words, guideCountAt);
  if (guide > (words.size() - guideCountAt - 4) / 2) throw fail("words.dawg", "справочник больше файла");
  m->unitCount_ = units;
  m->guideAt_ = guideCountAt + 4;
  m->guideCount_ = guide;
  // The offsets stored above are positions in these same bytes, so the buffer is kept whole,
  // counts included.
  m->dawg_ = std::move(words);

  m->suffixes_ = ReadStringArray(suffixesJson, "suffixes.json");
  std::unordered_map<std::string, int> others;
  for (std::string& t : ReadStringArray(tagsJson, "gramtab-opencorpora-int.json"))
    m->tags_.push_back(ParseTag(std::move(t), others));

  if (paradigms.size() < 2) throw fail("paradigms.array", "файл слишком короткий");
  const size_t count = Le16(paradigms, 0);
  size_t at = 2;
  m->paradigms_.reserve(count);
  for (size_t p = 0; p < count; ++p) {
    if (at + 2 > paradigms.size()) throw fail("paradigms.array", "файл обрезан");
    const size_t n = Le16(paradigms, at);
    at += 2;
    // n counts 16-bit numbers, so the data takes 2 * n bytes. It must be a non-zero multiple of 3,
    // as each form needs a suffix, a tag and a prefix.
    if (n % 3 != 0 || n == 0 || at + 2 * n > paradigms.size())
      throw fail("paradigms.array", "неверная длина парадигмы");
    std::vector<uint16_t> para(n);
    for (size_t k = 0; k < n; ++k) para[k] = Le16(paradigms, at + 2 * k);
    at += 2 * n;
    const size_t forms = n / 3;
    for (size_t f = 0; f < forms; ++f) {
      // Spell and TagOf index the tables without checks and depend on this one. With n = 6 there
      // are 2 forms: suffixes at 0 and 1, tags at 2 and 3, prefixes at 4 and 5.
      if (para[f] >= m->suffixes_.size() || para[forms + f] >= m->tags_.size() || para[2 * forms + f] >= 3)
        throw fail("paradigms.array", "ссылка за пределы таблиц");
    }
    m->paradigms_.push_back(std::move(para));
  }
  return m;
}

std::unique_ptr<Morphology> Morphology::Load(const std::filesystem::path& folder) {
  auto read = [&](const char* name) {
    const std::filesystem::path p = folder / name;
    if (!std::filesystem::exists(p)) throw AppError("Нет файла морфологического словаря " + p.string());
    return ReadFileBytes(p);
  };
  std::string words = read("words.dawg");
  const std::string paradigms = read("paradigms.array");
  const std::string suffixes = read("suffixes.json");
  const std::string tags = read("gramtab-opencorpora-int.json");
  return FromBytes(std::move(words), paradigms, suffixes, tags);
}

// Returns the first candidate with a words.dawg; the other three files are checked by Load.
std::filesystem::path Morphology::FindData(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    std::error_code ec;
    // The error_code overload makes an unreadable path count as not found instead of throwing, so
    // the search goes on.
    if (std::filesystem::is_regular_file(std::filesystem::path(c) / "words.dawg", ec)) return c;
  }
  return {};
}

// Requires i < unitCount_. The walk starts at unit 0, which exists because FromBytes refuses a
// count of 0, and moves on through Follow, which checks the range.
uint32_t Morphology::Unit(uint32_t i) const { return Le32(dawg_, 4 + size_t{i} * 4); }

// Takes one step along a byte and changes index only on success, so after a failure the caller
// still holds the old node.
bool Morphology::Follow(uint8_t label, uint32_t& index) const {
  const uint32_t base = Unit(index);
  // The offset sits above bit 9. When bit 9 is set, (1 << 9) >> 6 = 8, so the offset is shifted by
  // 8 more bits to reach distant units.
  const uint32_t offset = (base >> 10) << ((base & (1u << 9)) >> 6);
  const uint32_t next = index ^ offset ^ label;
  if (next >= unitCount_) return false;
  // Bit 31 is compared along with the label byte, so a unit holding a value is not mistaken for a
  // child.
  if ((Unit(next) & ((1u << 31) | 0xFF)) != label) return false;
  index = next;
  return true;
}

// The (paradigm, form) pairs stored below `index`: keys of four bytes, walked by the guide.
void Morphology::Payloads(uint32_t index, std::vector<std::pair<uint16_t, uint16_t>>& out) const {
  // The guide gives each node two bytes, the label of its first child and that of its next
  // sibling; 0 means none. An index past the guide also reads as none, which ends that branch.
  auto child = [&](uint32_t i) -> uint8_t {
    return i < guideCount_ ? static_cast<uint8_t>(dawg_[guideAt_ + 2 * size_t{i}]) : 0;
  };
  auto sibling = [&](uint32_t i) -> uint8_t {
    return i < guideCount_ ? static_cast<uint8_t>(dawg_[guideAt_ + 2 * size_t{i} + 1]) : 0;
  };
  uint8_t key[4];
  // An explicit walk four levels deep: a damaged guide can neither loop nor recurse deeply.
  struct Level {
    uint32_t parent;
    uint32_t node;
    uint8_t label;
  };
  Level stack[4];
  int depth = 0;
  uint8_t label = child(index);
  uint32_t parent = index;
  size_t steps = 0;
  // Both limits end the walk quietly with the pairs found so far.
  while (out.size() < kMaxPayloads && ++steps < 100000) {
    // Works on a copy, since Follow overwrites its argument and parent is still needed for the
    // siblings.
    uint32_t node = parent;
    if (label != 0 && Follow(label, node)) {
      key[depth] = label;
      stack[depth] = {parent, node, label};
      if (depth == 3) {
        const uint32_t base = Unit(node);
        if (base & (1u << 8))  // a key ends here
          out.emplace_back(static_cast<uint16_t>(((key[0] ^ 1) << 6) + (key[1] >> 1)),
                           static_cast<uint16_t>(((key[2] ^ 1) << 6) + (key[3] >> 1)));
        // Keys end at the fourth byte, so the walk stays at this depth and parent still holds for
        // the sibling.
        label = sibling(node);
        continue;
      }
      ++depth;
      parent = node;
      label = child(node);
      continue;
    }
    // No further child here: back to the level above, on to the next sibling.
    if (depth == 0) break;
    --depth;
    parent = stack[depth].parent;
    label = sibling(stack[depth].node);
  }
}

// Walks the word one byte per letter and collects readings in out. The key is passed by value
// because each spelling branch extends its own copy, and it records the dictionary's spelling
// rather than the text's.
void Morphology::Lookup(std::string_view word, size_t at, uint32_t index, std::string key,
                        std::vector<Reading>& out) const {
  for (; at < word.size(); ++at) {
    const char c = word[at];
    if (c == kYe) {
      // The text may write "е" for the dictionary's "ё".
      uint32_t yo = index;
      // Tried on a copy of the index before the plain "е", so readings with "ё" come first in the
      // result, and the loop then goes on from the unchanged node.
      if (Follow(static_cast<uint8_t>(kYo), yo)) Lookup(word, at + 1, yo, key + kYo, out);
    }
    if (!Follow(static_cast<uint8_t>(c), index)) return;
    key.push_back(c);
  }
  uint32_t payload = index;
  // Byte 1 separates a word from its codes. Without that branch the letters are merely the
  // beginning of longer words.
  if (!Follow(1, payload)) return;
  std::vector<std::pair<uint16_t, uint16_t>> pairs;
  Payloads(payload, pairs);
  for (auto [p, f] : pairs) {
    // The pairs come from the file unchecked, so both numbers are tested before they are used as
    // indexes.
    if (p >= paradigms_.size() || f >= paradigms_[p].size() / 3) continue;
    const std::vector<uint16_t>& para = paradigms_[p];
    const size_t forms = para.size() / 3;
    const std::string& suffix = suffixes_[para[f]];
    const std::string_view prefix = kPrefixes[para[2 * forms + f]];
    // The length test comes first: if prefix and suffix overlapped in a short key, the stem length
    // below would wrap around.
    if (key.size() < prefix.size() + suffix.size() || key.compare(0, prefix.size(), prefix) != 0 ||
        key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    // For the key "побелее" with prefix "по" and suffix "ее", the stem is the 7 - 2 - 2 = 3
    // letters from position 2, "бел".
    out.push_back({p, f, key.substr(prefix.size(), key.size() - prefix.size() - suffix.size())});
  }
}

std::vector<Reading> Morphology::Analyse(std::string_view word) const {
  std::vector<Reading> out;
  // The length limit also bounds the recursion of Lookup, which goes at most one level deeper per
  // letter.
  if (word.empty() || word.size() > 64) return out;
  // A byte 1 in the word would step over the separator into the stored codes, and 0 is the label
  // that means no child in the guide.
  if (word.find('\0') != std::string_view::npos || word.find('\1') != std::string_view::npos) return out;
  Lookup(word, 0, 0, {}, out);
  return out;
}

int Morphology::FormCount(const Reading& r) const { return static_cast<int>(paradigms_[r.paradigm].size() / 3); }

// Rebuilds the word as prefix, stem and suffix. `form` must lie between 0 and FormCount(r) - 1,
// and the reading must come from this same dictionary.
std::string Morphology::Spell(const Reading& r, int form) const {
  const std::vector<uint16_t>& para = paradigms_[r.paradigm];
  const size_t forms = para.size() / 3;
  return std::string(kPrefixes[para[2 * forms + static_cast<size_t>(form)]]) + r.stem +
         suffixes_[para[static_cast<size_t>(form)]];
}

const Tag& Morphology::TagOf(const Reading& r, int form) const {
  const std::vector<uint16_t>& para = paradigms_[r.paradigm];
  return tags_[para[para.size() / 3 + static_cast<size_t>(form)]];
}

// Filters the forms by part of speech and by the categories of InflectedBy, then takes the lowest
// score among those left. The overrides are applied first, so they also influence which categories
// are compared.
int Morphology::FormLike(const Reading& r, const Tag& target, uint8_t gender, uint8_t animacy,
                         std::string_view near) const {
  Tag want = target;
  if (gender) want.values[static_cast<size_t>(Gram::Gender)] = gender;
  if (animacy) want.values[static_cast<size_t>(Gram::Animacy)] = animacy;
  const uint8_t pos = want.PartOfSpeech();
  const std::vector<Gram> by = InflectedBy(pos, want);
  int best = -1;
  int bestScore = 1 << 30;
  for (int f = 0; f < FormCount(r); ++f) {
    const Tag& t = TagOf(r, f);
    if (t.PartOfSpeech() != pos) continue;
    bool fits = true;
    for (Gram g : by) {
      uint8_t w = want.Of(g), v = t.Of(g);
      // A common-gender word (сирота) serves masculine and feminine.
      if (g == Gram::Gender && v == 4 && (w == 1 || w == 2)) continue;
      if (g == Gram::Animacy && v == 0) continue;  // the form serves both
      if (w != v) fits = false;
    }
    if (!fits) continue;
    // Each differing minor grammeme costs 1. Bit 0 is cleared in the target, so a second genitive,
    // accusative or locative costs 1 + 8 = 9 even when the target is one itself, and the main form
    // is preferred.
    int score = std::popcount(t.rest ^ (want.rest & ~uint64_t{1})) + static_cast<int>(t.rest & 1) * 8;
    if (!near.empty()) {
      // Forms of one word share its beginning but for the last letters or so.
      const size_t cap = near.size() >= 4 ? near.size() - 2 : 1;
      const std::string spelled = Spell(r, f);
      size_t common = 0;
      while (common < spelled.size() && common < near.size() && spelled[common] == near[common]) ++common;
      score += static_cast<int>(cap - std::min(common, cap)) * 64;
    }
    // The strict comparison keeps the earliest form of the paradigm when scores are equal.
    if (score < bestScore) best = f, bestScore = score;
  }
  return best;
}

std::vector<std::string> Morphology::FormsOf(std::string_view word) const {
  std::vector<std::string> out;
  const std::vector<Reading> readings = Analyse(word);
  if (readings.empty()) return out;
  // A word with several readings shows the paradigm of the first one, in the order Analyse gives.
  const Reading& r = readings.front();
  for (int f = 0; f < FormCount(r); ++f) out.push_back(Spell(r, f) + " (" + TagOf(r, f).text + ")");
  return out;
}

// Adds up the contents held, leaving out the overhead of the containers, so the result is an
// estimate of the memory used.
size_t Morphology::Bytes() const {
  size_t n = dawg_.size();
  for (const auto& p : paradigms_) n += p.size() * 2;
  for (const auto& s : suffixes_) n += s.size();
  for (const auto& t : tags_) n += sizeof(Tag) + t.text.size();
  return n;
}
