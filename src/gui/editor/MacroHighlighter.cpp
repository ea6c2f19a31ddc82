// SPDX-License-Identifier: MIT
#include "gui/editor/MacroHighlighter.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>

#include "core/macros/MacroSyntax.h"
#include "core/text/CodePage.h"
#include "gui/common/EditorText.h"

namespace {

bool EqualLowered(std::string_view name, std::string_view lowered) {
  if (name.size() != lowered.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (cp1251::Lower(name[i]) != lowered[i]) return false;
  return true;
}
}  // namespace

MacroHighlighter::MacroHighlighter(const uint8_t& live, QTextDocument* document)
    : QSyntaxHighlighter(document), live_(live) {
  bold_.setFontWeight(QFont::Bold);
  red_ = bold_;
  red_.setForeground(QColor(255, 0, 0));
  black_ = bold_;
  black_.setForeground(QColor(0, 0, 0));
}

void MacroHighlighter::Ranges(const QString& text, QList<QTextLayout::FormatRange>& out) {
  out.clear();
  editor_text::BlockBytes(text, bytes_);
  // A name cannot run past the end of its line (CR and LF end names), so scanning line by
  // line finds exactly the macros a scan of the whole text finds.
  ScanMacros(bytes_, marking_.delimiter, [&](const MacroHit& hit) {
    if (hit.name.empty()) return;
    const QTextCharFormat* format = &bold_;
    if (marking_.coloured) format = EqualLowered(hit.name, marking_.colourName) ? &red_ : &black_;
    // The name only, never the delimiter.
    out.append(QTextLayout::FormatRange{static_cast<int>(hit.pos + 1), static_cast<int>(hit.name.size()), *format});
  });
}

void MacroHighlighter::highlightBlock(const QString& text) {
  if (!live_) {
    // Marking is off: the line keeps what it showed.
    stale_ = true;
    for (const QTextLayout::FormatRange& r : currentBlock().layout()->formats()) setFormat(r.start, r.length, r.format);
    return;
  }
  Ranges(text, ranges_);
  for (const QTextLayout::FormatRange& r : ranges_) setFormat(r.start, r.length, r.format);
}

void MacroHighlighter::MarkAll() {
  QTextDocument* doc = document();
  int from = -1, to = -1;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    Ranges(b.text(), ranges_);
    QTextLayout* layout = b.layout();
    if (layout->formats() == ranges_) continue;
    layout->setFormats(ranges_);
    if (from < 0) from = b.position();
    to = b.position() + b.length();
  }
  stale_ = false;
  if (from < 0) return;
  // One layout update for every line whose marks changed; the editor's layout redoes a line
  // only when it is shown.
  doc->markContentsDirty(from, to - from);
}
