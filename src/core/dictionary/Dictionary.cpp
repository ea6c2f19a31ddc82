// SPDX-License-Identifier: MIT
#include "core/dictionary/Dictionary.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"

// ---- TudWord ----

void TudWord::SetText(std::string_view text) { text_.assign(text.substr(0, std::min(text.size(), kMaxText))); }

int32_t TudWord::AddSynonym(int32_t id) {
  synonyms_.Add(id);
  return synonyms_.Count() - 1;
}

void TudWord::RemoveSynonym(int32_t index) {
  auto& items = synonyms_.Items;
  items[static_cast<size_t>(index)] = items.back();
  items.pop_back();
}

std::string_view TudWord::Root() const {
  std::string_view t = text_;
  return t.substr(0, t.find('\''));
}

// ---- TudDictionary: entries ----

int32_t TudDictionary::Add(TudWord word, bool newId) {
  if (newId) {
    CheckIdsLeft(1, "Запись «" + cp1251::ToUtf8(word.text_) + "»");
    word.synonyms_.Clear();
    word.id_ = nextId_++;
  }
  words_.push_back(std::move(word));
  int32_t position = Count() - 1;
  IndexId(words_.back().id_, position);
  return position;
}

void TudDictionary::CheckIdsLeft(int64_t wanted, const std::string& what) const {
  if (IdsLeft() >= wanted) return;
  throw AppError(what + " не добавлена: в словаре не осталось свободных номеров записей (следующий номер — " +
                 std::to_string(nextId_) +
                 ", а наибольший возможный 2147483647 не выдаётся). Новая запись "
                 "получила бы номер, который уже есть, и ссылки на синонимы указывали бы не на то слово.");
}

void TudDictionary::IndexId(int32_t id, int32_t position) const {
  if (byIdStale_) return;
  // Keeps an earlier position: lookups return the first entry with the id.
  if (id >= 0 && static_cast<size_t>(id) < dense_.size()) {
    // An id that went to the map before the table grew over it stays there.
    if (dense_[static_cast<size_t>(id)] < 0 && !sparse_.count(id)) dense_[static_cast<size_t>(id)] = position;
  } else if (id >= 0 && static_cast<size_t>(id) < 2 * words_.size() + 1024 && !sparse_.count(id)) {
    dense_.resize(static_cast<size_t>(id) + 1 + words_.size() / 2, -1);
    dense_[static_cast<size_t>(id)] = position;
  } else {
    sparse_.try_emplace(id, position);
  }
}

void TudDictionary::Delete(int32_t position) {
  words_.erase(words_.begin() + position);
  // Positions behind it have shifted; rebuild on the next lookup.
  byIdStale_ = true;
}

int32_t TudDictionary::PositionOfId(int32_t id) const {
  if (byIdStale_) {
    // Ids are mostly 0 to NextId - 1: a plain table holds those, a map the rest.
    dense_.assign(std::min<size_t>(static_cast<size_t>(std::max(nextId_, 0)), 2 * words_.size() + 1024), -1);
    sparse_.clear();
    byIdStale_ = false;
    for (size_t i = 0; i < words_.size(); ++i) IndexId(words_[i].id_, static_cast<int32_t>(i));
  }
  if (id >= 0 && static_cast<size_t>(id) < dense_.size() && dense_[static_cast<size_t>(id)] >= 0)
    return dense_[static_cast<size_t>(id)];
  auto it = sparse_.find(id);
  return it == sparse_.end() ? -1 : it->second;
}

const TudWord* TudDictionary::FindById(int32_t id) const {
  int32_t p = PositionOfId(id);
  return p < 0 ? nullptr : &words_[static_cast<size_t>(p)];
}

TudWord* TudDictionary::FindById(int32_t id) {
  int32_t p = PositionOfId(id);
  return p < 0 ? nullptr : &words_[static_cast<size_t>(p)];
}

// ---- Searching ----

int32_t TudDictionary::FindFrom(int32_t start, std::string_view query) const {
  const auto& lower = cp1251::LowerBytes();
  std::string q(query);
  for (char& c : q) c = static_cast<char>(lower[static_cast<unsigned char>(c)]);
  // Each root is lowered into a buffer on the stack: no allocation per entry.
  char root[TudWord::kMaxText];
  for (int32_t p = std::max(start, 0); p < Count(); ++p) {
    const std::string_view r = words_[static_cast<size_t>(p)].Root();
    if (r.empty() || r.size() > q.size()) continue;
    for (size_t i = 0; i < r.size(); ++i) root[i] = static_cast<char>(lower[static_cast<unsigned char>(r[i])]);
    if (::memmem(q.data(), q.size(), root, r.size())) return p;
  }
  return -1;
}

void TudDictionary::FindAll(std::string_view query, std::vector<std::string>& texts, TudIntList& positions) const {
  int32_t p = Find(query);
  if (p < 0) return;
  positions.Items.assign(1, p);
  texts.push_back(GetWord(p).Text());
  while ((p = FindFrom(p + 1, query)) >= 0) {
    positions.Add(p);
    texts.push_back(GetWord(p).Text());
  }
}

std::string TudDictionary::SynonymsText(const TudWord& word, char separator) const {
  std::string out;
  bool first = true;
  for (int32_t id : word.Synonyms().Items) {
    const TudWord* other = FindById(id);
    if (!other) continue;
    if (!first) out += separator;
    out += other->Text();
    first = false;
  }
  return out;
}
