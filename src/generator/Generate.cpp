/*
 * Turns a template and its tags into a run of texts and sends each accepted one to the writers.
 * GenerateTexts compiles the template once into slots, builds the variant lists once, and then
 * fills the same slots for each text number. With the uniqueness check on, later texts are
 * compared with the first and dropped when they match too much. Progress goes to an observer, and
 * a stop flag can end the run between two texts.
 */
#include "generator/Generate.h"

#include "macros/MacroSyntax.h"
#include "text/CodePage.h"
#include "text/Errors.h"

TagLookup::TagLookup(const TagStore& tags) {
  first_.reserve(tags.Count());
  // emplace does not replace an existing key, so when two tags share a name the earlier line wins.
  for (size_t i = 0; i < tags.Count(); ++i) first_.emplace(TagStore::NameField(tags.Line(i)), static_cast<int>(i));
}

// Only the searched name is lowered here; the stored keys are compared as NameField gave them.
int TagLookup::Find(std::string_view name) const {
  auto it = first_.find(cp1251::Lower(name));
  return it == first_.end() ? -1 : it->second;
}

CompiledTemplate::CompiledTemplate(std::string templ, char delimiter, const TagStore& tags) : text_(std::move(templ)) {
  TagLookup lookup(tags);
  // The keys are views, so the bytes behind them must stay put during the scan. Spelling counts:
  // "H1" and "h1" are two entries, each with its own lookup.
  std::unordered_map<std::string_view, int> seen;  // each distinct name looked up once
  size_t covered = 0;
  ScanMacros(text_, delimiter, [&](const MacroHit& hit) {
    // An empty name is never a macro of its own; a hit inside a name already taken (only
    // possible with a delimiter that does not end names) is left alone too.
    if (hit.name.empty() || hit.pos < covered) return;
    auto [it, fresh] = seen.try_emplace(hit.name, -1);
    if (fresh) it->second = lookup.Find(hit.name);
    // An unknown name gets no slot and does not move covered, so it stays in the output as
    // ordinary text, delimiter included.
    if (it->second < 0) return;
    // The slot covers delimiter and name: "$h1" with the delimiter at 4 gives 4 + 1 + 2 = 7, where
    // the plain text resumes.
    size_t end = hit.pos + 1 + hit.name.size();
    slots_.push_back(Slot{hit.pos, end, static_cast<uint32_t>(it->second), StartsUpper(hit.name)});
    covered = end;
  });
}

// Appends to out without clearing it. Slots must be in ascending order and must not overlap, or
// s.begin - pos would wrap round to a huge length.
void CompiledTemplate::Fill(const VariantLists& lists, int n, Random& rng, std::string& out) const {
  const char* base = text_.data();
  size_t pos = 0;
  for (const Slot& s : slots_) {
    out.append(base + pos, s.begin - pos);
    std::string_view v = PickVariant(lists, s.tag, n, rng);
    size_t at = out.size();
    out.append(v);
    // The capital is set in out, at the place where the variant began, so the shared list stays
    // unchanged. A one-character variant keeps its case, as in CapitaliseVariant.
    if (s.capitalise && v.size() > 1) out[at] = cp1251::Upper(out[at]);
    pos = s.end;
  }
  out.append(base + pos, text_.size() - pos);
}

namespace captions {
std::string Running() { return W("Идет размножение статей.."); }
std::string Finished() { return W("Размножение статей завершено."); }
std::string Stopped(int written, int generated, int textCount) {
  return W("Размножение статей остановлено: сгенерировано вариантов - ") + std::to_string(generated) + W(" из ") +
         std::to_string(textCount) + W(", сохранено - ") + std::to_string(written) + ".";
}
std::string Note() {
  return W("Уникализация определяется только для текстов с кол-вом значимых слов от 10 (чем слов больше, тем точнее)");
}
std::string UniqueStart() { return W("Процент уникализации статьи: -"); }
std::string NoComparison() { return W("Сравнение уникальности текстов не производится."); }
std::string UniqueStats(int minMatch, int maxMatch) {
  return W("Процент уникализации текстов (сравнение с первым вариантом): минимум совпадений - ") +
         std::to_string(minMatch) + W("%, максимум совпадений - ") + std::to_string(maxMatch) + "%";
}
std::string Summary(int textCount, int limit, int accepted) {
  return W("Сгенерировано вариантов - ") + std::to_string(textCount) + W(", прошло проверку на уникальность (не более ") +
         std::to_string(limit) + W("% совпадений с первым вариантом) - ") + std::to_string(accepted);
}
std::string Count(int done, int textCount) { return std::to_string(done) + "/" + std::to_string(textCount); }
}  // namespace captions

// The trailing slash stays in the path, so WriteOutput can add the file name directly.
fs::path OutputFolder(std::string_view programDir) { return fs::path(std::string(programDir)) / "articles/"; }

namespace {

// Fills the HTML page fields of text n: a tag of the field's name gives its variant, without
// capitals; no tag, or a tag with no variant at all, leaves the default.
class PageFieldSource {
 public:
  // The tags are looked up once per run. The indexes fit the variant lists only while both come
  // from the same unchanged store, since BuildVariantLists adds one list per tag line.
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

 private:
  static void Take(const VariantLists& lists, int index, int n, Random& rng, std::string& field) {
    if (index < 0 || lists.lists[static_cast<size_t>(index)].empty()) return;
    field.assign(PickVariant(lists, static_cast<size_t>(index), n, rng));
  }
  int title_, description_, keywords_, footer_;
};

}  // namespace

// A failed write throws out of the loop: files already written stay, and the closing captions are
// not sent.
GenerationResult GenerateTexts(std::string_view templ, const GenerationJob& job, GenerationStats& stats) {
  const TmyConfig& cfg = job.config;
  // A default observer stands in when the job has none, so the calls below need no null test.
  GenerationObserver none;
  GenerationObserver& obs = job.observer ? *job.observer : none;
  // Tested before anything is reset or deleted, so a refused run leaves the old output in place.
  if (cfg.UniqueCheck && !job.uniqueness) throw AppError("Проверка уникальности текстов недоступна");

  stats.AcceptedCount = 0;
  stats.MatchPercent = 0;
  obs.SummaryChanged(std::string());

  CompiledTemplate compiled(cfg.OneLine ? ToOneLine(templ) : std::string(templ), cfg.Delimiter, job.tags);
  if (cfg.ClearFolder) ClearOutputFolder(job.outputDir);
  const VariantLists lists = BuildVariantLists(job.tags, job.programDir);
  const PageFieldSource pageFields(job.tags);
  GenerationResult result;
  result.textCount = lists.TextCount;
  obs.TextCountKnown(lists.TextCount);
  if (cfg.UniqueCheck) job.uniqueness->SetFirst({});

  const std::string noComparison = captions::NoComparison();
  std::string text;  // reused: nothing per text outlives its write
  PageFields fields;
  for (int n = 0; n < lists.TextCount; ++n) {
    // Looked at only between texts, so a stop never cuts a file short. Relaxed order is enough
    // because the flag guards no other data.
    if (job.stop && job.stop->load(std::memory_order_relaxed)) {
      result.stopped = true;
      break;
    }
    obs.TextStarted(n, lists.TextCount);
    text.clear();
    compiled.Fill(lists, n, job.rng, text);

    if (!cfg.UniqueCheck) {
      obs.NoteCleared();
      obs.UniquenessChanged(noComparison);
    } else if (n > 0) {
      stats.MatchPercent = job.uniqueness->Compare(text);
      if (stats.MatchPercent > stats.MaxMatch) stats.MaxMatch = stats.MatchPercent;
      // The first comparison sets the minimum outright, whatever it held before: matches of 40, 25
      // and 60 give 40, 25 and 25.
      if (stats.MatchPercent < stats.MinMatch || n == 1) stats.MinMatch = stats.MatchPercent;
      obs.UniquenessChanged(captions::UniqueStats(stats.MinMatch, stats.MaxMatch));
    }

    // Text 0 is not compared, so its MatchPercent is still the 0 set above and passes a limit of
    // zero or more.
    if (!cfg.UniqueCheck || stats.MatchPercent <= cfg.UniqueLimit) {
      ++stats.AcceptedCount;
      if (n == 0) {
        obs.FirstText(text);
        if (cfg.UniqueCheck) job.uniqueness->SetFirst(text);
      }
      if (cfg.SaveHtml) {
        pageFields.Fill(lists, n, job.rng, fields);
        WriteHtmlPage(job.outputDir, text, n, fields);
      } else {
        WriteTextFile(job.outputDir, text, n, cfg.SaveOneFile);
      }
    }
    // Counts rejected texts too. A stop seen at n = 3 reports 3, the number of texts finished
    // before it.
    result.generated = n + 1;
  }

  obs.StateChanged(result.stopped ? captions::Stopped(stats.AcceptedCount, result.generated, result.textCount)
                                  : captions::Finished());
  if (cfg.UniqueCheck)
    obs.SummaryChanged(captions::Summary(result.stopped ? result.generated : result.textCount, cfg.UniqueLimit,
                                         stats.AcceptedCount));
  return result;
}
