// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/Version.h"
#include "core/settings/Locations.h"
#include "core/text/Random.h"
#include "gui/Mainform.h"
#include "gui/common/SingleInstance.h"

namespace {

// SIGTERM (the session ending, `kill`) and SIGINT close the window as the user would, so the
// settings are saved. The handler only writes a byte to a pipe; the event loop does the rest.
int endPipe[2] = {-1, -1};

void OnEndSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(endPipe[1], &byte, 1);
}

void CatchEndSignals() {
  if (::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
}

// Empties the pipe, so its notifier does not fire again for the same signal.
void DrainEndPipe() {
  char bytes[64];
  while (::read(endPipe[0], bytes, sizeof bytes) > 0) {
  }
}

// Once the program is ending, a message box (open now, or shown later by the start-up still
// under way) is dismissed as soon as it shows, so nothing waits for a click that never comes.
class DismissDialogs : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QDialog*>(watched))
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
  }

  void DismissOpen() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
  }
};

constexpr const char* kHelp =
    "Usage: scriptorix [FILE]\n"
    "       scriptorix -- FILE\n"
    "Opens the Scriptorix window; FILE becomes the template once it has started.\n"
    "\n"
    "  -h, --help   this text\n"
    "  --version    the program's version\n"
    "  --           what follows is a file, even when it begins with a dash\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are understood as well.\n"
    "The same work without a window: scriptorix-cli --help. Manual: man scriptorix.\n";

// --help and --version are answered before the window's toolkit starts, so they work without
// a display. Returns the exit code when the program is done.
std::optional<int> AnswerInfoOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("scriptorix " SCRIPTORIX_VERSION "\n", stdout);
      return 0;
    }
  }
  return std::nullopt;
}

// The installed icons (share/icons/hicolor beside the program's bin/ folder, which a build
// folder has too), else the icon theme's, so a taskbar shows the program's own picture.
QIcon ProgramIcon() {
  const QString name = QStringLiteral(SCRIPTORIX_APP_ID);
  QIcon icon;
  QDir hicolor(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor"));
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString file = hicolor.filePath(QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(name));
    if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon.isNull() ? QIcon::fromTheme(name) : icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> done = AnswerInfoOptions(argc, argv)) return *done;
  CatchEndSignals();
  QApplication app(argc, argv);
  // QApplication has taken its own options out of argv by now; what is left is a file, after
  // "--" whatever it looks like.
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      if (i + 1 < argc) file = argv[i + 1];
      break;
    }
    if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "scriptorix: unknown option '%s' (scriptorix --help)\n", argv[i]);
      return 2;
    }
    if (!file) file = argv[i];
  }
  // `scriptorix FILE` (a file manager's "Open with"): the path is made absolute, as the profile
  // keeps it for the next start and as a running window must find it.
  std::string path;
  if (file) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    path = ec ? std::string(file) : absolute.string();
  }
  // One window per user: a running one takes the file, comes forward, and this start ends.
  const QString instanceName = SingleInstance::ServerName();
  if (SingleInstance::HandOver(instanceName, QByteArray::fromStdString(path))) return 0;
  QGuiApplication::setDesktopFileName(QStringLiteral(SCRIPTORIX_APP_ID));
  QApplication::setWindowIcon(ProgramIcon());
  QTranslator qtRussian;
  InstallQtTranslation(qtRussian);

  // The end signal is read from here on: during start-up (a message box of its own waits for
  // a click in a loop of its own) it dismisses the boxes and the program ends once start-up
  // is through; in the event loop it closes the window.
  bool ending = false;
  Tmainform* window = nullptr;
  DismissDialogs dismiss;
  std::optional<QSocketNotifier> endSignals;
  if (endPipe[0] >= 0) {
    endSignals.emplace(endPipe[0], QSocketNotifier::Read);
    QObject::connect(&*endSignals, &QSocketNotifier::activated, &app, [&] {
      DrainEndPipe();
      if (!ending) {
        ending = true;
        app.installEventFilter(&dismiss);
      }
      dismiss.DismissOpen();
      if (window && window->isVisible()) {
        window->EndBySystem();
        window->close();
        QCoreApplication::quit();
      }
    });
  }

  QtFileDialogs dialogs;
  QtErrorBox errors;
  QtUrlOpener urls;
  QtQuestions questions;
  Tmainform form(Platform{dialogs, errors, urls, ClockSeed(), questions}, Locations::OfThisProgram());
  window = &form;
  dialogs.SetParent(&form);
  errors.SetParent(&form);
  questions.SetParent(&form);
  // The session ends (logout): nothing is asked, unsaved work is kept for the next start.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager&) { form.EndBySystem(); });
  // A session saved on its own (no logout yet): the work is kept as it stands, and the window
  // goes on asking as before.
  QObject::connect(&app, &QGuiApplication::saveStateRequest, &form,
                   [&form](QSessionManager&) { form.KeepUnsavedWork(); });
  // The dialogs open where each kind of file was last chosen, as the profile keeps it.
  TmyConfig& config = form.State().config;
  dialogs.SetFolders({nullptr, &config.TemplateFolder, &config.TagFolder, &config.VariantsFolder, &config.ReportFolder,
                      &config.ThesaurusFolder});
  // The file becomes the template once start-up is done.
  if (file && !ending) form.OpenTemplate(path);
  // From now on later starts hand their files to this window.
  SingleInstance instance;
  instance.Listen(instanceName);
  QObject::connect(&instance, &SingleInstance::FileHandedOver, &form, &Tmainform::TakeHandedFile);
  // Ended during start-up: the window's destructor saves the settings as closing it would.
  if (ending) {
    form.EndBySystem();
    return 0;
  }
  form.show();
  return app.exec();
}
