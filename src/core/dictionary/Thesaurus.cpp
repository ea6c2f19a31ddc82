// SPDX-License-Identifier: MIT
#include "core/dictionary/Thesaurus.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/Lines.h"
#include "core/text/Utf8.h"

namespace {

// Reads a MyThes thesaurus from memory and adds its words and synonym links to a dictionary.
// ImportThesaurus takes the encoding from the first line, then walks the headword blocks and hands
// every field to one Importer, whose Entry turns raw bytes into a dictionary position and whose
// Link joins two such positions. Fields are cut as views into the split lines and converted to
// Windows-1251 one at a time, so the bars are found in the file's own encoding. The Importer
// changes the dictionary as it goes: a cancelled import, or one ended by an exception, leaves what
// was added before.
enum class Encoding { Utf8, Koi8r, Cp1251 };

// Unicode code points for the KOI8-R bytes 0x80 to 0xFF, indexed by byte minus 0x80; the order
// must stay as it is. Byte 0xC1 is index 65, which holds 0x0430, the small Cyrillic "а".
constexpr std::array<char16_t, 128> kKoi8rHigh = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580, 0x2584,
    0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248, 0x2264, 0x2265,
    0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555,
    0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E, 0x255F, 0x2560, 0x2561, 0x0401,
    0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9, 0x044E,
    0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, 0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C,
    0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437,
    0x0448, 0x044D, 0x0449, 0x0447, 0x044A, 0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422,
    0x0423, 0x0416, 0x0412, 0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

Encoding ParseEncoding(std::string_view line) {
  // A byte order mark would otherwise become part of the name and make a valid "UTF-8" line
  // unknown.
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  const std::string name = AsciiUpper(Trim(line));
  if (name == "UTF-8" || name == "UTF8") return Encoding::Utf8;
  if (name == "KOI8-R" || name == "KOI8R") return Encoding::Koi8r;
  if (name == "CP1251" || name == "WINDOWS-1251" || name == "WINDOWS1251" || name == "MICROSOFT-CP1251")
    return Encoding::Cp1251;
  throw AppError("Кодировка тезауруса " + QuoteText(name) + " не поддерживается (нужна UTF-8, KOI8-R или CP1251)");
}

// Converts one field to Windows-1251; nullopt when a character has no Windows-1251 form or
// the UTF-8 is malformed.
std::optional<std::string> To1251(std::string_view s, Encoding enc) {
  // Bytes already in the target code page pass through unchecked, so only the other two encodings
  // can give nullopt here.
  if (enc == Encoding::Cp1251) return std::string(s);
  std::string out;
  out.reserve(s.size());
  if (enc == Encoding::Koi8r) {
    for (char c : s) {
      unsigned char b = static_cast<unsigned char>(c);
      char32_t cp = b < 0x80 ? char32_t(b) : char32_t(kKoi8rHigh[b - 0x80]);
      if (!cp1251::HasByte(cp)) return std::nullopt;
      out += cp1251::FromUnicode(cp);
    }
    return out;
  }
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    const Utf8Char u = DecodeUtf8(p, end);
    if (u.broken || !cp1251::HasByte(u.cp)) return std::nullopt;
    out += cp1251::FromUnicode(u.cp);
    p += u.length;
  }
  return out;
}

// Always returns at least one field, even for an empty line, so the caller may read fields[0]
// unchecked. Empty fields are kept: "a||b" gives "a", "" and "b". The views point into `line`,
// which must outlive them.
std::vector<std::string_view> SplitBars(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t bar = line.find('|', start);
    fields.push_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return fields;
}

// The labels of register and usage the Russian thesaurus writes after a synonym.
bool IsUsageLabel(std::string_view lowerLabel) {
  static const char* const kLabels[] = {"прост.",   "простор.", "разг.", "устар.",  "бран.", "бранн.", "ирон.",
                                        "шуточн.",  "шутл.",    "груб.", "вульг.",  "жарг.", "презр.", "пренебр.",
                                        "неодобр.", "фам.",     "обл.",  "уничиж.", "арго"};
  for (const char* l : kLabels)
    if (lowerLabel == W(l)) return true;
  return false;
}

// A field without its notes in parentheses; `usage` tells whether one was a usage label.
std::string WithoutNotes(std::string_view text, bool& usage) {
  usage = false;
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('(', i);
    const size_t close = open == std::string_view::npos ? open : text.find(')', open);
    // Reached both when no "(" is left and when one is never closed; in either case the rest of
    // the text is kept as it stands.
    if (close == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, open - i));
    std::string label = cp1251::Lower(Trim(text.substr(open + 1, close - open - 1)));
    if (IsUsageLabel(label)) usage = true;
    i = close + 1;
  }
  // The spaces the notes stood between.
  std::string squeezed;
  // Cutting the note out of "a (x) b" leaves two spaces between the words; only the first of a run
  // is copied, giving "a b".
  for (char c : Trim(out))
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
  return squeezed;
}

class Importer {
 public:
  Importer(TudDictionary& dictionary, Encoding enc, const ThesaurusOptions& options)
      : dict_(dictionary), enc_(enc), options_(options) {
    // When several entries differ only in letter case, try_emplace keeps the first, so later
    // look-ups resolve to the lowest position.
    for (int32_t p = 0; p < dict_.Count(); ++p) byText_.try_emplace(cp1251::Lower(dict_.GetWord(p).Text()), p);
  }

  // The position of the entry for a field, made when missing; -1 when the field is left out.
  // A headword is kept whatever its label.
  int32_t Entry(std::string_view field, bool head = false) {
    field = Trim(field);
    if (field.empty()) return -1;
    std::optional<std::string> text = To1251(field, enc_);
    if (text && text->find('(') != std::string::npos) {
      bool usage = false;
      *text = WithoutNotes(*text, usage);
      if (text->empty()) return -1;
      // The label is tested before the look-up, so a labelled synonym is neither added nor linked,
      // even if its text is already an entry.
      if (usage && !head && !options_.keepLabelled) {
        ++result.labelled;
        return -1;
      }
    }
    // The length is measured after conversion and removal of notes, one byte per character, so
    // neither a long note nor UTF-8's longer sequences count against the limit.
    if (!text || text->size() > TudWord::kMaxText) {
      ++result.skipped;
      return -1;
    }
    // One look-up serves both cases: -1 holds the place of a new text until Add returns its
    // position.
    auto [it, fresh] = byText_.try_emplace(cp1251::Lower(*text), -1);
    if (fresh) {
      it->second = dict_.Add(TudWord(*text), true);
      ++result.added;
    }
    return it->second;
  }

  // Links one way only, from headword to synonym. Takes positions but stores the target's id; a -1
  // from Entry is accepted and ignored.
  void Link(int32_t from, int32_t to) {
    if (from < 0 || to < 0 || from == to) return;
    TudWord& head = dict_.GetWord(from);
    const int32_t id = dict_.GetWord(to).Id();
    // The links of the head being read are kept in a set, so a line of many synonyms costs
    // one look-up per synonym instead of a scan of the list grown so far.
    if (from != linksOf_) {
      linksOf_ = from;
      links_.clear();
      // Starting from the links the entry already has keeps a repeated import, or a headword met
      // again later, from adding or counting a link twice.
      links_.insert(head.Synonyms().begin(), head.Synonyms().end());
    }
    if (!links_.insert(id).second) return;
    head.AddSynonym(id);
    ++result.linked;
  }

  bool IsAntonymLine(std::string_view kind) const {
    std::optional<std::string> k = To1251(kind, enc_);
    // A kind that cannot be converted counts as no antonym, so the line's synonyms are still read.
    if (!k) return false;
    std::string lower = cp1251::Lower(*k);
    return lower.find(W("антоним")) != std::string::npos || lower.find("antonym") != std::string::npos;
  }

  ThesaurusImport result;

 private:
  TudDictionary& dict_;
  Encoding enc_;
  const ThesaurusOptions& options_;
  std::unordered_map<std::string, int32_t> byText_;
  int32_t linksOf_ = -1;  // the entry whose links links_ holds
  std::unordered_set<int32_t> links_;
};

}  // namespace

ThesaurusImport ImportThesaurus(TudDictionary& dictionary, std::string_view bytes, const ThesaurusProgress& progress,
                                const ThesaurusOptions& options) {
  const std::vector<std::string> lines = SplitLines(bytes);
  if (lines.empty()) throw AppError("Файл тезауруса пуст");
  Importer importer(dictionary, ParseEncoding(lines[0]), options);
  const size_t total = lines.size();
  size_t i = 1;
  size_t nextReport = 0;
  while (i < total) {
    // Tested only between headwords, so reports come at least 2000 lines apart and cancelling
    // never leaves a headword's block half read.
    if (progress && i >= nextReport) {
      if (!progress(i, total)) {
        importer.result.cancelled = true;
        return importer.result;
      }
      nextReport = i + 2000;
    }
    const std::string& head = lines[i];
    if (Trim(head).empty()) {
      ++i;
      continue;
    }
    // The count follows the last bar. "слово|2" makes the next two lines meanings, while a count
    // of 0 goes straight on to the next headword.
    const size_t bar = head.rfind('|');
    int count = 0;
    if (bar == std::string::npos || !ParseDecimalInt32(Trim(std::string_view(head).substr(bar + 1)), count) ||
        count < 0)
      throw AppError("Тезаурус, строка " + std::to_string(i + 1) + ": ожидалось «слово|число значений»");
    const int32_t headEntry = importer.Entry(std::string_view(head).substr(0, bar), true);
    ++i;
    // A count larger than the lines left ends quietly at the end of the file. Blank lines within
    // the block use up the count.
    for (int k = 0; k < count && i < total; ++k, ++i) {
      std::vector<std::string_view> fields = SplitBars(lines[i]);
      // The first field names the kind of the meaning; antonyms are no synonyms.
      if (importer.IsAntonymLine(fields[0])) continue;
      // Entry runs even when the headword was left out, so its synonyms still become entries; Link
      // then drops the pair.
      for (size_t f = 1; f < fields.size(); ++f) importer.Link(headEntry, importer.Entry(fields[f]));
    }
  }
  if (progress) progress(total, total);
  return importer.result;
}
