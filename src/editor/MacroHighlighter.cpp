#include "editor/MacroHighlighter.h"

#include <QFont>
#include <QTextBlock>
#include <QTextLayout>

#include "editor/EditorText.h"
#include "macros/MacroSyntax.h"
#include "text/CodePage.h"

namespace {
bool EqualLowered(std::string_view name, std::string_view lowered) {
  if (name.size() != lowered.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (cp1251::Lower(name[i]) != lowered[i]) return false;
  return true;
}
}  // namespace

MacroHighlighter::MacroHighlighter(const uint8_t& live, QObject* parent) : QSyntaxHighlighter(parent), live_(live) {
  bold_.setFontWeight(QFont::Bold);
  red_ = bold_;
  red_.setForeground(QColor(255, 0, 0));
  black_ = bold_;
  black_.setForeground(QColor(0, 0, 0));
}

void MacroHighlighter::highlightBlock(const QString& text) {
  if (!live_) {
    // Marking is off: the line keeps what it showed (the marks no longer follow its text).
    stale_ = true;
    for (const QTextLayout::FormatRange& r : currentBlock().layout()->formats()) setFormat(r.start, r.length, r.format);
    return;
  }
  editor_text::BlockBytes(text, bytes_);
  // A name cannot run past the end of its line (CR and LF end names), so scanning line by
  // line finds exactly the macros a scan of the whole text finds.
  ScanMacros(bytes_, marking_.delimiter, [&](const MacroHit& hit) {
    if (hit.name.empty()) return;
    const QTextCharFormat* format = &bold_;
    if (marking_.coloured) format = EqualLowered(hit.name, marking_.colourName) ? &red_ : &black_;
    setFormat(static_cast<int>(hit.pos + 1), static_cast<int>(hit.name.size()), *format);  // never the delimiter
  });
}
