// SPDX-License-Identifier: MIT
#pragma once
// A project as users write them, built at benchmark time from real Russian sentences: the HTML
// pages of the Debian FAQ in Russian (package debian-faq-ru). A 5 KB HTML template of fixed
// sentences with 40 macros, each with 5 to 12 whole-sentence variants, every other macro random;
// one more sequential macro takes its variants from a file of N lines, which sets the count.
// Texts are about 9 KB.

#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/macros/TagStore.h"
#include "core/similarity/HtmlToText.h"
#include "core/text/CodePage.h"
#include "core/text/Random.h"
#include "core/text/TextFile.h"

namespace realistic {

inline constexpr const char* kPages = "/usr/share/doc/debian/FAQ/ru";
inline constexpr int kMacros = 40;

// Sentences of 8 to 24 words, mostly Cyrillic, in UTF-8, in page order.
inline std::vector<std::string> Sentences() {
  std::vector<std::string> pages;
  for (const auto& e : std::filesystem::directory_iterator(kPages))
    if (e.path().extension() == ".html") pages.push_back(e.path().string());
  std::sort(pages.begin(), pages.end());
  std::vector<std::string> out;
  for (const std::string& page : pages) {
    std::ifstream in(page, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The HTML step reads Windows-1251; the sentences are told by that form's letters, then
    // held in UTF-8, as the program holds texts.
    const std::string text = HtmlToText(ToCp1251(DecodeText(bytes.str()).text));
    std::string sentence;
    auto flush = [&] {
      int words = 0, cyrillic = 0, latin = 0;
      bool inWord = false;
      for (char c : sentence) {
        const bool w = IsWordChar(c);
        if (w && !inWord) ++words;
        inWord = w;
        if (static_cast<unsigned char>(c) >= 0xC0) ++cyrillic;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ++latin;
      }
      if (words >= 8 && words <= 24 && cyrillic > 4 * latin) out.push_back(cp1251::ToUtf8(sentence));
      sentence.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\r' || c == '\n' || c == '\t') {
        flush();
        continue;
      }
      if (sentence.empty() && c == ' ') continue;
      sentence += c;
      if ((c == '.' || c == '?' || c == '!') && (i + 1 == text.size() || text[i + 1] == ' ')) flush();
    }
    flush();
  }
  return out;
}

struct Project {
  std::string programDir;  // ends with '/'
  std::string templ;
  TagStore tags;
};

inline std::string MakeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "scx-real-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl + "/";
}

// The project of `texts` texts. Line i of the list that sets the count does not depend on the
// count, so a smaller run's texts are the first ones of a larger run.
inline Project Make(int texts) {
  static const std::vector<std::string> sentences = Sentences();
  if (sentences.size() < 600) {
    std::fprintf(stderr, "too few sentences in %s (package debian-faq-ru)\n", kPages);
    std::abort();
  }
  Project p;
  p.programDir = MakeTempDir();
  Random rng(11);
  // Sentences are dealt out in turn, the fixed text first, so no two places share one.
  size_t next = 0;
  auto take = [&] { return sentences[next++ % sentences.size()]; };
  std::string body = "<html><head><title>" + take() + "</title></head>\r\n<body>\r\n";
  for (int m = 0; m < kMacros; ++m) {
    body += "<p>" + take() + " $m" + std::to_string(m) + " ";
    if (m % 3 == 0) body += take();
    body += "</p>\r\n";
  }
  p.templ = body + "<p>$n " + take() + "</p>\r\n</body></html>\r\n";
  // Whole sentences run past a tag's 255 characters: the lists live in variants files.
  for (int m = 0; m < kMacros; ++m) {
    const std::string file = "m" + std::to_string(m) + ".txt";
    std::string lines;
    const int count = 5 + static_cast<int>(rng.Below(8));
    for (int v = 0; v < count; ++v) lines += take() + "\r\n";
    std::ofstream(p.programDir + file, std::ios::binary) << cp1251::FromUtf8(lines);
    p.tags.AddTag("m" + std::to_string(m), "\\" + file, m % 2);
  }
  std::string lines;
  for (int i = 0; i < texts; ++i) lines += take() + " " + std::to_string(i) + "\r\n";
  std::ofstream(p.programDir + "n.txt", std::ios::binary) << cp1251::FromUtf8(lines);
  p.tags.AddTag("n", "\\n.txt", 0);
  return p;
}

}  // namespace realistic
