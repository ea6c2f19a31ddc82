// SPDX-License-Identifier: MIT
#include "baseline/LiteralSynonyms.h"

#include "core/macros/MacroSyntax.h"
#include "core/text/CodePage.h"

namespace {

// 1-based position of `needle` in `hay` at `from` or later; 0 when none (or needle empty).
size_t Pos(const std::string& needle, const std::string& hay, size_t from) {
  if (needle.empty() || from == 0) return 0;
  size_t p = hay.find(needle, from - 1);
  return p == std::string::npos ? 0 : p + 1;
}

}  // namespace

std::string LiteralMarkInText(const TudDictionary& dictionary, int32_t position, std::string& text, char delimiter) {
  const TudWord& word = dictionary.GetWord(position);
  if (word.Synonyms().empty()) return {};
  const std::string w(word.Text());
  const size_t L = w.size();
  const std::string lowerW = cp1251::Lower(w);
  bool marked = false;
  size_t p = Pos(lowerW, cp1251::Lower(text), 1);
  while (p > 0) {
    // Positions are 1-based: text[p - 1] is the character at p.
    bool freeStart = p == 1 || (text[p - 2] != delimiter && !IsWordChar(text[p - 2]));
    // The marker must end where the occurrence ends: at the text's end or a terminator.
    bool freeEnd = p + L - 1 == text.size() || IsMacroTerminator(text[p + L - 1]);
    if (freeStart && freeEnd) {
      // A character that would end the macro name is written as "_".
      for (size_t k = p - 1; k < p - 1 + L; ++k)
        if (!IsWordChar(text[k])) text[k] = '_';
      text.insert(p + L - 1, "_" + std::to_string(position));
      text.insert(p - 1, 1, delimiter);
      marked = true;
    }
    p = Pos(lowerW, cp1251::Lower(text), p + 1);
  }
  if (!marked) return {};
  std::string synonyms = dictionary.SynonymsText(word, '&');
  bool anyLink = false;
  for (int32_t id : word.Synonyms()) anyLink = anyLink || dictionary.FindById(id) != nullptr;
  return anyLink ? w + "&" + synonyms : w;
}

void LiteralFindSynonyms(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter) {
  std::string working = text;
  for (int32_t i = 0; i < dictionary.Count(); ++i) {
    std::string variants = LiteralMarkInText(dictionary, i, working, delimiter);
    std::string name = std::string(dictionary.GetWord(i).Text()) + "_" + std::to_string(i);
    for (char& c : name)
      if (!IsWordChar(c)) c = '_';
    // The dictionary's Windows-1251 names, lower-cased by its code page as FindTag would.
    const std::string lowered = cp1251::Lower(name);
    bool found = false;
    for (const std::string& line : tags.Lines()) found = found || TagStore::NameField(line) == lowered;
    if (!found && !variants.empty()) tags.AddTag(lowered, variants, 1);
  }
  text = working;
}
