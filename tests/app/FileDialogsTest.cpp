// The real shared file dialogs, driven as a user would: a name typed without an extension.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>
#include <functional>

#include "app/Platform.h"
#include "support/TempDir.h"

namespace {

// Answers the next dialog: picks the kind of file (0-based, -1 to keep it) and types a name.
void AnswerNextDialog(const std::filesystem::path& folder, int pickFilter, const QString& name) {
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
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
    std::optional<QString> chosen = dialogs.Save(r.filterIndex);
    ASSERT_TRUE(chosen.has_value()) << r.filterIndex << " " << r.userPicks;
    EXPECT_EQ(chosen->toStdString(), (dir / r.expected).string()) << r.filterIndex << " " << r.userPicks;
  }
}
