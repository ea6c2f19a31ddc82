// SPDX-License-Identifier: MIT
// CompareTexts on two ~20 KB HTML articles sharing 70% of their sentences, against
// - the literal algorithm (lists of strings, pairwise shingle comparison), and
// - the floor: gumbo parsing the same two texts and nothing more.

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <random>
#include <string>
#include <vector>

#include "baseline/LiteralCompare.h"
#include "core/similarity/HtmlToText.h"
#include "core/similarity/ShingleSet.h"
#include "core/similarity/Shingles.h"
#include "core/text/CodePage.h"

namespace {

// Times several kinds of work over one pair of articles: the full comparison, the same with B
// prepared ahead, the HTML step alone, the string-list form and two bare parses. Each benchmark
// fetches the pair from Make() before its loop, so building it is not timed. The generator has a
// fixed seed, so one build measures the same input on every run. Where throughput is reported, it
// counts the Windows-1251 bytes of both texts, even for the parses that read UTF-8.
struct Articles {
  std::string a, b;          // Windows-1251
  std::string aUtf8, bUtf8;  // what the parser is given
};

// Draws 8 to 16 words and mixes in tags and entities, so the HTML step has markup to resolve. The
// vocabulary must hold at least one word and no empty ones, since size() - 1 would wrap and w[0]
// is rewritten. In Windows-1251 that one byte is the whole first letter.
std::string Sentence(std::mt19937& rng, const std::vector<std::string>& vocabulary) {
  std::uniform_int_distribution<size_t> len(8, 16), pick(0, vocabulary.size() - 1), extra(0, 9);
  size_t n = len(rng);
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    std::string w = vocabulary[pick(rng)];
    if (i == 0) w[0] = cp1251::Upper(w[0]);
    // Of the ten equally likely values, three add markup or an entity and the other seven leave
    // the word plain.
    switch (extra(rng)) {
      case 0: s += "<b>" + w + "</b>"; break;
      case 1: s += "&laquo;" + w + "&raquo;"; break;
      case 2: s += w + " &mdash;"; break;
      default: s += w;
    }
    s += i + 1 < n ? (extra(rng) == 0 ? ",&nbsp;" : " ") : ". ";
  }
  return s;
}

// Sentences in paragraphs under headings; B keeps 70% of A's sentences in place.
const Articles& Make() {
  // Built on the first call only; later calls return the same object, so references to it stay
  // valid.
  static const Articles articles = [] {
    std::mt19937 rng(1251);
    const char* syllables[] = {"ка", "ро", "ми", "ст", "ле", "на", "во", "пра", "зе", "ды",
                               "ль", "те", "бо", "гу", "ще", "ё",  "жи", "ша",  "ю",  "ки"};
    // The upper bound of syl is the last index of the 20 syllables and has to follow the array's
    // size.
    std::uniform_int_distribution<int> count(1, 5), syl(0, 19);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 600; ++i) {
      std::string w;
      for (int k = count(rng); k > 0; --k) w += syllables[syl(rng)];
      vocabulary.push_back(W(w));
    }
    // Eight copies of six stop words make 48 of 648 entries, about 7% of the draws, so dropping
    // stop words has something to do.
    for (const char* stop : {"в", "и", "для", "на", "по", "как"})
      for (int k = 0; k < 8; ++k) vocabulary.push_back(W(stop));

    std::uniform_int_distribution<int> percent(0, 99);
    Articles r;
    r.a = r.b = W("<html><head><title>Статья</title><style>p{margin:0}</style></head><body>\r\n");
    // The size is tested between paragraphs, so A ends somewhat past 20000 bytes; B's length is
    // not tested.
    for (int paragraph = 0; r.a.size() < 20000; ++paragraph) {
      if (paragraph % 4 == 0) {
        std::string h = "<h2>" + Sentence(rng, vocabulary) + "</h2>\r\n";
        r.a += h;
        r.b += h;
      }
      r.a += "<p>";
      r.b += "<p>";
      for (int s = 0; s < 5; ++s) {
        std::string sentence = Sentence(rng, vocabulary);
        r.a += sentence;
        // Values 0 to 69 keep the sentence, so 70% is the expected share, not an exact one.
        r.b += percent(rng) < 70 ? sentence : Sentence(rng, vocabulary);
      }
      r.a += "</p>\r\n";
      r.b += "</p>\r\n";
    }
    r.a += "</body></html>\r\n";
    r.b += "</body></html>\r\n";
    r.aUtf8 = cp1251::ToUtf8(r.a);
    r.bUtf8 = cp1251::ToUtf8(r.b);
    return r;
  }();
  return articles;
}

void SetBytes(benchmark::State& state) {
  // Called after the timed loop, when the iteration count is complete.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Make().a.size() + Make().b.size()));
}

void BM_CompareTexts(benchmark::State& state) {
  const Articles& t = Make();
  // One untimed match supplies the counters, leaving the loop with nothing but the comparison.
  ShingleMatch m = ShingleSet(t.b, true, true).Match(t.a);
  state.counters["percent"] = m.Percent();
  state.counters["shingles"] = static_cast<double>(m.shingles);
  for (auto _ : state) benchmark::DoNotOptimize(CompareTexts(t.a, t.b, true, true));
  SetBytes(state);
}
BENCHMARK(BM_CompareTexts);

// The generation run's form: B read once, each call reads only A.
void BM_ShingleSetMatch(benchmark::State& state) {
  const Articles& t = Make();
  ShingleSet first(t.b, true, true);
  for (auto _ : state) benchmark::DoNotOptimize(first.MatchPercent(t.a));
}
BENCHMARK(BM_ShingleSetMatch);

void BM_HtmlToTextBoth(benchmark::State& state) {
  const Articles& t = Make();
  std::string out;
  for (auto _ : state) {
    HtmlToText(t.a, out);
    benchmark::DoNotOptimize(out.data());
    HtmlToText(t.b, out);
    benchmark::DoNotOptimize(out.data());
  }
  SetBytes(state);
}
BENCHMARK(BM_HtmlToTextBoth);

void BM_Literal(benchmark::State& state) {
  const Articles& t = Make();
  state.counters["percent"] = literal::CompareTextsLiteral(t.a, t.b, true, true).percent;
  for (auto _ : state) benchmark::DoNotOptimize(literal::CompareTextsLiteral(t.a, t.b, true, true));
  SetBytes(state);
}
BENCHMARK(BM_Literal)->Unit(benchmark::kMillisecond);

// Floor: gumbo parses both texts with its default options and frees the trees.
void BM_FloorGumboParse(benchmark::State& state) {
  const Articles& t = Make();
  for (auto _ : state) {
    for (const std::string* s : {&t.aUtf8, &t.bUtf8}) {
      GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, s->data(), s->size());
      benchmark::DoNotOptimize(out);
      gumbo_destroy_output(&kGumboDefaultOptions, out);
    }
  }
  SetBytes(state);
}
BENCHMARK(BM_FloorGumboParse);

// The same parse with the settings the comparison uses: one bump allocator per text, no
// error records, the tree released whole.
void BM_FloorGumboParseBump(benchmark::State& state) {
  const Articles& t = Make();
  struct Bump {
    std::vector<std::unique_ptr<char[]>> blocks;
    char* next = nullptr;
    size_t left = 0;
    static void* Alloc(void* self, size_t size) {
      auto* b = static_cast<Bump*>(self);
      // Rounds up to a multiple of 16, so 1 becomes 16 and 17 becomes 32, which keeps the next
      // piece aligned too.
      size = (size + 15) & ~size_t(15);
      if (size > b->left) {
        // A request above 64 KB gets a block of exactly its size. What was left of the previous
        // block is given up, but pieces already handed out stay valid because blocks are not moved
        // or freed.
        size_t n = std::max<size_t>(size, 64 * 1024);
        b->blocks.emplace_back(new char[n]);
        b->next = b->blocks.back().get();
        b->left = n;
      }
      void* p = b->next;
      b->next += size;
      b->left -= size;
      return p;
    }
    static void Free(void*, void*) {}
  };
  for (auto _ : state) {
    for (const std::string* s : {&t.aUtf8, &t.bUtf8}) {
      // Each text gets its own Bump, whose destructor frees the whole tree at the end of the pass,
      // inside the timed loop. That is why gumbo_destroy_output is not called here.
      Bump bump;
      GumboOptions options = kGumboDefaultOptions;
      options.allocator = &Bump::Alloc;
      options.deallocator = &Bump::Free;
      options.userdata = &bump;
      options.max_errors = 0;
      benchmark::DoNotOptimize(gumbo_parse_with_options(&options, s->data(), s->size()));
    }
  }
  SetBytes(state);
}
BENCHMARK(BM_FloorGumboParseBump);

}  // namespace

BENCHMARK_MAIN();
