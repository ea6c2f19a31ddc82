// SPDX-License-Identifier: MIT
// The cost of macro highlighting in the template editor, on a 2 MB template:
// typing one character (with its key press and release) with Highlight on against off, and
// loading the template with the pass against without it. Also the floors: reading the file,
// and what a pass over the whole text costs (selecting another tag forces one).
// The count of possible texts under the tag table follows the typing as the window wires it:
// each key only restarts its timer; the count itself, paid once after a pause, is measured
// apart.
// And a 100 MB template: how long loading keeps the window busy, and how long until the
// whole text is in the editor, against reading its bytes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/text/CodePage.h"
#include "core/text/FileIo.h"
#include "gui/common/AppState.h"
#include "gui/common/Platform.h"
#include "gui/common/Workspace.h"
#include "gui/editor/TemplateEditor.h"
#include "gui/tags/PossibleTextsLabel.h"

namespace {

class NoDialogs : public FileDialogs {
 public:
  std::optional<QString> Open(FileKind) override { return std::nullopt; }
  std::optional<QString> Save(FileKind) override { return std::nullopt; }
};
class NoErrors : public ErrorBox {
 public:
  void ShowError(const QString&) override {}
};
class NoUrls : public UrlOpener {
 public:
  bool OpenUrl(const QUrl&) override { return true; }
};

class BenchWorkspace : public Workspace {
 public:
  TemplateEditor* editor = nullptr;
  std::string TemplateText() const override { return editor->Text(); }
  void SetTemplateText(std::string_view text) override { editor->SetText(text); }
  void LoadTemplateFile(const std::string& path) override { editor->LoadFile(path); }
  void HighlightMacros() override { editor->HighlightMacros(); }
  void RefreshTagGrid() override {}
  void eTemplatesClick() override {}
  void ShowPage(Page) override {}
  void ShowError(const std::string&) override {}
};

// About `bytes` of HTML with a few macros on every line.
std::string MakeTemplate(size_t bytes) {
  std::string t;
  t.reserve(bytes + 128);
  const std::string line = W("<p>Программа $name для $what текстов: $1 быстро и $2, без ошибок.</p>");
  for (int i = 0; t.size() < bytes; ++i) {
    t += line;
    t += std::to_string(i);
    t += "\r\n";
  }
  return t;
}

// The files the run wrote, removed at its end.
std::vector<std::string>& Written() {
  static std::vector<std::string> files;
  return files;
}

std::string TempPath(const char* what) {
  Written().push_back((std::filesystem::temp_directory_path() /
                       ("scx-bench-" + std::string(what) + "-" + std::to_string(::getpid()) + ".txt"))
                          .string());
  return Written().back();
}

const std::string& Template() {
  static const std::string text = MakeTemplate(2'000'000);
  return text;
}

const std::string& TemplatePath() {
  static const std::string path = [] {
    std::string p = TempPath("highlight");
    WriteFileAtomic(p, Template());
    return p;
  }();
  return path;
}

constexpr size_t kLargeBytes = 100'000'000;

const std::string& LargeTemplatePath() {
  static const std::string path = [] {
    std::string p = TempPath("large");
    WriteFileAtomic(p, MakeTemplate(kLargeBytes));
    return p;
  }();
  return path;
}

struct Fixture {
  NoDialogs dialogs;
  NoErrors errors;
  NoUrls urls;
  Platform platform{dialogs, errors, urls, 1};
  AppState state{1};
  BenchWorkspace workspace;
  std::unique_ptr<TemplateEditor> editor;
  std::unique_ptr<PossibleTextsLabel> count;
  QPlainTextEdit* eText = nullptr;

  explicit Fixture(bool highlight) {
    state.config.Delimiter = '$';
    state.config.Highlight = highlight ? 1 : 0;
    state.tags.AddTag("name", "a&b", 0);
    state.tags.AddTag("what", "c&d", 0);
    state.selectedTag = 0;
    editor = std::make_unique<TemplateEditor>(state, workspace, platform);
    workspace.editor = editor.get();
    count = std::make_unique<PossibleTextsLabel>(state, workspace);
    QObject::connect(editor.get(), &TemplateEditor::TemplateChanged, count.get(), &PossibleTextsLabel::TemplateChanged);
    eText = editor->findChild<QPlainTextEdit*>("eText");
    editor->resize(800, 600);
    editor->show();
  }

  // A key's press and release, as the keyboard delivers them.
  void Key(int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(eText, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(eText, &release);
  }

  void Settle() {
    // Let the lazy layout and any deferred work finish before timing.
    for (int i = 0; i < 200; ++i) QCoreApplication::processEvents();
  }
};

// In the middle of the text, typing makes the line the widest one: the view widens and is
// drawn again whole, with its scroll bars, and Backspace has the layout look over every line
// for the widest. On the first line, the shortest, only that line is drawn again.
void BM_TypeOneCharacter(benchmark::State& st) {
  Fixture f(st.range(0) != 0);
  f.editor->LoadFile(TemplatePath());
  f.editor->HighlightMacros();
  f.Settle();
  QTextCursor c(f.eText->document());
  c.setPosition(st.range(1) ? f.eText->document()->characterCount() / 2 : 10);
  f.eText->setTextCursor(c);
  f.eText->setFocus();
  for (auto _ : st) {
    // A letter (pass at the press) and then Backspace (pass at the release), so the text
    // stays the same size; each with the repaint it causes.
    f.Key(Qt::Key_A, QStringLiteral("a"));
    f.Key(Qt::Key_Backspace, QStringLiteral("\b"));
    QCoreApplication::processEvents();
  }
  st.SetLabel(std::string(st.range(0) ? "Highlight on" : "Highlight off") +
              (st.range(1) ? ", middle line" : ", first line"));
}
BENCHMARK(BM_TypeOneCharacter)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMicrosecond);

// The count of possible texts on the 2 MB template, as the label runs it a moment after the
// last key: the editor's text read out and scanned (0), and with the tags' lists built again
// as after a change of the tags (1).
void BM_CountPossibleTexts(benchmark::State& st) {
  Fixture f(true);
  f.editor->LoadFile(TemplatePath());
  f.Settle();
  for (auto _ : st) {
    if (st.range(0)) f.count->TagsChanged();
    f.count->Update();
  }
  st.SetLabel(f.count->text().toStdString());
}
BENCHMARK(BM_CountPossibleTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadTemplate(benchmark::State& st) {
  Fixture f(st.range(0) != 0);
  for (auto _ : st) {
    // What the load command does after its dialog.
    f.editor->LoadFile(TemplatePath());
    f.editor->HighlightMacros();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * Template().size()));
  st.SetLabel(st.range(0) ? "Highlight on" : "Highlight off");
}
BENCHMARK(BM_LoadTemplate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Floor: reading the file's bytes and nothing else.
void BM_ReadFileFloor(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(ReadFileBytes(TemplatePath()));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * Template().size()));
}
BENCHMARK(BM_ReadFileFloor)->Unit(benchmark::kMillisecond);

// A 100 MB template, loaded as the load command does: until the window is free again.
void BM_LoadLargeTemplate(benchmark::State& st) {
  Fixture f(true);
  for (auto _ : st) {
    f.editor->LoadFile(LargeTemplatePath());
    f.editor->HighlightMacros();
    st.PauseTiming();
    f.editor->SetText({});
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kLargeBytes));
}
BENCHMARK(BM_LoadLargeTemplate)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same until the last piece is in and the editor takes typing; the window answers
// events all the while.
void BM_LoadLargeTemplateWhole(benchmark::State& st) {
  Fixture f(st.range(0) != 0);
  for (auto _ : st) {
    f.editor->LoadFile(LargeTemplatePath());
    f.editor->HighlightMacros();
    while (f.editor->Loading()) QCoreApplication::processEvents();
    st.PauseTiming();
    f.editor->SetText({});
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kLargeBytes));
  st.SetLabel(st.range(0) ? "Highlight on" : "Highlight off");
}
BENCHMARK(BM_LoadLargeTemplateWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadLargeFileFloor(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(ReadFileBytes(LargeTemplatePath()));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kLargeBytes));
}
BENCHMARK(BM_ReadLargeFileFloor)->Unit(benchmark::kMillisecond);

// A pass that has to mark the whole text again, as selecting another tag does.
void BM_SelectAnotherTag(benchmark::State& st) {
  Fixture f(true);
  f.editor->LoadFile(TemplatePath());
  f.editor->HighlightMacros();
  f.Settle();
  int tag = 0;
  for (auto _ : st) {
    f.state.selectedTag = tag ^= 1;
    f.editor->HighlightMacros();
  }
}
BENCHMARK(BM_SelectAnotherTag)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  for (const std::string& file : Written()) std::filesystem::remove(file, ec);
  return 0;
}
