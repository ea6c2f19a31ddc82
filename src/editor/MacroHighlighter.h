#pragma once
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <cstdint>
#include <string>

// Marks the macros of the template, line by line, by the one macro scan: names bold, and
// while a tag's name is chosen, that tag's names red and all others black. The marks live in
// the lines' layouts, not in the document, so they are never saved and never copied, and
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

  // `live` is the Highlight setting: while it is off, lines the user edits keep the marks
  // they had instead of being marked again.
  MacroHighlighter(const uint8_t& live, QObject* parent);

  const Marking& CurrentMarking() const { return marking_; }
  // Takes effect for lines marked from now on; rehighlight() applies it everywhere.
  void SetMarking(Marking marking) { marking_ = std::move(marking); }
  // True when some line was left with its old marks while marking was off.
  bool Stale() const { return stale_; }
  void ClearStale() { stale_ = false; }

 protected:
  void highlightBlock(const QString& text) override;

 private:
  const uint8_t& live_;
  Marking marking_;
  bool stale_ = false;
  std::string bytes_;  // the block's text, one Windows-1251 byte per UTF-16 unit
  QTextCharFormat bold_, red_, black_;
};
