// SPDX-License-Identifier: MIT
// Reading the texts of a template from its one parse must give exactly what the parser gives
// for each text, or decline. Checked on awkward rows and on thousands of generated templates
// and fills; the plain-text shortcut of HtmlToText is checked against the parser too.

#include <gtest/gtest.h>

#include <memory>

#include <random>
#include <string>
#include <vector>

#include "core/similarity/HtmlTemplate.h"
#include "core/similarity/HtmlToText.h"
#include "core/similarity/ShingleSet.h"
#include "core/text/CodePage.h"
#include "support/Words.h"

namespace {

// Cuts a template written with '$' for each hole into its parts.
std::vector<std::string> PartsOf(const std::string& templ) {
  // Starts with one part, so n holes always give n + 1 parts. Adjacent holes leave an empty part
  // between them: "<p>$$ $</p>" becomes "<p>", "", " " and "</p>". A template here cannot contain
  // a literal '$'.
  std::vector<std::string> parts(1);
  for (char c : templ) {
    if (c == '$') parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

// The views point into the strings of v, which must outlive them and stay unmodified.
std::vector<std::string_view> Views(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

std::string Joined(const std::vector<std::string>& parts, const std::vector<std::string>& fills) {
  std::string text = parts[0];
  // Needs one more part than there are fills; a longer list of fills would index past the last
  // part.
  for (size_t i = 0; i < fills.size(); ++i) text += fills[i] + parts[i + 1];
  return text;
}

// Whether the template read the text, and whether it agreed with the parser when it did.
struct Outcome {
  bool read = false;
  // Stays true when the template declines, so it says something only together with read.
  bool agrees = true;
  std::string got, expected;
};

Outcome Check(const HtmlTemplate& t, const std::vector<std::string>& parts, const std::vector<std::string>& fills) {
  Outcome o;
  std::vector<std::string_view> f(fills.begin(), fills.end());
  o.read = t.Displayed(f, o.got);
  if (o.read) {
    // Calls the parser directly because HtmlToText has a shortcut for plain text, which is itself
    // under test further down. The expected text is filled only when the template accepted the
    // fills.
    ParseHtmlToText(Joined(parts, fills), o.expected);
    o.agrees = o.got == o.expected;
  }
  return o;
}

struct Row {
  const char* name;
  const char* templ;               // UTF-8, '$' for each hole
  std::vector<const char*> fills;  // UTF-8
  bool read;                       // whether the template can give this text without the parser
};

// Makes GoogleTest print the row's name instead of the bytes of the struct.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class HtmlTemplateRows : public ::testing::TestWithParam<Row> {};

TEST_P(HtmlTemplateRows, ReadsExactlyOrDeclines) {
  const Row& r = GetParam();
  std::vector<std::string> parts = PartsOf(W(r.templ));
  std::vector<std::string> fills;
  for (const char* f : r.fills) fills.push_back(W(f));
  // Joined relies on this count, so a mistyped row stops here instead of reading past the parts.
  ASSERT_EQ(fills.size() + 1, parts.size());
  HtmlTemplate t(Views(parts));
  Outcome o = Check(t, parts, fills);
  EXPECT_EQ(o.read, r.read) << r.templ;
  // For a declined row the expected text is still empty, so this also demands that Displayed
  // leaves nothing in its output when it returns false.
  EXPECT_EQ(Shown(o.got), Shown(o.expected)) << r.templ;
}

// clang-format off
const Row kRows[] = {
    // text in blocks and around breaks
    {"Paragraphs", "<p>$</p><p>$</p>", {"один", "два слова"}, true},
    {"BrBetween", "$<br>$", {"верх", "низ"}, true},
    {"HeadingThenText", "<h1>$</h1>текст", {"Заголовок", }, true},
    {"InsideAWord", "пред$суффикс", {"корень"}, true},
    {"AdjacentHoles", "<p>$$ $</p>", {"а", "б", "в"}, true},
    {"PunctuationAndQuotes", "<p>$</p>", {"он сказал: \"да\" -- и ушёл > туда!"}, true},
    {"Plain", "Дом $ на $ холме", {"стоит", "зелёном"}, true},
    {"PlainWithBreaks", "строка $\r\nследующая\r\n$", {"одна", "две"}, true},
    {"Pre", "<pre>  $  x\n$</pre>", {"a b", "c"}, true},
    {"Textarea", "<textarea>$</textarea>после", {"внутри"}, true},
    {"TableCells", "<table><tr><td>$</td><td>$</td></tr></table>", {"a", "b"}, true},
    {"FosterParented", "<table><tr><td>a</td></tr>$</table>", {"вынесено вперёд"}, true},
    // white space in fills
    {"LeadingSpace", "<p>a$b</p>", {" x"}, false},
    {"TrailingSpace", "<p>a$b</p>", {"x "}, false},
    {"DoubleSpace", "<p>$</p>", {"x  y"}, false},
    {"CrLf", "<p>$</p>", {"x\r\ny"}, false},
    {"Tab", "<p>$</p>", {"x\ty"}, false},
    {"CrLfInPlainTemplate", "a $ b", {"x\r\ny"}, false},
    // empty fills
    {"EmptyBetweenSpaces", "<p>a $ b</p>", {""}, true},
    {"EmptyBeforeBlockEnd", "<p>a $</p><p>b</p>", {""}, true},
    {"EmptyBeforeBr", "<p>a $<br>b</p>", {""}, true},
    {"EmptyChainBetweenSpaces", "<p>a $ $ b</p>", {"", ""}, true},
    {"EmptyThenFilled", "<p>a $$ b</p>", {"", "x"}, true},
    {"EmptyInPre", "<pre>a $ b</pre>", {""}, true},
    {"EmptyInCell", "<table><tr><td>x $</td><td>y</td></tr></table>", {""}, true},
    {"EmptyAtBlockStart", "<p>$</p><p>$</p>", {"", "b"}, false},
    {"EmptyAfterBr", "a<br>$<br>b", {""}, false},
    {"EmptyHeading", "<h1>$</h1>текст", {""}, false},
    {"EmptyAtStart", "$ текст", {""}, false},
    // markup in fills
    {"AngleInFill", "<p>$</p>", {"a<b>c"}, false},
    {"AmpersandInFill", "<p>$</p>", {"a&amp;b"}, false},
    {"ControlInFill", "<p>$</p>", {"a\x01"}, false},
    // the template waiting for what a fill would finish
    {"AfterAmpersand", "a&$", {"amp;"}, false},
    {"InsideAReference", "a&no$ b", {"t"}, false},
    {"InsideANumericReference", "a&#6$;", {"5"}, false},
    {"AfterAngle", "a<$ b", {"b"}, false},
    {"InsideAnEndTag", "<textarea>x</texta$ y</textarea>", {"rea>"}, false},
    // hidden places
    {"Title", "<html><head><title>$</title></head><body>$</body></html>", {"Кто-то <и> что-то", "тело"}, false},
    {"TitleWithoutMarkup", "<html><head><title>$</title></head><body>$</body></html>", {" Кто-то - \"что-то\" ", "тело"}, true},
    {"TitleEmpty", "<title>$</title>текст", {""}, true},
    {"QuotedAttribute", "<a href=\"x\" title=\"$\">ссылка</a>", {"всё -- > '  ' ="}, true},
    {"QuotedAttributeQuote", "<a title=\"$\">ссылка</a>$", {"x\" onclick=\"y", "z"}, false},
    {"SingleQuotedAttribute", "<a title='$'>ссылка</a>", {"двойная \" кавычка"}, true},
    {"SingleQuotedAttributeQuote", "<a title='$'>ссылка</a>", {"it's"}, false},
    {"UnquotedAttribute", "<img alt=$ src=x>после", {"слово"}, true},
    {"UnquotedAttributeSpace", "<img alt=$>после", {"два слова"}, false},
    {"UnquotedAttributeGt", "<img alt=$>после", {"x>видно"}, false},
    {"UnquotedAttributeEmpty", "<img alt=$ src=x>после", {""}, false},
    // an unquoted value that starts with a reference, then a quote: still unquoted
    {"UnquotedAttributeStartingWithAReference",
     "<p><img src=a.jpg alt=&laquo;\"$\"&raquo;> один два три четыре пять шесть семь восемь девять десять "
     "одиннадцать двенадцать</p>",
     {"Фото>альфа бета гамма дельта эпсилон дзета эта тета йота каппа лямбда мю"}, false},
    {"UnquotedAttributeStartingWithAReferencePlainFill", "<img alt=&laquo;\"$\"&raquo;>после", {"Фото"}, true},
    {"UnquotedAttributeStartingWithNbsp", "<img alt=&nbsp;'$'>после", {"x>видно"}, false},
    {"UnquotedAttributeStartingWithHexReference", "<img alt=&#x20;\"$>после", {"x>видно"}, false},
    {"UnquotedAttributeStartingWithAReferenceSpace", "<img alt=&amp;'$' src=x>после", {"два слова"}, false},
    {"QuotedAttributeAfterSpaces", "<img alt \n=\n '$'>после", {"два \" слова >"}, true},
    {"MetaDescription", "<head><meta name=\"description\" content=\"$\"></head><p>$</p>", {"описание, с запятой", "текст"}, true},
    {"Comment", "a<!-- $ -->b", {"что угодно \"'= <без> тире"}, false},
    {"CommentPlain", "a<!-- $ -->b", {"что угодно \"'= без тире"}, true},
    {"CommentDashes", "a<!-- $> -->b", {"--"}, false},
    {"CommentEmpty", "a<!-- x$y -->b", {""}, true},
    {"CommentRightAfterOpening", "a<!--$-->b", {"x"}, false},
    {"Script", "<script>var s = '$';</script>текст", {"a b"}, true},
    {"ScriptDash", "<script><!-- <script>$> </script> видно </script>", {"--"}, false},
    {"Style", "<style>p { content: \"$\" }</style>текст", {"x -- y"}, true},
    {"NoscriptInBody", "<p>a</p><noscript>$</noscript>b", {"скрыто"}, true},
    {"HiddenElement", "<p hidden>$</p><p>$</p>", {"скрыто", "видно"}, true},
    {"HiddenAttributeValue", "<p hidden=\"$\">скрыто</p>текст", {"until-found"}, true},
    {"ClosedDialog", "a<dialog>$</dialog>b", {"скрыто"}, true},
    {"OpenDialog", "a<dialog open>$</dialog>b", {"видно"}, true},
    {"VideoFallback", "a<video>$</video>b", {"скрыто"}, true},
    {"TextareaBetweenWords", "слово<textarea>$</textarea>дальше", {"внутри"}, true},
    {"TextareaEmptyAfterText", "a<textarea>x$</textarea>b", {""}, true},
    // templates no fill can be read from
    {"InTagName", "<h$>текст</h1>", {"1"}, false},
    {"InAttributeName", "<p $=\"x\">текст</p>", {"class"}, false},
    {"InputType", "<table><input type=\"$\"></table>", {"hidden"}, false},
    {"AnnotationEncoding", "<math><annotation-xml encoding=\"$\"><p>x</p></annotation-xml></math>", {"text/html"}, false},
    {"Isindex", "<isindex prompt=\"$\">", {"вопрос"}, false},
    {"ForgedMark", "&#57344;<p>$</p>", {"x"}, false},
    {"Cdata", "<svg><![CDATA[$]]></svg>", {"x"}, false},
    {"Doctype", "<!DOCTYPE $><p>x</p>", {"html"}, false},
    {"AfterFrameset", "<frameset></frameset>$", {"x"}, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Template, HtmlTemplateRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlTemplate, NoHolesIsTheTemplatesOwnText) {
  const std::string html = W("<p>один</p>  <p>два <b>три</b></p>");
  // The view refers to html, so that string has to be a named variable that lives as long as the
  // view.
  std::vector<std::string_view> parts{html};
  HtmlTemplate t(parts);
  std::string out;
  // One part means no hole, so an empty list of fills is the right number here and must be
  // accepted.
  ASSERT_TRUE(t.Displayed({}, out));
  EXPECT_EQ(out, HtmlToText(html));
}

TEST(HtmlTemplate, WrongNumberOfFillsDeclines) {
  // Two parts make one hole, so an empty list is one fill short and has to be refused, not read as
  // an empty fill.
  std::vector<std::string_view> parts{"<p>", "</p>"};
  HtmlTemplate t(parts);
  std::string out;
  std::vector<std::string_view> none;
  EXPECT_FALSE(t.Displayed(none, out));
}

// ---- generated cases ---------------------------------------------------------------------

class CaseMaker {
 public:
  explicit CaseMaker(uint32_t seed) : rng_(seed) {}

  // A template of markup, text and white space with holes between the pieces, so that
  // holes land in text, attributes, comments, scripts, tag names, references and the like.
  std::vector<std::string> Parts() {
    std::vector<std::string> parts(1);
    // One template in four begins inside something left open, such as a title, a table cell or a
    // quoted attribute value, so that later pieces and holes land there.
    if (Below(4) == 0) parts[0] = W(Pick(kOpenings));
    const size_t pieces = 1 + Below(24);
    for (size_t i = 0; i < pieces; ++i) {
      // A hole goes in front of about one piece in three. When it comes before the first piece and
      // there is no opening, the template starts with a hole.
      if (Below(3) == 0) parts.emplace_back();
      parts.back() += W(Below(3) == 0 ? Pick(kMarkup) : Pick(kText));
    }
    // Callers can therefore count on at least two parts and one fill.
    if (parts.size() == 1) parts.emplace_back();  // at least one hole
    return parts;
  }

  // Mostly fills a template can take; the rest such as it must decline.
  std::string Fill() { return W(Below(3) == 0 ? Pick(kAwkwardFills) : Pick(kFills)); }

  // k must be above zero: with 0 the upper bound k - 1 would wrap to the largest size_t. The
  // number of calls matters as well, since one more or one fewer shifts every case generated after
  // it.
  size_t Below(size_t k) { return std::uniform_int_distribution<size_t>(0, k - 1)(rng_); }

 private:
  template <size_t N>
  const char* Pick(const char* const (&from)[N]) {
    return from[Below(N)];
  }

  static constexpr const char* kOpenings[] = {
      "<html><head><title>",
      "<!DOCTYPE html><html><head><meta name=\"description\" content=\"",
      "<html><body>",
      "<table><tr><td>",
      "<pre>",
      "<ul><li>",
      "<svg><title>",
      "<textarea>",
  };
  static constexpr const char* kMarkup[] = {
      "<p>",
      "</p>",
      "<div>",
      "</div>",
      "<br>",
      "<h1>",
      "</h1>",
      "<b>",
      "</b>",
      "<i>",
      "</i>",
      "<span class=\"c\">",
      "</span>",
      "<a href='x' title=\"",
      "\">",
      "'>",
      "<img alt=",
      " src=x>",
      "<pre>",
      "</pre>",
      "<textarea>",
      "</textarea>",
      "<table><tr><td>",
      "</td><td>",
      "</td></tr>",
      "</table>",
      "<tr>",
      "<td>",
      "<ul><li>",
      "<li>",
      "</ul>",
      "<!-- ",
      " -->",
      "<!--",
      "-->",
      "<!",
      "<script>",
      "</script>",
      "<style>",
      "</style>",
      "<title>",
      "</title>",
      "<head>",
      "</head>",
      "<body>",
      "</body>",
      "</html>",
      "&amp;",
      "&",
      "&#",
      "&lt;",
      "&nb",
      "sp;",
      "&#x4",
      "<",
      ">",
      "</",
      "<h",
      "1>",
      "-",
      "--",
      "!",
      "\"",
      "'",
      "=",
      "<noscript>",
      "</noscript>",
      "<template>",
      "</template>",
      "<select><option>",
      "</option></select>",
      "<xmp>",
      "</xmp>",
      "</title></svg>",
      "<math><mi>",
      "</mi></math>",
      "<![CDATA[",
      "]]>",
      "<input type=\"",
      "<meta content=\"",
      "<?",
      "<!DOC",
      "TYPE html>",
      "<frameset>",
      "<listing>",
      "</listing>",
      "<caption>",
      "</caption>",
      "<img alt=&laquo;\"",
      "\"&raquo;>",
      "<img alt=&#x20;'",
      "<p hidden>",
      "<dialog>",
      "<dialog open>",
      "</dialog>",
      "<video>",
      "</video>",
  };
  static constexpr const char* kText[] = {
      " ",
      " ",
      "  ",
      "\r\n",
      "\n",
      "\t",
      "слово",
      "текст",
      "word",
      "x1",
      ";",
      "Статья",
      " и ",
      "ёж",
      " - ",
      ", ",
      ".",
      "\xc2\xa0",
      // long enough to hold stretches every text shows alike, with line breaks near their ends
      "Длинная фраза из многих слов, чтобы шинглы целиком лежали в ней. ",
      "строка\r\nпродолжение строки, и ещё несколько слов подряд\r\n",
      " раз два три четыре пять шесть семь восемь девять десять ",
  };
  static constexpr const char* kFills[] = {
      "",     "",       "x",   "слово", "Два слова", "три разных слова",
      "Ёлка", "кто-то", "a1",  "1",     "100%",      "нечто: \"в кавычках\"",
      "it's", "a=b",    "-",   "p",     "amp;",      "script",
      "b",    "!",      "ok.",
  };
  static constexpr const char* kAwkwardFills[] = {
      " ведущий",
      "хвост ",
      "двойной  пробел",
      "a<b",
      "a&b",
      "&amp;",
      "b>",
      "1>",
      "--",
      "->",
      "-->",
      "\r\n",
      "строка\r\nвторая",
      "таб\tуляция",
      "\x01",
      "#160;",
      "</",
      "DOCTYPE html",
      "hidden",
      "text/html",
      "]]>",
      " ",
      "x\"y",
      "p>",
      "/p",
      "t",
      "\xc2\xa0",
  };

  // The engine's output is fixed by the C++ standard but that of uniform_int_distribution is not,
  // so the same seed can give other cases with another standard library.
  std::mt19937 rng_;
};

TEST(HtmlTemplate, GeneratedTemplatesAndFillsAgreeWithTheParser) {
  CaseMaker maker(20240611);
  size_t cases = 0, read = 0, samePercent = 0;
  for (int t = 0; t < 3000; ++t) {
    std::vector<std::string> parts = maker.Parts();
    HtmlTemplate tmpl(Views(parts));
    std::vector<std::string> firstFills(parts.size() - 1);
    for (std::string& f : firstFills) f = maker.Fill();
    const std::string first = Joined(parts, firstFills);
    const bool lemmatize = maker.Below(2) == 0;
    const ShingleSet firstSet(first, true, lemmatize);
    const TemplateWords fixedWords(tmpl, true, lemmatize);
    ShingleScratch scratch;
    HtmlTemplate::Seen seen;  // kept from text to text: fills come back
    for (int k = 0; k < 8; ++k) {
      std::vector<std::string> fills(parts.size() - 1);
      for (std::string& f : fills) f = maker.Fill();
      Outcome o = Check(tmpl, parts, fills);
      ++cases;
      {
        std::vector<std::string_view> f(fills.begin(), fills.end());
        std::string rest, again;
        std::vector<HtmlTemplate::Cut> cuts, cutsAgain;
        const bool read = tmpl.Displayed(f, rest, cuts);
        ASSERT_EQ(tmpl.Displayed(f, again, cutsAgain, seen), read);
        if (read) {
          ASSERT_EQ(Shown(again), Shown(rest));
        }
      }
      if (!o.read) continue;
      ++read;
      const std::string text = Joined(parts, fills);
      std::string holes;
      for (size_t i = 0; i < fills.size(); ++i) holes += "[" + Shown(parts[i]) + "]{" + Shown(fills[i]) + "}";
      holes += "[" + Shown(parts.back()) + "]";
      ASSERT_TRUE(o.agrees) << "text: " << holes << "\ngot:      " << Shown(o.got)
                            << "\nexpected: " << Shown(o.expected);
      ASSERT_EQ(firstSet.MatchDisplayed(o.got).Percent(), firstSet.MatchPercent(text)) << Shown(text);
      // The same text with the template's fixed runs left out and read apart.
      std::vector<std::string_view> f(fills.begin(), fills.end());
      std::string rest;
      std::vector<HtmlTemplate::Cut> cuts;
      ASSERT_TRUE(tmpl.Displayed(f, rest, cuts));
      std::string whole;
      size_t pos = 0;
      for (const HtmlTemplate::Cut& c : cuts) {
        whole += rest.substr(pos, c.at - pos);
        whole += tmpl.FixedRun(c.run);
        pos = c.at;
      }
      whole += rest.substr(pos);
      ASSERT_EQ(Shown(whole), Shown(o.got));
      ASSERT_EQ(firstSet.MatchDisplayed(rest, cuts, fixedWords, scratch).matched,
                firstSet.MatchDisplayed(o.got).matched)
          << Shown(text);
      ++samePercent;
    }
  }
  // The cases must exercise the reading, not only the declining.
  EXPECT_GT(read, cases / 5) << read << " of " << cases;
  EXPECT_EQ(samePercent, read);
}

// What a scratch keeps of one template reading and one first text (the stretches read, the
// fixed runs' own shingles) never reaches another: one scratch measures texts of many templates,
// read with and without stems, against many first texts, in turn and back again.
TEST(HtmlTemplate, OneScratchServesManyTemplatesAndFirstTexts) {
  CaseMaker maker(7);
  struct Reading {
    std::vector<std::string> parts;
    // Held by pointer so that the template keeps its address when the Reading is moved into the
    // list, as the words were built from it. Moving the vector of parts keeps its strings in place
    // too, so views into them remain valid.
    std::unique_ptr<HtmlTemplate> tmpl;
    std::unique_ptr<TemplateWords> words;
    std::vector<ShingleSet> firsts;
  };
  std::vector<Reading> readings;
  while (readings.size() < 40) {
    Reading r;
    r.parts = maker.Parts();
    r.tmpl = std::make_unique<HtmlTemplate>(Views(r.parts));
    // Unusable templates are drawn again and do not count, so the list ends with exactly 40 usable
    // ones.
    if (!r.tmpl->Usable()) continue;
    // The list grows only on success, so this alternates strictly and gives 20 readings without
    // stems and 20 with them.
    const bool lemmatize = readings.size() % 2 == 1;
    r.words = std::make_unique<TemplateWords>(*r.tmpl, true, lemmatize);
    for (int k = 0; k < 2; ++k) {
      std::vector<std::string> fills(r.parts.size() - 1);
      for (std::string& f : fills) f = maker.Fill();
      r.firsts.emplace_back(Joined(r.parts, fills), true, lemmatize);
    }
    readings.push_back(std::move(r));
  }
  // Declared outside the loop on purpose: this one object passes through every template and first
  // text below.
  ShingleScratch scratch;
  size_t measured = 0;
  for (int step = 0; step < 2000; ++step) {
    const Reading& r = readings[maker.Below(readings.size())];
    // Taken from the same reading, because a first text may only be compared with words built with
    // the same stem setting.
    const ShingleSet& first = r.firsts[maker.Below(r.firsts.size())];
    std::vector<std::string> fills(r.parts.size() - 1);
    for (std::string& f : fills) f = maker.Fill();
    std::vector<std::string_view> f(fills.begin(), fills.end());
    std::string rest;
    std::vector<HtmlTemplate::Cut> cuts;
    if (!r.tmpl->Displayed(f, rest, cuts)) continue;
    ++measured;
    const std::string text = Joined(r.parts, fills);
    // The reference matches the complete HTML without the scratch, so anything left over from an
    // earlier template or first text shows as a different count.
    ASSERT_EQ(first.MatchDisplayed(rest, cuts, *r.words, scratch).matched, first.Match(text).matched) << Shown(text);
  }
  // At least 501 of the 2000 steps must have been measured, or the reuse would hardly have been
  // tried.
  EXPECT_GT(measured, 500u);
}

// Texts whose stretches come back, between fixed runs of every length around the 9 words a
// shingle reaches past its first (none, short, exactly 9, 10, long), ending with a run or with
// words of a stretch, with empty fills and fills of up to 14 words from a small vocabulary, so that
// counts kept for a group of stretches are used again and again: each count, of shingles and
// of those found, is the one read from the whole text.
TEST(HtmlTemplate, CountsKeptForStretchesAreThoseOfTheWholeText) {
  std::mt19937 rng(909);
  auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  static const char* kWords[] = {"alpha", "beta", "gamma", "delta", "eps", "zeta", "eta"};
  auto words = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += std::string(i ? " " : "") + kWords[below(std::size(kWords))];
    return s;
  };
  static const size_t kRunWords[] = {0, 3, 8, 9, 10, 12, 25};
  size_t measured = 0;
  for (int t = 0; t < 300; ++t) {
    const size_t holes = 1 + below(5);
    std::vector<std::string> parts;
    for (size_t h = 0; h <= holes; ++h) {
      const size_t n = kRunWords[below(std::size(kRunWords))];
      std::string part = h == 0 ? "<p>" : " ";
      if (n) part += words(n) + (below(2) ? ".</p>\r\n<p>" : " ");
      // A run is cut from a stretch between its first and last separators: " ." ends a text
      // with a run and a stretch of no words.
      static const char* kEnds[] = {"</p>", ".</p>", " .</p>"};
      if (h == holes) part += words(kRunWords[below(std::size(kRunWords))]) + kEnds[below(3)];
      parts.push_back(part);
    }
    std::vector<std::vector<std::string>> pool(holes);
    for (auto& p : pool)
      for (int v = 0; v < 3; ++v) p.push_back(below(4) ? words(below(15)) : "");
    auto text = [&] {
      std::vector<std::string> fills;
      for (const auto& p : pool) fills.push_back(p[below(p.size())]);
      return fills;
    };
    HtmlTemplate tmpl(Views(parts));
    if (!tmpl.Usable()) continue;
    const bool lemmatize = t % 2 == 1;
    const ShingleSet first(Joined(parts, text()), true, lemmatize);
    const TemplateWords fixed(tmpl, true, lemmatize);
    ShingleScratch scratch;
    for (int k = 0; k < 40; ++k) {
      const std::vector<std::string> fills = text();
      std::vector<std::string_view> f(fills.begin(), fills.end());
      std::string rest;
      std::vector<HtmlTemplate::Cut> cuts;
      if (!tmpl.Displayed(f, rest, cuts)) continue;
      ++measured;
      const std::string whole = Joined(parts, fills);
      const ShingleMatch got = first.MatchDisplayed(rest, cuts, fixed, scratch), want = first.Match(whole);
      ASSERT_EQ(got.matched, want.matched) << whole;
      ASSERT_EQ(got.shingles, want.shingles) << whole;
    }
  }
  EXPECT_GT(measured, 6000u);
}

// ---- plain texts ---------------------------------------------------------------------------

TEST(HtmlToText, PlainTextsAgreeWithTheParser) {
  // Every byte between letters and white space of every kind, and generated runs of them.
  std::string out, expected;
  // 256 bytes in four surroundings give 1024 texts. They include '<' and '&', for which the result
  // must equal the parser's as well.
  for (int b = 0; b < 256; ++b) {
    for (const char* around : {"a", " ", "\r\n", "\t"}) {
      // The byte is appended as a char, so the zero byte becomes part of the text instead of
      // ending it.
      const std::string text = std::string("x") + around + static_cast<char>(b) + around + "y";
      // Both output strings are reused from case to case, so text left over in one of them would
      // show as a mismatch.
      HtmlToText(text, out);
      ParseHtmlToText(text, expected);
      ASSERT_EQ(out, expected) << "byte " << b;
    }
  }
  std::mt19937 rng(7);
  const char* pieces[] = {" ", "  ", "\r\n", "\r", "\n", "\t", "\f", "слово", "x", "\xa0", "?", ">", "\"", ";", "#"};
  for (int t = 0; t < 2000; ++t) {
    std::string text;
    // Gives 0 to 11 pieces, so the empty text is covered too. A lone "\r" followed by "\n" also
    // forms a CR LF across two pieces.
    const size_t n = rng() % 12;
    for (size_t i = 0; i < n; ++i) text += W(pieces[rng() % std::size(pieces)]);
    HtmlToText(text, out);
    ParseHtmlToText(text, expected);
    ASSERT_EQ(Shown(out), Shown(expected)) << Shown(text);
  }
}

}  // namespace
