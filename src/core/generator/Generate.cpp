// SPDX-License-Identifier: MIT
#include "core/generator/Generate.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "core/text/CodePage.h"
#include "core/text/Unicode.h"
#include "core/text/Errors.h"

TagLookup::TagLookup(const TagStore& tags) {
  first_.reserve(tags.Count());
  for (size_t i = 0; i < tags.Count(); ++i) first_.emplace(TagStore::NameField(tags.Line(i)), static_cast<int>(i));
}

int TagLookup::Find(std::string_view name) const {
  auto it = first_.find(utf8::Lower(name));
  return it == first_.end() ? -1 : it->second;
}

CompiledTemplate::CompiledTemplate(std::string templ, char delimiter, const TagStore& tags) : text_(std::move(templ)) {
  ForEachTaggedMacro(text_, delimiter, TagLookup(tags), [&](const MacroHit& hit, int tag) {
    slots_.push_back(
        Slot{hit.pos, hit.pos + 1 + hit.name.size(), static_cast<uint32_t>(tag), StartsUpper(hit.name)});
  });
  compareParts_.reserve(slots_.size() + 1);
  const std::string_view text(text_);
  size_t pos = 0;
  for (const Slot& s : slots_) {
    compareParts_.push_back(cp1251::FromUtf8(text.substr(pos, s.begin - pos)));
    pos = s.end;
  }
  compareParts_.push_back(cp1251::FromUtf8(text.substr(pos)));
}

void CompiledTemplate::Fill(const VariantLists& lists, int n, Random& rng, std::string& out,
                            std::vector<FillSpan>* spans, std::string* compare) const {
  const char* base = text_.data();
  const bool forms = compare && lists.compareLists.size() == lists.lists.size();
  std::string converted;
  size_t pos = 0;
  for (size_t k = 0; k < slots_.size(); ++k) {
    const Slot& s = slots_[k];
    out.append(base + pos, s.begin - pos);
    const long i = PickVariantIndex(lists, s.tag, n, rng);
    const std::string_view v = i < 0 ? std::string_view() : std::string_view(lists.lists[s.tag][size_t(i)]);
    size_t at = out.size();
    out.append(v);
    // The comparison's form, one byte a character, is capitalised as it always was.
    const bool capitalise = s.capitalise && v.size() > 1 && utf8::PrefixBytes(v, 1) < v.size();
    if (s.capitalise) utf8::CapitaliseVariant(out, at);
    if (compare) {
      compare->append(compareParts_[k]);
      std::string_view cv;
      if (i >= 0 && forms) {
        cv = lists.compareLists[s.tag][size_t(i)];
      } else if (i >= 0) {
        converted = cp1251::FromUtf8(v);
        cv = converted;
      }
      const size_t cat = compare->size();
      compare->append(cv);
      if (capitalise) (*compare)[cat] = cp1251::Upper((*compare)[cat]);
      if (spans) spans->push_back(FillSpan{cat, compare->size()});
    } else if (spans) {
      spans->push_back(FillSpan{at, out.size()});
    }
    pos = s.end;
  }
  out.append(base + pos, text_.size() - pos);
  if (compare) compare->append(compareParts_.back());
}

std::vector<std::string_view> CompiledTemplate::Parts() const {
  return std::vector<std::string_view>(compareParts_.begin(), compareParts_.end());
}

namespace captions {
std::string Running() { return std::string("Идет размножение статей.."); }
std::string Finished() { return std::string("Размножение статей завершено."); }
std::string Stopped(int written, int generated, int textCount) {
  return std::string("Размножение статей остановлено: сгенерировано вариантов - ") + std::to_string(generated) + std::string(" из ") +
         std::to_string(textCount) + std::string(", сохранено - ") + std::to_string(written) + ".";
}
std::string Note() {
  return std::string("Уникализация определяется только для текстов с кол-вом значимых слов от 10 (чем слов больше, тем точнее)");
}
std::string UniqueStart() { return std::string("Процент уникализации статьи: -"); }
std::string NoComparison() { return std::string("Сравнение уникальности текстов не производится."); }
std::string UniqueStats(int minMatch, int maxMatch, bool againstAll) {
  return std::string(againstAll ? "Процент уникализации текстов (сравнение со всеми принятыми): минимум совпадений - "
                      : "Процент уникализации текстов (сравнение с первым вариантом): минимум совпадений - ") +
         std::to_string(minMatch) + std::string("%, максимум совпадений - ") + std::to_string(maxMatch) + "%";
}
std::string NoneAcceptedYet() {
  return std::string("Процент уникализации текстов (сравнение со всеми принятыми): после первого текста ни один не принят");
}
std::string Summary(int textCount, int limit, int accepted, bool againstAll) {
  return std::string("Сгенерировано вариантов - ") + std::to_string(textCount) + std::string(", прошло проверку на уникальность (не более ") +
         std::to_string(limit) +
         std::string(againstAll ? "% совпадений со всеми принятыми) - " : "% совпадений с первым вариантом) - ") +
         std::to_string(accepted);
}
std::string Count(int done, int textCount) { return std::to_string(done) + "/" + std::to_string(textCount); }
}  // namespace captions

namespace {

// Runs one call of the uniqueness check on text n: a text it cannot read ends the run with
// an error that names it by the number its file has.
template <class F>
auto CheckingText(int n, F call) {
  try {
    return call();
  } catch (const TextError& e) {
    throw e.Named(std::to_string(n));
  }
}

// Fills the HTML page fields of text n: a tag of the field's name gives its variant, without
// capitals; no tag, or a tag with no variant at all, leaves the default.
class PageFieldSource {
 public:
  explicit PageFieldSource(const TagStore& tags)
      : title_(tags.FindTag("html-title")),
        description_(tags.FindTag("html-desc")),
        keywords_(tags.FindTag("html-keys")),
        footer_(tags.FindTag("html-footer")) {}

  void Fill(const VariantLists& lists, int n, Random& rng, PageFields& f) const {
    f = DefaultPageFields(n);
    Take(lists, title_, n, rng, f.title);
    Take(lists, description_, n, rng, f.description);
    Take(lists, keywords_, n, rng, f.keywords);
    Take(lists, footer_, n, rng, f.footer);
  }

  // Whether filling the fields draws from the generator.
  bool Draws(const VariantLists& lists) const {
    for (int index : {title_, description_, keywords_, footer_})
      if (index >= 0 && !lists.lists[static_cast<size_t>(index)].empty() &&
          lists.orders[static_cast<size_t>(index)] != 0)
        return true;
    return false;
  }

 private:
  static void Take(const VariantLists& lists, int index, int n, Random& rng, std::string& field) {
    if (index < 0 || lists.lists[static_cast<size_t>(index)].empty()) return;
    field.assign(PickVariant(lists, static_cast<size_t>(index), n, rng));
  }
  int title_, description_, keywords_, footer_;
};

// Texts built ahead of the one the run reports, each compared on a second thread while the
// run writes the ones before it. A few slots, reused in turn, keep memory independent of the
// number of texts. Each slot keeps the generator as it was before its text drew, so a run
// that ends early can put it back to where a run in step would have left it.
class CompareAhead {
 public:
  static constexpr int kDepth = 16;
  struct Slot {
    std::string text;
    std::string compare;  // the text as the check reads it; `spans` are in it
    std::vector<FillSpan> spans;
    Random rngBefore{0};
    TextMatch match;
    std::exception_ptr error;
  };

  CompareAhead(UniquenessCheck& check, int first) : check_(check), filled_(first) {
    worker_ = std::thread([this, first] { Work(first); });
  }
  ~CompareAhead() {
    {
      std::lock_guard lock(mutex_);
      cancel_ = true;
    }
    filledCv_.notify_one();
    worker_.join();
  }
  CompareAhead(const CompareAhead&) = delete;
  CompareAhead& operator=(const CompareAhead&) = delete;

  Slot& SlotOf(int n) { return slots_[static_cast<size_t>(n) % kDepth]; }

  // Texts below `count` are filled and may be compared.
  void Filled(int count) {
    {
      std::lock_guard lock(mutex_);
      filled_ = count;
    }
    filledCv_.notify_one();
  }

  // Text n's slot once it is compared.
  Slot& Compared(int n) {
    std::unique_lock lock(mutex_);
    comparedCv_.wait(lock, [&] { return compared_ > n; });
    return SlotOf(n);
  }

 private:
  void Work(int m) {
    for (;; ++m) {
      {
        std::unique_lock lock(mutex_);
        filledCv_.wait(lock, [&] { return cancel_ || filled_ > m; });
        if (cancel_) return;
      }
      Slot& s = SlotOf(m);
      try {
        s.match = check_.Measure(s.compare, s.spans);
      } catch (...) {
        s.error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        compared_ = m + 1;
      }
      comparedCv_.notify_one();
      if (s.error) return;  // the run ends at that text
    }
  }

  UniquenessCheck& check_;
  std::array<Slot, kDepth> slots_;
  std::mutex mutex_;
  std::condition_variable filledCv_, comparedCv_;
  int filled_;
  int compared_ = 0;
  bool cancel_ = false;
  std::thread worker_;
};

}  // namespace

GenerationResult GenerateTexts(std::string_view templ, const GenerationJob& job, GenerationStats& stats) {
  const GenerateOptions& opt = job.options;
  GenerationObserver none;
  GenerationObserver& obs = job.observer ? *job.observer : none;
  if (opt.UniqueCheck && !job.uniqueness) throw AppError("Проверка уникальности текстов недоступна");

  stats.AcceptedCount = 0;
  stats.MatchPercent = 0;
  obs.SummaryChanged(std::string());

  CompiledTemplate compiled(opt.OneLine ? ToOneLine(templ) : std::string(templ), opt.Delimiter, job.tags);
  VariantLists lists = BuildVariantLists(job.tags, job.programDir);
  const PageFieldSource pageFields(job.tags);
  UniquenessCheck* check = opt.UniqueCheck ? job.uniqueness : nullptr;
  // The check reads every text in Windows-1251, as it always has; the variants are converted
  // once here, the texts' forms filled from them.
  if (check) AddComparisonForms(lists);
  if (check) {
    check->SetTemplate(compiled.Parts());
    check->SetFirst({});
  }

  // Every input is read and checked by now: a bad tag line or an unreadable variants file
  // ends the run before the folder is touched, and the folder is cleared only when the first
  // text is ready, so a run that fails before it leaves the folder as it was. A run of no
  // texts makes no folder.
  std::optional<RunOutput> output;
  std::error_code ec;
  if (lists.TextCount > 0 || (opt.ClearFolder && fs::is_directory(job.outputDir, ec))) {
    output.emplace(job.outputDir, opt.Encoding);
    output->RemoveLeftovers();
    std::vector<fs::path> inputs = job.inputs;
    inputs.insert(inputs.end(), lists.files.begin(), lists.files.end());
    output->RefuseOwnInputs(OutputPlan{.textCount = lists.TextCount,
                                       .html = opt.SaveHtml,
                                       .oneFile = opt.SaveOneFile,
                                       .clear = opt.ClearFolder},
                            inputs);
    if (opt.ClearFolder) output->ClearBeforeFirstWrite();
  }

  GenerationResult result;
  result.textCount = lists.TextCount;
  result.notices = lists.notices;
  obs.TextCountKnown(lists.TextCount);

  const std::string noComparison = captions::NoComparison();
  PageFields fields;
  auto stopRequested = [&] { return job.stop && job.stop->load(std::memory_order_relaxed); };
  // Against every accepted text, the figures are of the accepted texts that were measured.
  const bool againstAll = opt.UniqueCheck && opt.AgainstAll;
  bool measuredAccepted = false;
  // Text n from its uniqueness statistics on: `match` is its comparison when there is one,
  // `compare` the text as the check reads it.
  auto finish = [&](int n, const std::string& text, const std::string& compare, TextMatch match) {
    const int percent = againstAll ? match.highest : match.first;
    if (!opt.UniqueCheck) {
      obs.NoteCleared();
      obs.UniquenessChanged(noComparison);
    } else if (n > 0) {
      stats.MatchPercent = percent;
      if (!againstAll) {
        if (stats.MatchPercent > stats.MaxMatch) stats.MaxMatch = stats.MatchPercent;
        if (stats.MatchPercent < stats.MinMatch || n == 1) stats.MinMatch = stats.MatchPercent;
      } else if (percent <= opt.UniqueLimit) {
        if (percent > stats.MaxMatch || !measuredAccepted) stats.MaxMatch = percent;
        if (percent < stats.MinMatch || !measuredAccepted) stats.MinMatch = percent;
        measuredAccepted = true;
      }
      obs.UniquenessChanged(againstAll && !measuredAccepted
                                ? captions::NoneAcceptedYet()
                                : captions::UniqueStats(stats.MinMatch, stats.MaxMatch, againstAll));
    }

    TextOutcome outcome{.number = n};
    if (opt.UniqueCheck && n > 0) {
      outcome.first = static_cast<int8_t>(match.first);
      if (againstAll) outcome.highest = static_cast<int8_t>(match.highest);
    }
    if (!opt.UniqueCheck || stats.MatchPercent <= opt.UniqueLimit) {
      outcome.written = true;
      ++stats.AcceptedCount;
      if (n == 0) {
        obs.FirstText(text);
        if (check) CheckingText(n, [&] { check->SetFirst(compare); });
      }
      if (opt.SaveHtml) {
        pageFields.Fill(lists, n, job.rng, fields);
        output->WritePage(text, n, fields);
      } else {
        output->WriteText(text, n, opt.SaveOneFile);
      }
    }
    result.generated = n + 1;
    obs.TextDone(outcome);
  };

  // Comparing ahead needs every draw of a text to come before its comparison is known; page
  // fields drawn for written texts only would tie the next text's draws to it.
  const int count = lists.TextCount;
  const bool ahead = check && check->MayRunAhead() && count > 2 && !(opt.SaveHtml && pageFields.Draws(lists));

  std::string text, compare;  // reused: nothing per text outlives its write
  std::vector<FillSpan> spans;
  for (int n = 0; n < (ahead ? 1 : count); ++n) {
    if (stopRequested()) {
      result.stopped = true;
      break;
    }
    obs.TextStarted(n, count);
    text.clear();
    compare.clear();
    spans.clear();
    compiled.Fill(lists, n, job.rng, text, check ? &spans : nullptr, check ? &compare : nullptr);
    finish(n, text, compare,
           check && n > 0 ? CheckingText(n, [&] { return check->Measure(compare, spans); }) : TextMatch{});
  }

  if (ahead && !result.stopped) {
    CompareAhead pipe(*check, 1);
    int filled = 1;
    int reached = 1;  // the first text the run has not begun; its draws and later ones are undone
    auto rewind = [&] {
      if (reached < filled) job.rng = pipe.SlotOf(reached).rngBefore;
    };
    try {
      for (int n = 1; n < count; ++n) {
        // Refilled half a ring at a time, so that the worker wakes once per batch.
        if (filled < count && filled - n <= CompareAhead::kDepth / 2) {
          for (; filled < count && filled < n + CompareAhead::kDepth; ++filled) {
            CompareAhead::Slot& s = pipe.SlotOf(filled);
            s.rngBefore = job.rng;
            s.text.clear();
            s.compare.clear();
            s.spans.clear();
            compiled.Fill(lists, filled, job.rng, s.text, &s.spans, &s.compare);
          }
          pipe.Filled(filled);
        }
        reached = n;
        if (stopRequested()) {
          result.stopped = true;
          break;
        }
        obs.TextStarted(n, count);
        reached = n + 1;
        CompareAhead::Slot& s = pipe.Compared(n);
        if (s.error) CheckingText(n, [&] { std::rethrow_exception(s.error); });
        finish(n, s.text, s.compare, s.match);
      }
    } catch (...) {
      rewind();
      throw;
    }
    rewind();
  }

  if (output) {
    output->Finish();
    for (std::string& notice : output->Notices()) result.notices.push_back(std::move(notice));
  }
  obs.StateChanged(result.stopped ? captions::Stopped(stats.AcceptedCount, result.generated, result.textCount)
                                  : captions::Finished());
  if (opt.UniqueCheck)
    obs.SummaryChanged(captions::Summary(result.stopped ? result.generated : result.textCount, opt.UniqueLimit,
                                         stats.AcceptedCount, againstAll));
  return result;
}
