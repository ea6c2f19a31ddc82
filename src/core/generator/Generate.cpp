// SPDX-License-Identifier: MIT
#include "core/generator/Generate.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

#include "core/generator/PossibleTexts.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/Unicode.h"

CompiledTemplate::CompiledTemplate(std::string templ, char delimiter, const TagStore& tags) : text_(std::move(templ)) {
  ForEachTaggedMacro(text_, delimiter, TagLookup(tags), [&](const MacroHit& hit, int tag) {
    slots_.push_back(Slot{hit.pos, hit.pos + 1 + hit.name.size(), static_cast<uint32_t>(tag), StartsUpper(hit.name)});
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
                            std::vector<FillSpan>* spans, std::string* compare,
                            std::vector<FillSpan>* textSpans) const {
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
    if (textSpans) textSpans->push_back(FillSpan{at, out.size()});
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
    bool repeated = false;  // every draw repeated an earlier text: not measured, not written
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
        if (!s.repeated) s.match = check_.Measure(s.compare, s.spans);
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

// The texts a run makes after the first ones, kept as hashes (8 bytes a text, whatever its
// length) so that a text equal to one made before is drawn again. Two different texts with
// the same hash would cost one needless draw, nothing more.
class RepeatGuard {
 public:
  explicit RepeatGuard(bool on) : on_(on) {}
  bool On() const { return on_; }
  // True when the text is new, and then remembers it.
  bool Fresh(std::string_view text) { return !on_ || seen_.insert(std::hash<std::string_view>{}(text)).second; }

 private:
  bool on_;
  std::unordered_set<size_t> seen_;
};

// Whether the calling thread may run on more than one processor: on one, a second thread would
// only take turns with the run, and handing each text over costs more than it saves.
bool SeveralCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return true;
  return CPU_COUNT(&set) > 1;
}

// The longest list's length, or the texts asked for up to the count of possible texts.
int CountToWrite(const RunRequest& request, const ListShape& shape) {
  const GenerateOptions& opt = request.options;
  if (opt.texts <= 0 || shape.textCount == 0) return shape.textCount;
  return TextsToWrite(
      opt,
      CountPossibleTexts(opt.oneLine ? ToOneLine(request.templ) : request.templ, opt.delimiter, request.tags, shape),
      shape.textCount);
}

}  // namespace

std::unique_ptr<UniquenessCheck> MakeUniquenessCheck(const GenerateOptions& options) {
  if (!options.uniqueCheck) return nullptr;
  if (options.againstAll) return MakeAgainstAllCheck(options.lemmatize, options.uniqueLimit);
  return MakeShingleCheck(options.lemmatize, options.uniqueLimit);
}

int TextsToWrite(const GenerateOptions& options, const PossibleTexts& possible, int longestList) {
  if (options.texts <= 0 || longestList == 0) return longestList;
  if (possible.exact && possible.value < static_cast<uint64_t>(options.texts)) return static_cast<int>(possible.value);
  return options.texts;
}

int TextsToWrite(const RunRequest& request) { return CountToWrite(request, ShapeOf(request.tags, request.programDir)); }

namespace {

// The run, or with `sample` its preview: texts 0 to sample->n made as the run makes them,
// nothing written, text n and its variants' places kept.
GenerationResult Run(RunRequest& request, const RunControl& control, SampleText* sample) {
  const GenerateOptions& opt = request.options;
  RunObserver none;
  RunObserver& obs = control.observer ? *control.observer : none;
  std::unique_ptr<UniquenessCheck> own;
  UniquenessCheck* check = nullptr;
  if (opt.uniqueCheck) {
    if (!control.check) own = MakeUniquenessCheck(opt);
    check = control.check ? control.check : own.get();
  }

  GenerationResult result;
  GenerationStats& stats = result.stats;
  Random& rng = request.rng;

  CompiledTemplate compiled(opt.oneLine ? ToOneLine(request.templ) : request.templ, opt.delimiter, request.tags);
  VariantLists lists = BuildVariantLists(request.tags, request.programDir);
  const PageFieldSource pageFields(request.tags);
  const int toWrite = CountToWrite(request, ShapeOf(lists));
  if (sample) sample->count = toWrite;
  const int count = sample ? std::min(toWrite, sample->n + 1) : toWrite;
  // The check reads every text in Windows-1251, as it always has, and a Windows-1251 run writes
  // that form; the variants are converted once here, the texts' forms filled from them.
  const bool writesForms = !sample && opt.encoding == TextEncoding::Cp1251;
  if (check || writesForms) AddComparisonForms(lists);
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
  if (!sample && (count > 0 || (opt.clearFolder && fs::is_directory(request.outputDir, ec)))) {
    output.emplace(request.outputDir, opt.encoding);
    output->RemoveLeftovers();
    std::vector<fs::path> inputs = request.inputs;
    inputs.insert(inputs.end(), lists.files.begin(), lists.files.end());
    output->RefuseOwnInputs(OutputPlan{.textCount = count, .format = opt.format, .clear = opt.clearFolder}, inputs);
    if (opt.clearFolder) output->ClearBeforeFirstWrite();
  }

  result.textCount = count;
  result.notices = lists.notices;
  obs.RunStarted(count);

  PageFields fields;
  auto stopRequested = [&] { return control.stop && control.stop->load(std::memory_order_relaxed); };
  const bool againstAll = check && opt.againstAll;
  // Text n from its uniqueness statistics on: `match` is its comparison when there is one,
  // `compare` the text as the check reads it.
  auto finish = [&](int n, const std::string& text, const std::string& compare, TextMatch match, bool repeated) {
    TextOutcome outcome{.number = n};
    bool accepted = !repeated;
    if (repeated) {
      ++result.repeated;
    } else if (check && n == 0) {
      accepted = check->AcceptsFirst();
    } else if (check) {
      accepted = match.accepted;
      const int percent = againstAll ? match.highest : match.first;
      stats.matchPercent = percent;
      if (!againstAll) {
        if (percent > stats.maxMatch) stats.maxMatch = percent;
        if (percent < stats.minMatch || n == 1) stats.minMatch = percent;
      } else if (accepted) {
        if (percent > stats.maxMatch || !stats.measuredAccepted) stats.maxMatch = percent;
        if (percent < stats.minMatch || !stats.measuredAccepted) stats.minMatch = percent;
        stats.measuredAccepted = true;
      }
      outcome.first = static_cast<int8_t>(match.first);
      if (againstAll) outcome.highest = static_cast<int8_t>(match.highest);
    }
    if (accepted) {
      outcome.written = true;
      ++stats.acceptedCount;
      if (n == 0 && check) CheckingText(n, [&] { check->SetFirst(compare); });
      if (opt.format == OutputFormat::Html) pageFields.Fill(lists, n, rng, fields);
      if (output) output->Write(opt.format, n, text, fields, writesForms ? &compare : nullptr);
    }
    result.generated = n + 1;
    obs.TextDone(outcome, stats, text);
  };

  // Text n into `text`, drawn again while it repeats a text made before, up to kRepeatDraws times.
  // False when every draw repeated one.
  RepeatGuard repeats(opt.noRepeats && opt.texts > 0);
  auto build = [&](int n, std::string& text, std::string& compare, std::vector<FillSpan>& spans, bool checked) {
    const bool sampled = sample && n == sample->n;
    std::vector<FillSpan> shown;  // where the sample's variants went in its own text
    for (int draw = 0;; ++draw) {
      text.clear();
      compare.clear();
      spans.clear();
      shown.clear();
      compiled.Fill(lists, n, rng, text, checked ? &spans : nullptr, checked || writesForms ? &compare : nullptr,
                    sampled ? &shown : nullptr);
      const bool fresh = repeats.Fresh(text);
      if (sampled && (fresh || draw + 1 == kRepeatDraws)) {
        sample->text = text;
        sample->spans = std::move(shown);
      }
      if (fresh) return true;
      if (draw + 1 == kRepeatDraws) return false;
    }
  };

  // Comparing ahead needs every draw of a text to come before its comparison is known; page
  // fields drawn for written texts only would tie the next text's draws to it.
  const bool ahead = check && check->MayRunAhead() && count > 2 &&
                     !(opt.format == OutputFormat::Html && pageFields.Draws(lists)) && SeveralCpus();

  std::string text, compare;  // reused: nothing per text outlives its write
  std::vector<FillSpan> spans;
  for (int n = 0; n < (ahead ? 1 : count); ++n) {
    if (stopRequested()) {
      result.stopped = true;
      break;
    }
    obs.TextStarted(n, count);
    const bool fresh = build(n, text, compare, spans, check != nullptr);
    finish(n, text, compare,
           check && n > 0 && fresh ? CheckingText(n, [&] { return check->Measure(compare, spans); }) : TextMatch{},
           !fresh);
  }

  if (ahead && !result.stopped) {
    CompareAhead pipe(*check, 1);
    int filled = 1;
    int reached = 1;  // the first text the run has not begun; its draws and later ones are undone
    auto rewind = [&] {
      if (reached < filled) rng = pipe.SlotOf(reached).rngBefore;
    };
    try {
      for (int n = 1; n < count; ++n) {
        // Refilled half a ring at a time, so that the worker wakes once per batch.
        if (filled < count && filled - n <= CompareAhead::kDepth / 2) {
          for (; filled < count && filled < n + CompareAhead::kDepth; ++filled) {
            CompareAhead::Slot& s = pipe.SlotOf(filled);
            s.rngBefore = rng;
            s.repeated = !build(filled, s.text, s.compare, s.spans, true);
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
        finish(n, s.text, s.compare, s.match, s.repeated);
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
  obs.RunFinished(result);
  return result;
}

}  // namespace

GenerationResult RunTexts(RunRequest& request, const RunControl& control) { return Run(request, control, nullptr); }

SampleText PreviewText(RunRequest request, int n) {
  SampleText sample;
  sample.n = std::max(n, 0);
  Run(request, {}, &sample);
  return sample;
}
