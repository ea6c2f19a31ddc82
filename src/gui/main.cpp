#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTranslator>
#include <csignal>
#include <filesystem>
#include <optional>

#include "core/settings/Locations.h"
#include "core/text/Random.h"
#include "gui/Mainform.h"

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

}  // namespace

int main(int argc, char** argv) {
  CatchEndSignals();
  QApplication app(argc, argv);
  QTranslator qtRussian;
  InstallQtTranslation(qtRussian);
  QtFileDialogs dialogs;
  QtErrorBox errors;
  QtUrlOpener urls;
  Tmainform form(Platform{dialogs, errors, urls, ClockSeed()}, Locations::OfThisProgram());
  dialogs.SetParent(&form);
  errors.SetParent(&form);
  // A signal that came during start-up waits in the pipe until the event loop runs.
  std::optional<QSocketNotifier> endSignals;
  if (endPipe[0] >= 0) {
    endSignals.emplace(endPipe[0], QSocketNotifier::Read);
    QObject::connect(&*endSignals, &QSocketNotifier::activated, &form, [&form] {
      form.close();
      QCoreApplication::quit();
    });
  }
  // `scriptorix FILE` (a file manager's "Open with"): the file becomes the template once
  // start-up is done. QApplication has taken its own options out of argv by now. The path is
  // made absolute, as the profile keeps it for the next start.
  if (argc > 1) {
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(argv[1], ec);
    form.OpenTemplate(ec ? std::string(argv[1]) : file.string());
  }
  form.show();
  return app.exec();
}
