// SPDX-License-Identifier: MIT
#include "gui/progress/RunCaptions.h"

namespace captions {

// Words the state of a generation run, in Russian, for the progress page. The functions share no
// state: the simple ones return a fixed sentence or put numbers into one, while AfterText, State
// and SummaryOf choose among them from the run's options and results. A null string means there is
// nothing to say; the page's relay tests for it and leaves the label as it was.
QString Running() { return QStringLiteral("Идет размножение статей.."); }
QString Finished() { return QStringLiteral("Размножение статей завершено."); }
QString Stopped(int written, int generated, int textCount) {
  // The sentence names the numbers in another order than the parameters: Stopped(7, 10, 50) tells
  // of 10 out of 50 generated and 7 saved.
  return QStringLiteral("Размножение статей остановлено: сгенерировано вариантов - %1 из %2, сохранено - %3.")
      .arg(generated)
      .arg(textCount)
      .arg(written);
}
QString Repeated(int repeated) {
  if (repeated <= 0) return QString();
  // Begins with a space because State appends it straight to a finished sentence; the null string
  // above appends nothing.
  return QStringLiteral(" Не записано повторов: %1 (новый текст не нашёлся и за %2 попыток).")
      .arg(repeated)
      .arg(kRepeatDraws);
}
QString Note() {
  return QStringLiteral(
      "Уникализация определяется только для текстов с кол-вом значимых слов от 10 (чем слов больше, тем точнее)");
}
QString UniqueStart() { return QStringLiteral("Процент уникализации статьи: -"); }
QString NoComparison() { return QStringLiteral("Сравнение уникальности текстов не производится."); }
QString UniqueStats(int minMatch, int maxMatch, bool againstAll) {
  return (againstAll
              ? QStringLiteral("Процент уникализации текстов (сравнение со всеми принятыми): минимум совпадений - ")
              : QStringLiteral("Процент уникализации текстов (сравнение с первым вариантом): минимум совпадений - ")) +
         QString::number(minMatch) + QStringLiteral("%, максимум совпадений - ") + QString::number(maxMatch) +
         QStringLiteral("%");
}
QString NoneAcceptedYet() {
  return QStringLiteral(
      "Процент уникализации текстов (сравнение со всеми принятыми): после первого текста ни один не принят");
}
QString Summary(int textCount, int limit, int accepted, bool againstAll) {
  return QStringLiteral("Сгенерировано вариантов - ") + QString::number(textCount) +
         QStringLiteral(", прошло проверку на уникальность (не более ") + QString::number(limit) +
         (againstAll ? QStringLiteral("% совпадений со всеми принятыми) - ")
                     : QStringLiteral("% совпадений с первым вариантом) - ")) +
         QString::number(accepted);
}
QString Count(int done, int textCount) {
  return QString::number(done) + QStringLiteral("/") + QString::number(textCount);
}

QString AfterText(const GenerateOptions& options, const TextOutcome& outcome, const GenerationStats& stats) {
  if (!options.uniqueCheck) return NoComparison();
  // The first text has nothing to be compared with, and a negative match marks a text that was not
  // compared, so the label keeps its earlier wording.
  if (outcome.number == 0 || outcome.first < 0) return QString();
  const bool againstAll = options.againstAll;
  // Against all accepted texts, the minimum and maximum are quoted only once such a comparison has
  // been measured.
  return againstAll && !stats.measuredAccepted ? NoneAcceptedYet()
                                               : UniqueStats(stats.minMatch, stats.maxMatch, againstAll);
}

QString State(const GenerationResult& r) {
  // The note on repeats follows either ending, stopped or finished.
  return (r.stopped ? Stopped(r.stats.acceptedCount, r.generated, r.textCount) : Finished()) + Repeated(r.repeated);
}

QString SummaryOf(const GenerateOptions& options, const GenerationResult& r) {
  if (!options.uniqueCheck) return QString();
  // A stopped run is summed up by what it generated: halted after 12 of 50 texts, it reports 12.
  return Summary(r.stopped ? r.generated : r.textCount, options.uniqueLimit, r.stats.acceptedCount, options.againstAll);
}

}  // namespace captions
