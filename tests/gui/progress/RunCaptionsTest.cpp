// SPDX-License-Identifier: MIT
// The progress page's words for a run's events, byte for byte.
#include <gtest/gtest.h>

#include "gui/progress/RunCaptions.h"

namespace {

// Options for a run with the uniqueness check on. The fields not named keep their defaults, so a
// default GenerateOptions serves the tests as the run without a check.
GenerateOptions Checked(int limit, bool againstAll) {
  return GenerateOptions{.uniqueCheck = true, .uniqueLimit = limit, .againstAll = againstAll};
}

// Builds a result by hand, without running anything. The count of accepted texts goes into the
// nested stats, the others into the result itself; nothing checks that they agree, so a row must
// pass a plausible set.
GenerationResult Result(int textCount, int generated, int accepted, bool stopped, int repeated = 0) {
  GenerationResult r;
  r.textCount = textCount;
  r.generated = generated;
  r.stopped = stopped;
  r.repeated = repeated;
  r.stats.acceptedCount = accepted;
  return r;
}

}  // namespace

// Calls the wording functions directly with made-up figures, so neither a window nor a run is
// needed and each special case can be reached at will.
TEST(RunCaptions, EachEventIsWordedAsThePageShowsIt) {
  struct Row {
    const char* what;
    QString caption, expected;
  };
  const GenerationStats figures{
      .matchPercent = 40, .minMatch = 10, .maxMatch = 40, .acceptedCount = 4, .measuredAccepted = true};
  // The one accepted text is the first, which is compared with nothing, and measuredAccepted is
  // not set. The caption must then say that none was accepted instead of printing a range.
  const GenerationStats noneYet{.acceptedCount = 1};
  // Number 1 is the second text, the earliest that can have percentages.
  const TextOutcome second{.number = 1, .first = 40, .highest = 40, .written = true};
  // Each row pairs a finished caption with its expected words. Where the numbers differ, they show
  // which one is used: a run stopped at 2 of 5 has to report 2 as generated, not 5, and a limit of
  // -1 is printed as it is.
  const Row rows[] = {
      {"no check", captions::AfterText(GenerateOptions{}, TextOutcome{.number = 2}, {}),
       QStringLiteral("Сравнение уникальности текстов не производится.")},
      {"against the first", captions::AfterText(Checked(50, false), second, figures),
       QStringLiteral("Процент уникализации текстов (сравнение с первым вариантом): минимум совпадений - 10%, "
                      "максимум совпадений - 40%")},
      {"against all", captions::AfterText(Checked(50, true), second, figures),
       QStringLiteral("Процент уникализации текстов (сравнение со всеми принятыми): минимум совпадений - 10%, "
                      "максимум совпадений - 40%")},
      {"against all, none accepted yet", captions::AfterText(Checked(50, true), second, noneYet),
       QStringLiteral(
           "Процент уникализации текстов (сравнение со всеми принятыми): после первого текста ни один не принят")},
      {"finished", captions::State(Result(3, 3, 3, false)), QStringLiteral("Размножение статей завершено.")},
      {"stopped", captions::State(Result(5, 2, 2, true)),
       QStringLiteral("Размножение статей остановлено: сгенерировано вариантов - 2 из 5, сохранено - 2.")},
      {"finished with repeats", captions::State(Result(6, 6, 4, false, 2)),
       QStringLiteral("Размножение статей завершено. Не записано повторов: 2 (новый текст не нашёлся и за 100 "
                      "попыток).")},
      {"summary, empty store", captions::SummaryOf(Checked(50, false), Result(0, 0, 0, false)),
       QStringLiteral("Сгенерировано вариантов - 0, прошло проверку на уникальность (не более 50% совпадений с "
                      "первым вариантом) - 0")},
      {"summary, negative limit", captions::SummaryOf(Checked(-1, false), Result(3, 3, 0, false)),
       QStringLiteral("Сгенерировано вариантов - 3, прошло проверку на уникальность (не более -1% совпадений с "
                      "первым вариантом) - 0")},
      {"summary after a stop counts the texts made", captions::SummaryOf(Checked(50, false), Result(5, 2, 2, true)),
       QStringLiteral("Сгенерировано вариантов - 2, прошло проверку на уникальность (не более 50% совпадений с "
                      "первым вариантом) - 2")},
      {"summary against all", captions::SummaryOf(Checked(40, true), Result(2, 2, 2, false)),
       QStringLiteral("Сгенерировано вариантов - 2, прошло проверку на уникальность (не более 40% совпадений со "
                      "всеми принятыми) - 2")},
      {"count", captions::Count(3, 10), QStringLiteral("3/10")},
  };
  // EXPECT lets the loop go on after a mismatch, so one pass reports all the rows that differ,
  // each by its label.
  for (const Row& r : rows) EXPECT_EQ(r.caption, r.expected) << r.what;
  // The first text of a checked run leaves sUnik as it is; without the check there is no summary.
  EXPECT_TRUE(captions::AfterText(Checked(50, false), TextOutcome{.number = 0, .written = true}, {}).isNull());
  // isNull is stricter than isEmpty: a null string means there is nothing to show, whereas an
  // empty but non-null one would fail here.
  EXPECT_TRUE(captions::SummaryOf(GenerateOptions{}, Result(3, 3, 3, false)).isNull());
}
