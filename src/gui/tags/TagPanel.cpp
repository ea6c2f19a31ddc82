// SPDX-License-Identifier: MIT
#include "gui/tags/TagPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "core/macros/CollectMacros.h"
#include "core/macros/TagFile.h"
#include "core/text/Errors.h"
#include "core/text/Unicode.h"
#include "gui/common/FixedColours.h"
#include "gui/common/QtText.h"
#include "gui/common/UnsavedWork.h"
#include "gui/tags/PossibleTextsLabel.h"

namespace {

const QColor kMoneyGreen(192, 220, 192);

// The designed places, for a panel 378 pixels wide; SplitMoved moves what follows the width.
constexpr int kLeft = 8;
constexpr int kEditHeight = 21;
constexpr int kButtonHeight = 25;
constexpr int kVariantLeftGap = 210;  // eVariant's left edge is w - 210
constexpr int kFieldsHeight = 118;
constexpr int kDesignedWidth = 378;

const char* const kAdd = "Добавить";
const char* const kApply = "Применить";
const char* const kNameRefused =
    "Имя метки не может содержать «|||», оканчиваться знаком «|» или содержать перевод строки: "
    "такое имя нельзя записать в строку метки. Исправьте имя и нажмите кнопку ещё раз.";
const char* const kVariantsRefused =
    "Варианты не могут содержать перевод строки: строка метки записывается в файл одной строкой.";
const char* const kVariantsCut = "Варианты длиннее 255 знаков обрезаны до 255: ";
const char* const kFileNameTooLong =
    "Имя файла вариантов длиннее 255 знаков и не поместится в метку. Перенесите файл в папку программы и "
    "укажите его имя с обратной косой чертой в начале («\\имя.txt») или выберите файл с более коротким путём.";

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

void PaintMoneyGreen(QWidget* w) { FixLightBackground(w, kMoneyGreen, kMoneyGreen); }

void PaintGrey(QLabel* label) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
  label->setPalette(pal);
}

// A string grid's selection: one whole row, never none while rows exist (a Ctrl+click on
// the selected row must not leave the table without a selected tag).
class TagTable : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
    QItemSelectionModel::SelectionFlags flags = QTableWidget::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
      return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return flags;
  }

 public:
  // Whole rows are chosen, so a row is brought into view upwards or downwards only. The
  // columns are wider than the panel; scrolling sideways to a clicked variants cell would
  // push the names out of sight.
  void scrollTo(const QModelIndex& index, ScrollHint hint) override {
    const int sideways = horizontalScrollBar()->value();
    QTableWidget::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
  }
};

struct QuietScope {
  explicit QuietScope(int& n) : n_(n) { ++n_; }
  ~QuietScope() { --n_; }
  int& n_;
};

QTableWidgetItem* Cell(const std::string& text) {
  auto* item = new QTableWidgetItem(QFromText(text));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

TagPanel::TagPanel(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent)
    : QWidget(parent), state_(state), ws_(workspace), platform_(platform) {
  setObjectName(QStringLiteral("GroupBox3"));
  BuildControls();

  connect(eKey_, &QLineEdit::textChanged, this, [this] { Guarded([this] { UpdateTagEditor(); }); });
  // activated comes from the user only: the program's own choice of an order is no change.
  connect(eVariant_, &QComboBox::activated, this, [this] { Guarded([this] { UpdateTagEditor(); }); });
  connect(eValue_, &QLineEdit::returnPressed, this, [this] { PressApply(); });
  // Typing, pasting or setting past the field's 255 characters drops the rest without a sign.
  connect(eValue_, &QLineEdit::inputRejected, this, [this] {
    if (eValue_->text().size() >= eValue_->maxLength()) eValueCut_ = true;
  });
  connect(bApplyTag_, &QPushButton::clicked, this, [this] { bApplyTagClick(); });
  connect(bDelTag_, &QPushButton::clicked, this, [this] { bDelTagClick(); });
  connect(bTagFile_, &QPushButton::clicked, this, [this] { bTagFileClick(); });
  connect(bTempClear_, &QPushButton::clicked, this, [this] { bTempClearClick(); });
  connect(bTempLoad_, &QPushButton::clicked, this, [this] { bTempLoadClick(); });
  connect(bTempSave_, &QPushButton::clicked, this, [this] { bTempSaveClick(); });
  connect(bGo_, &QPushButton::clicked, this, &TagPanel::bGoClicked);
  // The selection, not the current cell: a mouse press moves the current cell before it
  // selects, and a row loaded at that moment could not move the selection elsewhere.
  connect(eTemplates_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) { OnSelectionChanged(selected); });
  connect(eTemplates_, &QTableWidget::cellClicked, this, [this] { OnCellClicked(); });
  // The table follows the store: whatever changed it, the rows and the fields show it.
  connect(&state_.project, &ProjectModel::TagsChanged, this, [this] { Guarded([this] { RefreshTagGrid(); }); });
  // A new table (a spintax import): the fields and the marks start at its first tag.
  connect(&state_.project, &ProjectModel::TagsReplaced, this, [this] { Guarded([this] { StartAtFirstTag(); }); });
}

void TagPanel::BuildControls() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The fields above the table keep absolute places, so SplitMoved's numbers hold.
  fields_ = new QWidget(this);
  fields_->setFixedHeight(kFieldsHeight);
  const int w = kDesignedWidth;

  label1_ = new QLabel(U("Варианты через \"&\" или имя файла с вариантами:"), fields_);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setTextFormat(Qt::PlainText);
  PaintGrey(label1_);
  label1_->move(kLeft, 3);
  label1_->adjustSize();

  eValue_ = new QLineEdit(fields_);
  eValue_->setObjectName(QStringLiteral("eValue"));
  eValue_->setMaxLength(255);
  // Named by its caption; as a buddy the caption would take its "&" for a shortcut key.
  eValue_->setAccessibleName(label1_->text());
  PaintMoneyGreen(eValue_);
  eValue_->setGeometry(kLeft, 19, w - 17, kEditHeight);

  eKey_ = new QLineEdit(fields_);
  eKey_->setObjectName(QStringLiteral("eKey"));
  // Label2 captions both fields at once; each field gets its own part of it.
  eKey_->setAccessibleName(U("имя метки:"));
  PaintMoneyGreen(eKey_);
  eKey_->setGeometry(kLeft, 62, std::max(0, w - 225), kEditHeight);

  eVariant_ = new QComboBox(fields_);
  eVariant_->setObjectName(QStringLiteral("eVariant"));
  // A drop-down list is read by its value; what it is for comes with it as its description.
  eVariant_->setAccessibleName(U("алгоритм подстановки:"));
  eVariant_->setAccessibleDescription(U("алгоритм подстановки:"));
  eVariant_->setEditable(false);
  eVariant_->addItem(U("Последовательно"));
  eVariant_->addItem(U("Случайно"));
  eVariant_->setCurrentIndex(0);
  PaintMoneyGreen(eVariant_);
  eVariant_->setGeometry(w - kVariantLeftGap, 62, 201, kEditHeight);

  label2_ = new QLabel(fields_);
  label2_->setObjectName(QStringLiteral("Label2"));
  label2_->setTextFormat(Qt::PlainText);
  PaintGrey(label2_);
  label2_->move(kLeft, 46);
  FitLabel2(w);

  // A button is as wide as designed, or wider where the font needs more for its caption.
  auto button = [](QWidget* parent, const char* name, const char* caption, int x, int y, int width) {
    auto* b = new QPushButton(U(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, std::max(width, b->sizeHint().width()), kButtonHeight);
    return b;
  };
  auto after = [](const QWidget* left) { return left->x() + left->width() + 5; };
  bDelTag_ = button(fields_, "bDelTag", "Удалить", kLeft, 88, 75);
  bTagFile_ = button(fields_, "bTagFile", "Файл..", after(bDelTag_), 88, 75);
  bApplyTag_ = button(fields_, "bApplyTag", kApply, after(bTagFile_), 88, 95);
  bApplyTag_->setText(U(kAdd));
  bApplyTag_->setEnabled(false);
  bDelTag_->setEnabled(false);
  column->addWidget(fields_);

  eTemplates_ = new TagTable(0, 3, this);
  eTemplates_->setObjectName(QStringLiteral("eTemplates"));
  eTemplates_->setAccessibleName(U("Таблица меток"));
  eTemplates_->setHorizontalHeaderLabels({U("метка"), QString(), U("варианты")});
  eTemplates_->verticalHeader()->hide();
  eTemplates_->verticalHeader()->setMinimumSectionSize(16);
  eTemplates_->verticalHeader()->setDefaultSectionSize(16);
  eTemplates_->horizontalHeader()->setSectionsClickable(false);
  eTemplates_->horizontalHeader()->setHighlightSections(false);
  eTemplates_->horizontalHeader()->setStretchLastSection(false);
  eTemplates_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  eTemplates_->horizontalHeader()->setMinimumSectionSize(8);
  eTemplates_->setColumnWidth(0, 71);
  eTemplates_->setColumnWidth(1, 22);
  eTemplates_->setColumnWidth(2, 278);
  eTemplates_->setSelectionBehavior(QAbstractItemView::SelectRows);
  eTemplates_->setSelectionMode(QAbstractItemView::SingleSelection);
  eTemplates_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  eTemplates_->setShowGrid(true);
  eTemplates_->setWordWrap(false);
  eTemplates_->setFrameShape(QFrame::NoFrame);
  PaintMoneyGreen(eTemplates_);
  eTemplates_->viewport()->installEventFilter(this);
  column->addWidget(eTemplates_, 1);
  sPossible_ = new PossibleTextsLabel(state_, this);
  column->addWidget(sPossible_);

  groupBox9_ = new QGroupBox(this);
  groupBox9_->setObjectName(QStringLiteral("GroupBox9"));
  groupBox9_->setFixedHeight(41);
  bTempClear_ = button(groupBox9_, "bTempClear", "Очистить", kLeft, 10, 90);
  bTempLoad_ = button(groupBox9_, "bTempLoad", "Загрузить", std::max(kLeft + 96, after(bTempClear_) + 1), 10, 90);
  bTempSave_ = button(groupBox9_, "bTempSave", "Сохранить", std::max(kLeft + 192, after(bTempLoad_) + 1), 10, 90);
  for (QPushButton* b : {bTempClear_, bTempLoad_, bTempSave_}) b->setEnabled(false);
  column->addWidget(groupBox9_);

  groupBox8_ = new QGroupBox(this);
  groupBox8_->setObjectName(QStringLiteral("GroupBox8"));
  groupBox8_->setFixedHeight(45);
  bGo_ = button(groupBox8_, "bGo", "Размножить", w - 122, 12, 113);
  bGo_->setShortcut(Qt::Key_F5);
  bGo_->setToolTip(U("Размножить (F5)"));
  bGo_->setEnabled(false);
  // What Размножить would make, one text at a time, beside it.
  bPreview_ = button(groupBox8_, "bPreview", "Пример текста", 9, 12, 113);
  bPreview_->setToolTip(U("Один текст из шаблона и меток, как его составит Размножить; варианты выделены"));
  bPreview_->setEnabled(false);
  connect(bPreview_, &QPushButton::clicked, this, &TagPanel::bPreviewClicked);
  groupBox8_->installEventFilter(this);
  column->addWidget(groupBox8_);
}

bool TagPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == groupBox8_ && event->type() == QEvent::Resize) FitGo();
  if (watched == eTemplates_->viewport() && event->type() == QEvent::MouseButtonPress) rowChangedSincePress_ = false;
  return QWidget::eventFilter(watched, event);
}

void TagPanel::Guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
  }
}

int TagPanel::SelectedRow() const {
  int row = eTemplates_->currentRow();
  return row < 0 || row >= eTemplates_->rowCount() ? 0 : row + 1;
}

void TagPanel::SelectRowQuietly(int row) {
  QuietScope quiet(quiet_);
  if (row <= 0) eTemplates_->setCurrentCell(-1, -1);
  else eTemplates_->setCurrentCell(row - 1, std::max(0, eTemplates_->currentColumn()));
}

void TagPanel::OnSelectionChanged(const QItemSelection& selected) {
  if (quiet_ > 0 || selected.isEmpty() || SelectedRow() == 0) return;
  rowChangedSincePress_ = true;
  Guarded([this] { eTemplatesClick(); });
}

void TagPanel::OnCellClicked() {
  if (rowChangedSincePress_) return;
  Guarded([this] { eTemplatesClick(); });
}

void TagPanel::KeepSelection(int previousRow) {
  const int count = eTemplates_->rowCount();
  if (count == 0) {
    SelectRowQuietly(0);
    return;
  }
  SelectRowQuietly(previousRow == 0 ? 1 : std::min(previousRow, count));
}

void TagPanel::RefreshTagGrid() {
  const TagStore& tags = state_.project.Tags();
  const int previousRow = SelectedRow();
  {
    QuietScope quiet(quiet_);
    if (FirstLineNamesNoTag(tags.Lines())) RefuseWrongTagFile();
    const int count = static_cast<int>(tags.Count());
    // Cells of rows past a malformed line must not keep what an earlier store showed there.
    eTemplates_->clearContents();
    eTemplates_->setRowCount(count);
    try {
      for (int i = 0; i < count; ++i) {
        const std::string& line = tags.Line(static_cast<size_t>(i));
        if (line.find(TagSeparator) == std::string::npos) continue;  // shows as an empty row
        TagEntry entry;
        tags.ParseTag(static_cast<size_t>(i), entry);
        eTemplates_->setItem(i, 0, Cell(entry.Name));
        eTemplates_->setItem(i, 1, Cell(std::to_string(entry.Order)));
        eTemplates_->setItem(i, 2, Cell(entry.Variants));
      }
    } catch (...) {
      KeepSelection(previousRow);
      throw;
    }
    KeepSelection(previousRow);
  }
  UpdateTagEditor();
}

void TagPanel::RefuseWrongTagFile() {
  QuietScope quiet(quiet_);
  state_.project.EditTags()->Clear();
  state_.project.MarkTagsSaved({}, std::nullopt);  // nothing of the refused file is kept to lose
  eTemplates_->setRowCount(0);
  throw AppError(kWrongTagFileMessage);
}

std::vector<std::string> TagPanel::LoadTagLines(const std::string& path, TagFileNotes& notes) {
  try {
    return LoadTagFile(path, notes);
  } catch (const WrongTagFileError&) {
    RefuseWrongTagFile();
  }
}

void TagPanel::LoadTags(const std::string& path, TagFileNotes& notes) {
  std::vector<std::string> lines = LoadTagLines(path, notes);
  state_.project.EditTags()->SetLines(std::move(lines));
  state_.project.MarkTagsSaved(path, notes.form);
}

void TagPanel::UpdateTagEditor() {
  bApplyTag_->setEnabled(!eKey_->text().isEmpty() && eVariant_->currentIndex() >= 0);
  const int i = state_.project.Tags().FindTag(ToText(eKey_->text()));
  if (i == -1) {
    bApplyTag_->setText(U(kAdd));
    bDelTag_->setEnabled(false);
    return;
  }
  bApplyTag_->setText(U(kApply));
  bDelTag_->setEnabled(true);
  if (i >= eTemplates_->rowCount() || SelectedRow() == i + 1) return;
  SelectRowQuietly(i + 1);
  eTemplatesClick();
}

void TagPanel::eTemplatesClick() {
  const int r = SelectedRow();
  if (r <= 0) return;
  // Chosen first: loading the fields may choose another row with the same name, which then
  // stands. The editor marks the chosen tag's macros.
  state_.project.SelectTag(r - 1);
  TagEntry entry;
  state_.project.Tags().ParseTag(static_cast<size_t>(r - 1), entry);
  // eValue and eVariant first: a change of eKey runs UpdateTagEditor, which must see this
  // tag's order (an order other than 0 and 1 leaves no item selected and bApplyTag
  // disabled), and which may load another row whose values must then stand.
  eValue_->setText(QFromText(entry.Variants));
  eValueCut_ = false;
  eVariant_->setCurrentIndex(entry.Order == 0 || entry.Order == 1 ? entry.Order : -1);
  const QString name = QFromText(entry.Name);
  if (eKey_->text() != name) eKey_->setText(name);  // runs UpdateTagEditor through textChanged
  else UpdateTagEditor();
}

void TagPanel::StartAtFirstTag() {
  if (eTemplates_->rowCount() > 0) {
    SelectRowQuietly(1);
    return eTemplatesClick();
  }
  // No tag is left to show: the fields would otherwise offer a deleted tag as if it were
  // stored, and the editor would go on marking its macros as the chosen ones.
  eValue_->clear();
  eValueCut_ = false;
  eVariant_->setCurrentIndex(0);
  eKey_->clear();  // runs UpdateTagEditor
  state_.project.SelectTag(-1);
}

void TagPanel::PressApply() {
  if (bApplyTag_->isEnabled()) bApplyTagClick();
}

void TagPanel::bApplyTagClick() {
  Guarded([this] {
    const std::string name = ToText(eKey_->text());
    const std::string variants = ToText(eValue_->text());
    if (!TagStore::NameFitsLine(name)) throw AppError(kNameRefused);
    if (!TagStore::VariantsFitLine(variants)) throw AppError(kVariantsRefused);
    const int order = eVariant_->currentIndex();
    const int i = state_.project.Tags().FindTag(name);
    if (i == -1) state_.project.EditTags()->AddTag(name, variants, order);
    else state_.project.EditTags()->ReplaceTag(static_cast<size_t>(i), name, variants, order);
    if (std::exchange(eValueCut_, false)) throw AppError(std::string(kVariantsCut) + kLongVariantsAdvice);
  });
}

void TagPanel::bDelTagClick() {
  Guarded([this] {
    const int r = SelectedRow();
    if (r > 0 && static_cast<size_t>(r - 1) < state_.project.Tags().Count())
      state_.project.EditTags()->Delete(static_cast<size_t>(r - 1));
    eTemplatesClick();  // the row that takes the deleted one's place
  });
}

void TagPanel::bTempClearClick() {
  if (!MayReplace(state_, platform_, ws_, kTagsPart)) return;
  Guarded([this] {
    state_.project.ReplaceTags({});  // the fields and the marks let go of every tag
    state_.project.MarkTagsSaved({}, std::nullopt);
  });
}

void TagPanel::bTagFileClick() {
  const std::optional<QString> chosen = platform_.dialogs.Open(FileKind::Text, FileUse::Variants);
  if (!chosen) return;
  // Cut to what the field holds, the name would lead nowhere and be taken for variants.
  if (static_cast<int>(utf8::CharCount(ToText(*chosen))) > eValue_->maxLength()) {
    ws_.ShowError(kFileNameTooLong);
    return;
  }
  eValue_->setText(*chosen);
  if (SelectedRow() > 0) PressApply();
}

void TagPanel::bTempLoadClick() {
  if (!MayReplace(state_, platform_, ws_, kTagsPart)) return;
  const std::optional<QString> chosen = platform_.dialogs.Open(FileKind::Tags, FileUse::Tags);
  if (!chosen) return;
  Guarded([&] {
    const std::string path = FsPath(*chosen);
    TagFileNotes notes;
    // A file that cannot be read leaves store and name as they were.
    LoadTags(path, notes);
    if (notes.Any()) throw AppError(notes.Message(path));
  });
}

// The tag file's "Сохранить" asks for the file each time, as it always has.
void TagPanel::bTempSaveClick() { SaveTagFile(state_, platform_, ws_, true); }

void TagPanel::bGetTagsClick() {
  Guarded(
      [this] { CollectMacros(state_.project.TemplateText(), state_.config.Delimiter, *state_.project.EditTags()); });
}

void TagPanel::SplitMoved(int w) {
  state_.config.TagPanelWidth = w;
  eTemplates_->setColumnWidth(2, std::max(0, w - 50));
  eValue_->resize(std::max(0, w - 17), eValue_->height());
  eKey_->resize(std::max(0, w - 225), eKey_->height());
  eVariant_->move(w - kVariantLeftGap, eVariant_->y());
  FitLabel2(w);
  FitGo();
}

void TagPanel::FitLabel2(int w) {
  // One caption over both fields: a run of spaces carries its second part over eVariant.
  const QString first = U("имя метки:"), second = U("алгоритм подстановки:");
  const QFontMetrics fm(label2_->font());
  const int space = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));
  const int gap = (w - kVariantLeftGap) - kLeft - fm.horizontalAdvance(first);
  const int spaces = std::max(2, (gap + space - 1) / space);
  label2_->setText(first + QString(spaces, QLatin1Char(' ')) + second);
  label2_->adjustSize();
}

void TagPanel::FitGo() { bGo_->move(groupBox8_->width() - 122, bGo_->y()); }

int TagPanel::KeyColumnWidth() const { return eTemplates_->columnWidth(0); }

void TagPanel::SetKeyColumnWidth(int width) { eTemplates_->setColumnWidth(0, width); }

void TagPanel::EnableCommands() {
  for (QPushButton* b : {bGo_, bPreview_, bTempClear_, bTempLoad_, bTempSave_}) b->setEnabled(true);
}
