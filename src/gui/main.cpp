#include <QApplication>
#include <QTranslator>

#include "core/text/Random.h"
#include "gui/Mainform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTranslator qtRussian;
  InstallQtTranslation(qtRussian);
  QtFileDialogs dialogs;
  QtErrorBox errors;
  QtUrlOpener urls;
  std::string programDir = QCoreApplication::applicationDirPath().toStdString() + "/";
  Tmainform form(Platform{dialogs, errors, urls, ClockSeed()}, programDir);
  dialogs.SetParent(&form);
  errors.SetParent(&form);
  form.show();
  return app.exec();
}
