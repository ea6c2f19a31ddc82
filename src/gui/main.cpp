#include <QApplication>
#include <QTranslator>
#include <filesystem>

#include "core/settings/Locations.h"
#include "core/text/Random.h"
#include "gui/Mainform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTranslator qtRussian;
  InstallQtTranslation(qtRussian);
  QtFileDialogs dialogs;
  QtErrorBox errors;
  QtUrlOpener urls;
  Tmainform form(Platform{dialogs, errors, urls, ClockSeed()}, Locations::OfThisProgram());
  dialogs.SetParent(&form);
  errors.SetParent(&form);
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
