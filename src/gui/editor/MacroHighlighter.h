// SPDX-License-Identifier: MIT
#pragma once
#include <QList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextLayout>
#include <cstdint>
#include <string>

class QTextDocument;

// Marks the macros of the template, line by line, by the one macro scan: names bold, and
// while a tag's name is chosen, that tag's names red and all others black. The marks live in
// the lines' layouts, not in the document, so they are never saved, copied or undone, and
// the document re-marks only the lines an edit touched: typing costs the same in a long
// template as in a short one.
class MacroHighlighter : public QSyntaxHighlighter {
 public:
  struct Marking {
    char delimiter = '\0';
    bool coloured = false;   // false: names keep their colour
    std::string colourName;  // lower-cased; names equal to it are red, others black
    bool operator==(const Marking&) const = default;
  };

  // Stays on `document` for its whole life. `live` is the Highlight setting: while it is
  // off, lines keep the marks they had instead of being marked again.
  MacroHighlighter(const uint8_t& live, QTextDocument* document);

  const Marking& CurrentMarking() const { return marking_; }
  // Takes effect for lines marked from now on; MarkAll applies it everywhere.
  void SetMarking(Marking marking) { marking_ = std::move(marking); }

  // Marks every line now, with one layout update for the whole document. (Re-marking line by
  // line would make the layout redo everything after each line: quadratic in the lines.)
  void MarkAll();
  // True when some line may show marks that do not match its text (it changed while
  // marking was off).
  bool Stale() const { return stale_; }
  // Every line has just been marked by the document's own change notification.
  void ClearStale() { stale_ = false; }

 protected:
  void highlightBlock(const QString& text) override;

 private:
  // The marks of one line, in order.
  void Ranges(const QString& text, QList<QTextLayout::FormatRange>& out);

  const uint8_t& live_;
  Marking marking_;
  bool stale_ = false;
  std::string bytes_;  // the line's text, one Windows-1251 byte per UTF-16 unit
  QList<QTextLayout::FormatRange> ranges_;
  QTextCharFormat bold_, red_, black_;
};
