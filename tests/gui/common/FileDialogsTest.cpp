// SPDX-License-Identifier: MIT
// The real shared file dialogs, driven as a user would: a name typed without an extension.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <memory>

#include "core/settings/Config.h"
#include "gui/common/Platform.h"
#include "support/TempDir.h"

namespace {

// Answers the next dialog: picks the kind of file (0-based, -1 to keep it) and types a name.
// `shownFilter`, when given, receives the kind of file the dialog came up with.
void AnswerNextDialog(const std::filesystem::path& folder, int pickFilter, const QString& name,
                      QString* shownFilter = nullptr) {
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (shownFilter) *shownFilter = dialog->selectedNameFilter();
    dialog->setDirectory(QString::fromStdString(folder.string()));
    if (pickFilter >= 0)
      if (auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        kinds->setCurrentIndex(pickFilter);
        // A pick by the user, not by the program.
        emit kinds->activated(pickFilter);
        emit kinds->textActivated(kinds->currentText());
      }
    dialog->selectFile(name);
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
}

}  // namespace

TEST(FileDialogs, ANameSavedWithoutExtensionTakesThatOfTheChosenKind) {
  TempDir dir;
  QtFileDialogs dialogs;
  struct Row {
    int filterIndex;  // as the command asks for it
    int userPicks;    // the kind the user then picks, -1 for none
    const char* expected;
  } rows[] = {
      {1, -1, "name.txt"}, {2, -1, "name.tag"}, {3, -1, "name.txt"}, {1, 1, "name.tag"}, {2, 0, "name.txt"},
  };
  for (const Row& r : rows) {
    AnswerNextDialog(dir.Path(), r.userPicks, QStringLiteral("name"));
    std::optional<QString> chosen = dialogs.Save(FileKind(r.filterIndex));
    ASSERT_TRUE(chosen.has_value()) << r.filterIndex << " " << r.userPicks;
    EXPECT_EQ(chosen->toStdString(), (dir / r.expected).string()) << r.filterIndex << " " << r.userPicks;
  }
}

// A run's report is offered as CSV first; a name typed without an extension gets ".csv", and
// the shared save dialog keeps the kind of file it was left with.
TEST(FileDialogs, AReportIsSavedAsCsv) {
  TempDir dir;
  QtFileDialogs dialogs;
  AnswerNextDialog(dir.Path(), -1, QStringLiteral("name"));
  ASSERT_TRUE(dialogs.Save(FileKind::Tags).has_value());
  QString shown;
  AnswerNextDialog(dir.Path(), -1, QStringLiteral("отчёт"), &shown);
  std::optional<QString> chosen = dialogs.Save(FileKind::Report);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(shown, QStringLiteral("CSV (*.csv)"));
  EXPECT_EQ(chosen->toStdString(), (dir / "отчёт.csv").string());
  AnswerNextDialog(dir.Path(), -1, QStringLiteral("name"), &shown);
  ASSERT_TRUE(dialogs.Save(FileKind::AsLeft).has_value());
  EXPECT_EQ(shown, QStringLiteral("Файлы с макросами (*.tag)"));
}

TEST(FileDialogs, OpenAndSaveEachKeepTheKindOfFileTheyWereLeftWith) {
  TempDir dir;
  dir.Write("a.txt", "x");
  dir.Write("a.tag", "x");
  QtFileDialogs dialogs;
  const QString text = QStringLiteral("Текстовые файлы (*.txt)"), tags = QStringLiteral("Файлы с макросами (*.tag)");
  struct Row {
    bool save;
    int filterIndex;  // as the command asks for it; 0 keeps the dialog's last one
    int userPicks;    // the kind the user then picks, -1 for none
    QString shown;    // the kind the dialog comes up with
  } rows[] = {
      {true, 2, -1, tags},   // a tag file saved
      {false, 0, -1, text},  // the comparison page opens: the open dialog's own entry
      {false, 1, 1, text},   // an open where the user picks tag files
      {true, 0, -1, tags},   // the save dialog still has its own
      {false, 0, -1, tags},  // and the open dialog what the user left
      {true, 1, -1, text},  {false, 0, -1, tags},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << (r.save ? "save " : "open ") << r.filterIndex);
    QString shown;
    const QString name = r.save             ? QStringLiteral("b")
                         : r.userPicks == 1 ? QStringLiteral("a.tag")
                                            : QStringLiteral("a.txt");
    AnswerNextDialog(dir.Path(), r.userPicks, name, &shown);
    const auto kind = static_cast<FileKind>(r.filterIndex);
    std::optional<QString> chosen = r.save ? dialogs.Save(kind) : dialogs.Open(kind);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(shown.toStdString(), r.shown.toStdString());
  }
}

TEST(QtTranslation, QtsOwnTextsAreRussian) {
  QTranslator translator;
  ASSERT_TRUE(InstallQtTranslation(translator)) << "install the Debian package qt6-translations-l10n (scripts/deps.sh)";

  // The editors' context menu.
  QPlainTextEdit editor;
  editor.setPlainText(QStringLiteral("текст"));
  std::unique_ptr<QMenu> menu(editor.createStandardContextMenu());
  QStringList captions;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) captions << a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  EXPECT_TRUE(captions.contains(QStringLiteral("Копировать"))) << captions.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(captions.contains(QStringLiteral("Выделить всё"))) << captions.join(QLatin1Char('|')).toStdString();

  // Saving over a file still asks first, in Russian; "No" keeps the dialog open and the file.
  TempDir dir;
  dir.Write("old.txt", "keep");
  QtFileDialogs dialogs;
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    QString question;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setDirectory(QString::fromStdString(dir.Path().string()));
      dialog->selectFile(QStringLiteral("old.txt"));
      QTimer::singleShot(0, [&, dialog] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        question = box->text();
        box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        if (!replace) QTimer::singleShot(0, dialog, &QDialog::reject);
      });
      static_cast<QDialog*>(dialog)->accept();
    });
    std::optional<QString> chosen = dialogs.Save(FileKind::Text);
    EXPECT_TRUE(question.contains(QStringLiteral("уже существует"))) << question.toStdString();
    EXPECT_EQ(chosen.has_value(), replace);
  }
  EXPECT_EQ(ReadAll(dir / "old.txt"), "keep");
}

// Each kind of file has its folder: a dialog opens where that kind was last chosen (kept in
// the profile's fields), the thesaurus at first in the system's thesaurus folder; a
// template's dialog offers web pages and Rich Text Format after the shared entries.
TEST(FileDialogs, EachKindOfFileOpensWhereItWasLastChosen) {
  TempDir dir;
  std::filesystem::create_directories(dir / "templates");
  std::filesystem::create_directories(dir / "tags");
  dir.Write("templates/a.txt", "x");
  dir.Write("tags/a.tag", "x");
  TmyConfig config;
  QtFileDialogs dialogs;
  dialogs.SetFolders({nullptr, &config.TemplateFolder, &config.TagFolder, &config.VariantsFolder, &config.ReportFolder,
                      &config.ThesaurusFolder});
  // Answers the next dialog with `file`, noting the folder and the entries it came up with.
  auto answer = [](const std::filesystem::path& file, QString* folder, QStringList* filters) {
    QTimer::singleShot(0, [=] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      *folder = dialog->directory().absolutePath();
      if (filters) *filters = dialog->nameFilters();
      dialog->setDirectory(QString::fromStdString(file.parent_path().string()));
      dialog->selectFile(QString::fromStdString(file.filename().string()));
      static_cast<QDialog*>(dialog)->accept();
    });
  };
  QString folder;
  QStringList filters;
  answer(dir / "templates" / "a.txt", &folder, &filters);
  ASSERT_TRUE(dialogs.Open(FileKind::Text, FileUse::Template));
  EXPECT_EQ(config.TemplateFolder, (dir / "templates").string());
  EXPECT_EQ(filters.mid(3), QStringList({QStringLiteral("HTML (*.html *.htm)"), QStringLiteral("RTF (*.rtf)")}));
  answer(dir / "tags" / "a.tag", &folder, &filters);
  ASSERT_TRUE(dialogs.Open(FileKind::Tags, FileUse::Tags));
  EXPECT_NE(folder.toStdString(), (dir / "templates").string()) << "tags have a folder of their own";
  EXPECT_EQ(filters.size(), 3) << "only a template's dialog offers web pages and RTF";
  // Each starts where its kind was chosen last, a save as an open.
  answer(dir / "templates" / "b.txt", &folder, nullptr);
  ASSERT_TRUE(dialogs.Save(FileKind::Text, FileUse::Template));
  EXPECT_EQ(folder.toStdString(), (dir / "templates").string());
  answer(dir / "tags" / "a.tag", &folder, nullptr);
  ASSERT_TRUE(dialogs.Open(FileKind::Tags, FileUse::Tags));
  EXPECT_EQ(folder.toStdString(), (dir / "tags").string());
  EXPECT_EQ(config.TagFolder, (dir / "tags").string());
  EXPECT_EQ(config.TemplateFolder, (dir / "templates").string());
  // A thesaurus is looked for where the system keeps them, until one was chosen elsewhere.
  if (std::filesystem::is_directory("/usr/share/mythes")) {
    answer(dir / "tags" / "a.tag", &folder, nullptr);
    ASSERT_TRUE(dialogs.Open(FileKind::Any, FileUse::Thesaurus));
    EXPECT_EQ(folder, QStringLiteral("/usr/share/mythes"));
    EXPECT_EQ(config.ThesaurusFolder, (dir / "tags").string());
  }
  // A folder that is gone is no start.
  config.TagFolder = (dir / "gone").string();
  EXPECT_EQ(StartFolder(FileUse::Tags, &config.TagFolder), QString());
}
