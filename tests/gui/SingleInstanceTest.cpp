// SPDX-License-Identifier: MIT
// One window per user: a second start of the program hands its file to the running window
// through the user's socket and ends; the window opens it as its load command would.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <memory>

#include "core/text/FileIo.h"
#include "gui/Mainform.h"
#include "gui/common/SingleInstance.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;
  SingleInstance instance;
  QString runtime;

  void SetUp() override {
    std::filesystem::create_directory(dir / "run");
    std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
    runtime = QString::fromStdString((dir / "run").string());
    std::filesystem::create_directory(dir / "program");
    form = std::make_unique<Tmainform>(platform.Get(), (dir / "program").string() + "/");
    form->show();
    ASSERT_TRUE(instance.Listen(SingleInstance::ServerName(runtime)));
    QObject::connect(&instance, &SingleInstance::FileHandedOver, form.get(), &Tmainform::TakeHandedFile);
  }

  // Runs the window program as a second start, from `folder`, while this window answers;
  // its exit code (-1: it did not end by itself).
  int SecondStart(const QStringList& args, const std::filesystem::path& folder) {
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(QString::fromStdString(folder.string()));
    second.start(QStringLiteral(SCX_WINDOW), args);
    QElapsedTimer clock;
    clock.start();
    // This window must go on answering while the other program waits for it.
    while (second.state() != QProcess::NotRunning && clock.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (second.state() != QProcess::NotRunning) {
      second.kill();
      second.waitForFinished();
      return -1;
    }
    QCoreApplication::processEvents();  // the hand-over is taken from the event loop
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
  }
};

}  // namespace

TEST_F(SingleInstanceTest, ASecondStartHandsItsFileToTheRunningWindow) {
  form->Project().EditTags()->SetLines({"mine|||0|||kept"});
  form->Project().SetTagsUnmodified();
  struct Row {
    const char* file;     // given relative to the second start's folder
    const char* text;
    const char* tags;     // a tag file of the same name beside it, or none
    std::vector<std::string> expectedTags;
  } rows[] = {
      {"alone.txt", "$a alone\r\n", nullptr, {"mine|||0|||kept"}},
      {"paired.html", "<p>$b</p>\r\n", "b|||0|||x&y\r\n", {"b|||0|||x&y"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    const auto path = dir.Write(r.file, r.text);
    if (r.tags) dir.Write(std::filesystem::path(r.file).replace_extension(".tag").string(), r.tags);
    EXPECT_EQ(SecondStart({QString::fromLatin1(r.file)}, dir.Path()), 0);
    EXPECT_EQ(form->TemplateText(), r.text);
    EXPECT_EQ(form->State().config.TextFileName, path.string());
    EXPECT_EQ(form->Project().Tags().Lines(), r.expectedTags);
    EXPECT_FALSE(form->Project().TemplateModified());
  }
  // Asked first when the window's own work would be lost; Cancel keeps it.
  form->SetTemplateText("unsaved");
  platform.questions.answers = {SaveAnswer::Cancel};
  dir.Write("third.txt", "third");
  EXPECT_EQ(SecondStart({QStringLiteral("third.txt")}, dir.Path()), 0);
  EXPECT_EQ(platform.questions.asked.size(), 1u);
  EXPECT_EQ(form->TemplateText(), "unsaved\r\n");
  // Without a file the window only comes forward.
  EXPECT_EQ(SecondStart({}, dir.Path()), 0);
  EXPECT_EQ(form->TemplateText(), "unsaved\r\n");
  EXPECT_TRUE(platform.errors.shown.empty());
}

// The socket lies in the user's runtime folder and is the user's alone.
TEST_F(SingleInstanceTest, TheSocketIsTheUsersAlone) {
  const QString name = SingleInstance::ServerName(runtime);
  EXPECT_TRUE(name.startsWith(runtime + QLatin1Char('/')));
  const QFileInfo socket(name);
  ASSERT_TRUE(socket.exists());
  EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  // Without a runtime folder the name carries the user id.
  EXPECT_TRUE(SingleInstance::ServerName(QStringLiteral("/no/such/folder")).contains(QString::number(::getuid())));
}

// A template opened by file at the first start is never paired with the sample's tags.
TEST(OpenedByFile, NeverTakesTheSampleTags) {
  TempDir dir;
  FakePlatform platform;
  std::filesystem::copy(SCX_DEMO_DIR, dir / "demo", std::filesystem::copy_options::recursive);
  Tmainform form(platform.Get(), dir.Dir());
  ASSERT_FALSE(form.Project().Tags().Empty());  // the sample's
  ASSERT_TRUE(form.OpenTemplate(dir.Write("article.txt", "$x\r\n").string()));
  EXPECT_TRUE(form.Project().Tags().Empty());
  EXPECT_FALSE(form.Project().TagsModified());
  EXPECT_EQ(form.State().config.TagFileName, "");
  EXPECT_EQ(form.TemplateText(), "$x\r\n");
}
