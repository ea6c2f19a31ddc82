// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>

#include "core/similarity/HtmlTemplate.h"
#include "core/similarity/HtmlToText.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "support/Words.h"

namespace {

struct Row {
  const char* name;
  const char* html;      // UTF-8 here, Windows-1251 when given to HtmlToText
  const char* expected;  // UTF-8
};

class HtmlToTextRows : public ::testing::TestWithParam<Row> {};

TEST_P(HtmlToTextRows, GivesTheDisplayedText) {
  const Row& r = GetParam();
  EXPECT_EQ(Shown(HtmlToText(W(r.html))), Shown(W(r.expected))) << r.html;
}

const Row kRows[] = {
    // plain text: words in order, single spaces, source line breaks are white space
    {"PlainText", "  Дом  стоит\tна\r\nхолме\nи\rв лесу  ", "Дом стоит на холме и в лесу"},
    {"PlainTextAmpersandAndAngle", "a & b < c > d", "a & b < c > d"},
    // blocks and breaks
    {"Paragraphs", "<p>Первый</p><p>Второй</p>", "Первый\r\nВторой"},
    {"HeadingThenParagraph", "<h1>Заголовок</h1><p>Текст</p>", "Заголовок\r\nТекст"},
    {"NestedBlocksBreakOnce", "<div><div><p>a</p></div></div><section><p>b</p></section>", "a\r\nb"},
    {"SpacesAroundBlocksGo", "<p>  a  </p>\n  <p>\n b \n</p>", "a\r\nb"},
    {"TextBesideBlock", "a<div>b</div>c", "a\r\nb\r\nc"},
    {"ListItems", "<ul><li>один<li>два</ul><ol><li>три</li></ol>", "один\r\nдва\r\nтри"},
    {"Br", "a<br>b", "a\r\nb"},
    {"EachBrIsABreak", "a<br><br>b", "a\r\n\r\nb"},
    {"BrEndingABlock", "<p>a<br></p><p>b</p>", "a\r\nb"},
    {"BrAfterABlock", "<p>a</p><br>b", "a\r\n\r\nb"},
    {"NoBreakAtStartOrEnd", "<br><p>a</p><br><br>", "a"},
    {"SpaceAfterBrDropped", "a <br> b", "a\r\nb"},
    // inline elements add nothing
    {"InlineJoins", "foo<b>bar</b>", "foobar"},
    {"InlineKeepsSpaces", "a <i> b </i> c<span>d</span> <a href='x'>e</a>", "a b cd e"},
    {"ImageAddsNothing", "до<img src='x.png' alt='картинка'>после", "допосле"},
    // not rendered
    {"HeadAndTitle", "<html><head><title>Заглавие</title><meta charset='x'></head><body>тело</body></html>", "тело"},
    {"ScriptStyleNoscriptTemplate",
     "a<script>var x = 1;</script>b<style>p{}</style>c<noscript>d</noscript>e<template>f</template>g", "abceg"},
    {"Comments", "a<!-- скрыто -->b<!---->c", "abc"},
    {"HiddenAttribute", "<p>a</p><p hidden>скрыто</p><p>b</p>до<span hidden=''>скрыто</span>после<br hidden>!",
     "a\r\nb\r\nдопосле!"},
    {"HiddenUntilFound", "a<div HIDDEN=until-found>скрыто</div>b", "ab"},
    {"HiddenCell", "<table><tr><td hidden>a</td><td>b</td><td hidden>c</td><td>d</td></tr></table>", "b\td"},
    {"DialogClosed", "a<dialog>скрыто</dialog>b<DIALOG id=x>скрыто</DIALOG>c", "abc"},
    {"DialogOpen", "a<dialog open>видно</dialog>b", "a\r\nвидно\r\nb"},
    {"VideoAndAudioFallback",
     "a<video src='x.mp4'>Ваш браузер не поддерживает видео</video>b<audio controls><p>нет звука</p></audio>c", "abc"},
    {"HiddenInSvgIsNoHtmlAttribute", "<svg><text hidden>видно</text></svg>", "видно"},
    // a text area is a box in the line: its words stand apart from those beside it
    {"TextareaInTheLine", "слово<textarea>текст</textarea>дальше", "слово текст дальше"},
    {"TextareaBetweenSpaces", "<p>a <textarea>b</textarea> c</p>", "a b c"},
    {"TextareaKeepsItsLines", "<p>a<textarea>x\ny</textarea>b</p>", "a x\r\ny b"},
    {"TextareaEmpty", "a<textarea></textarea>b", "a b"},
    {"TextareaAtLineEdges", "<p><textarea>x</textarea></p>", "x"},
    {"UnclosedComment", "a<!-- b", "a"},
    // references
    {"NamedEntities", "&lt;p&gt; &amp; &quot;x&quot; &laquo;ёж&raquo;&mdash;&copy;", "<p> & \"x\" «ёж»—©"},
    {"NumericReferences", "&#1071;&#x44f;&#8470;&#8364;", "Яя№€"},
    {"NbspIsNotCollapsed", "a&nbsp;&nbsp;b", "a\u00A0\u00A0b"},
    {"EntityWithoutSemicolon", "AT&T &copy 2000", "AT&T © 2000"},
    // characters without a Windows-1251 form
    {"UnmappableCharacters", "&#x4E2D;&#128512;&#x04D5;&alpha;", "????"},
    // preformatted text keeps its white space
    {"Pre", "<pre>  a\n   b  c</pre>d", "  a\r\n   b  c\r\nd"},
    {"PreFirstNewlineIsMarkup", "<pre>\nx</pre>", "x"},
    {"PreEmptyLines", "<pre>a\n\nb</pre>", "a\r\n\r\nb"},
    {"PreInlineChild", "<pre>a  <b>b  c</b></pre>", "a  b  c"},
    // tables
    {"TableCellsTabRowsBreak", "<table><tr><td>a</td><td> b </td></tr><tr><th>c</th><td>d</td></tr></table>",
     "a\tb\r\nc\td"},
    {"TableEmptyCells", "<table><tr><td></td><td>b</td><td></td><td>d</td></tr></table>", "\tb\t\td"},
    {"TableImpliedTags", "<table><tr><td>1<td>2<tr><td>3<td>4</table>после", "1\t2\r\n3\t4\r\nпосле"},
    {"BlocksInsideCells", "<table><tr><td><p>a</p><p>b</p></td><td>c</td></tr></table>", "a\r\nb\tc"},
    // nothing displayed
    {"Empty", "", ""},
    {"OnlyWhiteSpace", " \r\n\t ", ""},
    {"OnlyMarkup", "<html><head><title>t</title></head><body><p> </p><br></body></html>", ""},
    {"FramesetHasNoBody", "<frameset><frame src='a.html'></frameset>", ""},
    // what a browser keeps whole stays whole, whatever the markup's faults
    {"UnclosedTags", "<p>a<b>b<p>c", "ab\r\nc"},
    {"TextAfterBodyEnd", "<body>a</body></html>b", "ab"},
};

INSTANTIATE_TEST_SUITE_P(Html, HtmlToTextRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlToText, EveryPrintableWindows1251CharacterSurvives) {
  // Every byte but the markup characters and the controls, as text: each comes back as itself.
  std::string in;
  for (int b = 0x21; b < 0x100; ++b)
    if (b != '<' && b != '&' && b != 0x7F && b != 0x98) in += static_cast<char>(b);
  EXPECT_EQ(HtmlToText(in), in);
}

TEST(HtmlToText, ControlCharactersBecomeQuestionMarks) {
  // The parser replaces them; 0x98, which Windows-1251 leaves undefined, is one of them.
  EXPECT_EQ(HtmlToText("a\x01"
                       "b\x7F"
                       "c\x98"
                       "d"),
            "a?b?c?d");
}

TEST(HtmlToText, DeepNestingIsWalkedWithoutRecursion) {
  // Deep enough that walking the tree on the call stack would overflow it.
  const int depth = 300000;
  std::string html;
  html.reserve(depth * 6 + 10);
  for (int i = 0; i < depth; ++i) html += "<span>";
  html += "x";
  EXPECT_EQ(HtmlToText(html), "x");
}

std::string Repeated(std::string_view piece, int times) {
  std::string s;
  s.reserve(piece.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

struct Markup {
  const char* name;
  std::function<std::string()> make;
};

// Markup whose tree grows faster than the text: each paragraph reopens every formatting
// element left open before it. With 8,000 differing ones (262 KB) the parser alone took
// 9.5 GB.
const Markup kOvergrown[] = {
    {"DifferingUnclosedFormatting",
     [] {
       std::string s;
       for (int i = 0; i < 8000; ++i) s += "<p><b id=" + std::to_string(i) + W(">слово текст</p>");
       return s;
     }},
    {"EveryFormattingKindThriceThenParagraphs",  // 80 KB, 1.4 KB of tree for each byte
     [] {
       std::string s = "<p>";
       for (const char* tag :
            {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"})
         s += Repeated(std::string("<") + tag + ">", 3);
       return s + Repeated("<p>x", 20000);
     }},
};

TEST(HtmlToText, MarkupThatOutgrowsTheParsersBudgetIsRefused) {
  for (const Markup& m : kOvergrown) {
    SCOPED_TRACE(m.name);
    const std::string html = m.make();
    try {
      HtmlToText(html);
      ADD_FAILURE() << "read";
    } catch (const TextError& e) {
      const std::string unnamed = e.what();
      EXPECT_EQ(unnamed.rfind("Текст: разметка слишком сложна", 0), 0u) << unnamed;
      EXPECT_EQ(e.Named("«a.html»").what(), "Текст «a.html»" + unnamed.substr(unnamed.find(':')));
    }
    // The template reading of the uniqueness check parses it too.
    const std::string_view parts[] = {std::string_view(html).substr(0, html.size() / 2),
                                      std::string_view(html).substr(html.size() / 2)};
    EXPECT_THROW(HtmlTemplate{parts}, TextError);
  }
}

// The densest markup whose tree grows with the text, some 70 to 90 bytes of tree for a byte
// of a text of one-letter tags, is read, past the budget's fixed part.
const Markup kDenseButLinear[] = {
    {"Paragraphs", [] { return Repeated("<p>", 100000); }},
    {"Links", [] { return Repeated("<a>x", 100000); }},
};

TEST(HtmlToText, DenseMarkupThatGrowsWithTheTextIsRead) {
  for (const Markup& m : kDenseButLinear) {
    SCOPED_TRACE(m.name);
    EXPECT_NO_THROW(HtmlToText(m.make()));
  }
}

TEST(HtmlToText, WritesIntoAReusedBuffer) {
  std::string out = "old content";
  HtmlToText("<p>a</p>", out);
  EXPECT_EQ(out, "a");
  HtmlToText("", out);
  EXPECT_EQ(out, "");
}

}  // namespace
