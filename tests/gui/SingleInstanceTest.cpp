// SPDX-License-Identifier: MIT
// One window per user: a second start of the program hands its file to the running window
// through the user's socket and ends; the window opens it as its load command would.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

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
    const char* file;  // given relative to the second start's folder
    const char* text;
    const char* tags;  // a tag file of the same name beside it, or none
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

// Another user reaches the socket only where its folder lets everyone in; the window still
// takes nothing from them: the peer's user is checked. Needs root, to be that other user.
TEST_F(SingleInstanceTest, ASocketOpenToOthersStillTakesNothingFromThem) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  const std::string name = SingleInstance::ServerName(runtime).toStdString();
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
  std::filesystem::permissions(dir / "run", std::filesystem::perms::all);
  std::filesystem::permissions(name, std::filesystem::perms::all);
  const auto file = dir.Write("theirs.txt", "theirs");
  std::filesystem::permissions(file, std::filesystem::perms::all);
  const std::string request = file.string() + '\0';
  const std::string before = form->TemplateText();
  // The other user's program: connects, hands the file over and reads the answer; its exit
  // code says how far it got (0 the file was taken, 3 refused, 1 and 2 no connection).
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", name.c_str());
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(2);
    if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) ::_exit(3);
    char answer = 0;
    ::_exit(::read(fd, &answer, 1) == 1 && answer == '1' ? 0 : 3);
  }
  int status = 0;
  QElapsedTimer clock;
  clock.start();
  while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (clock.elapsed() >= 10000) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  QCoreApplication::processEvents();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "connected, and refused";
  EXPECT_EQ(form->TemplateText(), before);
  EXPECT_TRUE(platform.questions.asked.empty());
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
