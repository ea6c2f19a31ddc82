// SPDX-License-Identifier: MIT
#include "gui/options/OptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <exception>

#include "core/morphology/SharedMorphology.h"
#include "core/settings/Profile.h"
#include "core/text/Lines.h"

// Builds the options page and carries settings between its controls and the shared record in
// state_. Opening the page fills the controls from the record; applying copies them back, swaps
// the delimiter in the template and saves the profile. The constructor only creates controls, so
// ShowOptions has to run before ApplyOptions, or the controls' initial states would be stored as
// settings. NumberField, used for the uniqueness limit, keeps its number only as text and parses
// it at each read.
NumberField::NumberField(QWidget* parent) : QAbstractSpinBox(parent) {
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  SetValue(0);
}

// Parses the text anew at each call, so there is no stored number that could disagree with what is
// shown. When parsing fails, the result is 0 whatever the parser left in v.
int32_t NumberField::Value() const {
  int v = 0;
  return ParseDecimalInt32(text().toStdString(), v) ? v : 0;
}

void NumberField::SetValue(int32_t value) { SetText(QString::number(value)); }

void NumberField::SetText(const QString& text) { lineEdit()->setText(text); }

void NumberField::stepBy(int steps) {
  // The sum is made in 64 bits and then clamped, because a step at the end of the range would
  // overflow an int32_t: 2147483647 plus 1 becomes 2147483648 and is clamped back to 2147483647.
  // An unreadable text counts as 0, so one step up from it gives 1.
  int64_t v = int64_t(Value()) + steps;
  SetValue(static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
}

// Checks characters only, not their order: an empty text or "1-,5" is Acceptable too. Whether the
// text is a number is decided in Value().
QValidator::State NumberField::validate(QString& input, int&) const {
  for (QChar c : input)
    if (!c.isDigit() && c != u'+' && c != u'-' && c != u',' && c != u'.') return QValidator::Invalid;
  return QValidator::Acceptable;
}

// Both buttons stay active even at the ends of the int32_t range, where stepBy simply leaves the
// value at the limit.
QAbstractSpinBox::StepEnabled NumberField::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

namespace {

// Like the two helpers below, gives the new widget a parent, which owns and deletes it, and an
// object name by which findChild or a style sheet can reach it. Adding it to a layout is left to
// the caller.
QGroupBox* Group(QWidget* parent, const char* name, const QString& title) {
  auto* g = new QGroupBox(title, parent);
  g->setObjectName(QString::fromLatin1(name));
  return g;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QCheckBox(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

}  // namespace

OptionsPage::OptionsPage(AppState& state, Workspace& workspace, QWidget* parent)
    : QWidget(parent), state_(state), ws_(workspace) {
  setObjectName(QStringLiteral("TabSheet3"));
  auto* page = new QVBoxLayout(this);

  auto* g6 = Group(this, "GroupBox6", QString());
  auto* row6 = new QHBoxLayout(g6);
  auto* apply = new QPushButton(QStringLiteral("Применить"), g6);
  apply->setObjectName(QStringLiteral("bApplyOptions"));
  auto* cancel = new QPushButton(QStringLiteral("Отменить"), g6);
  cancel->setObjectName(QStringLiteral("bCancelOptions"));
  row6->addWidget(apply);
  row6->addWidget(cancel);
  row6->addStretch(1);
  page->addWidget(g6);

  auto* g10 = Group(this, "GroupBox10", QStringLiteral(" Редактирование "));
  auto* col10 = new QVBoxLayout(g10);
  auto* row10 = new QHBoxLayout;
  QLabel* label4 = Label(g10, "Label4", QStringLiteral("Символ разделителя (перед макросом)"));
  row10->addWidget(label4);
  delBox_ = new QComboBox(g10);
  delBox_->setObjectName(QStringLiteral("DelBox"));
  delBox_->setEditable(false);
  label4->setBuddy(delBox_);
  for (char d : kDelimiters) delBox_->addItem(QString(QChar::fromLatin1(d)));
  row10->addWidget(delBox_);
  row10->addStretch(1);
  col10->addLayout(row10);
  bHighlight_ =
      Check(g10, "bHighlight",
            QStringLiteral("Подсвечивать макросы в тексте (может замедлить работу с текстами большого объема)"));
  col10->addWidget(bHighlight_);
  bSynMorph_ = Check(g10, "bSynMorph", QStringLiteral("«Найти Синонимы» учитывает морфологию"));
  col10->addWidget(bSynMorph_);
  page->addWidget(g10);

  auto* g4 = Group(this, "GroupBox4", QStringLiteral(" Параметры сохранения  текстов "));
  auto* col4 = new QVBoxLayout(g4);
  bSaveOne_ = Check(g4, "bSaveOne",
                    QStringLiteral("Сохранять все варианты в один файл (для дальнейшего импорта пакетом напр.)"));
  bClearFiles_ = Check(g4, "bClearFiles", QStringLiteral("Перед сохранением текстов очищать каталог"));
  bOneLine_ = Check(g4, "bOneLine", QStringLiteral("Сохранять текст статьи одной строчкой (для сабмиттера напр.)"));
  col4->addWidget(bSaveOne_);
  col4->addWidget(bClearFiles_);
  col4->addWidget(bOneLine_);
  // The encoding of the texts, pages and new template and tag files; a file that was loaded
  // is saved back in its own.
  auto* row4 = new QHBoxLayout;
  QLabel* labelEncoding = Label(g4, "LabelEncoding", QStringLiteral("Кодировка файлов"));
  row4->addWidget(labelEncoding);
  encodingBox_ = new QComboBox(g4);
  encodingBox_->setObjectName(QStringLiteral("EncodingBox"));
  encodingBox_->setEditable(false);
  labelEncoding->setBuddy(encodingBox_);
  for (TextEncoding e : {TextEncoding::Cp1251, TextEncoding::Utf8})
    encodingBox_->addItem(QString::fromLatin1(EncodingName(e).data(), static_cast<int>(EncodingName(e).size())));
  row4->addWidget(encodingBox_);
  row4->addStretch(1);
  col4->addLayout(row4);
  // How many texts a run writes: by default as many as the longest list has variants; any
  // number up to the count of possible texts, then without repeats unless the user allows them.
  auto* rowTexts = new QHBoxLayout;
  QLabel* labelTexts = Label(g4, "LabelTexts", QStringLiteral("Сколько текстов"));
  rowTexts->addWidget(labelTexts);
  eTexts_ = new QSpinBox(g4);
  eTexts_->setObjectName(QStringLiteral("eTexts"));
  eTexts_->setAccessibleName(QStringLiteral("Сколько текстов"));
  eTexts_->setRange(0, INT32_MAX);
  eTexts_->setSpecialValueText(QStringLiteral("по самому длинному списку"));
  eTexts_->setToolTip(
      QStringLiteral("0 — столько, сколько вариантов в самом длинном списке; больше возможных "
                     "текстов не пишется"));
  labelTexts->setBuddy(eTexts_);
  rowTexts->addWidget(eTexts_);
  bNoRepeats_ = Check(g4, "bNoRepeats", QStringLiteral("Без повторов"));
  bNoRepeats_->setAccessibleName(QStringLiteral("Без повторов"));
  bNoRepeats_->setToolTip(QStringLiteral("Текст, совпавший с уже написанным, выбирается заново"));
  rowTexts->addWidget(bNoRepeats_);
  rowTexts->addStretch(1);
  col4->addLayout(rowTexts);
  // Repeats can only come with a number of texts asked for.
  connect(eTexts_, &QSpinBox::valueChanged, bNoRepeats_, [this](int n) { bNoRepeats_->setEnabled(n > 0); });
  // Where the texts go depends on how the program is installed; the user should not have to guess.
  lArticlesFolder_ = Label(g4, "lArticlesFolder", QString());
  lArticlesFolder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lArticlesFolder_->setWordWrap(true);
  col4->addWidget(lArticlesFolder_);
  page->addWidget(g4);

  auto* g7 = Group(this, "GroupBox7", QStringLiteral(" HTML "));
  auto* col7 = new QVBoxLayout(g7);
  bSetHTML_ = Check(g7, "bSetHTML",
                    QStringLiteral("Сохранять в HTML (исп. теги $html-title, $html-desc, $html-keys, $html-footer)"));
  col7->addWidget(bSetHTML_);
  page->addWidget(g7);

  auto* g14 = Group(this, "GroupBox14", QStringLiteral(" Проверка уникальности "));
  auto* col14 = new QVBoxLayout(g14);
  bUnikCheck_ = Check(
      g14, "bUnikCheck",
      QStringLiteral("Делать сравнение текста с первым вариантом при генерации (значительно снизит её скорость)"));
  col14->addWidget(bUnikCheck_);
  auto* row14 = new QHBoxLayout;
  QLabel* label9 = Label(g14, "Label9", QStringLiteral("и не принимать варианты с процентом совпадений выше"));
  row14->addWidget(label9);
  eUnikVal_ = new NumberField(g14);
  eUnikVal_->setObjectName(QStringLiteral("eUnikVal"));
  label9->setBuddy(eUnikVal_);
  eUnikVal_->setMinimumWidth(70);
  row14->addWidget(eUnikVal_);
  row14->addWidget(Label(g14, "Label10", QStringLiteral("(предлагаю считать нормой 50%)")));
  row14->addStretch(1);
  col14->addLayout(row14);
  bUnikAll_ = Check(g14, "bUnikAll", QStringLiteral("Сравнивать с каждым принятым текстом"));
  col14->addWidget(bUnikAll_);
  bCheckLemma_ = Check(g14, "bCheckLemma", QStringLiteral("Эмуляция лемматизации текстов"));
  col14->addWidget(bCheckLemma_);
  page->addWidget(g14);
  page->addStretch(1);

  connect(apply, &QPushButton::clicked, this, &OptionsPage::bApplyOptionsClick);
  connect(cancel, &QPushButton::clicked, this, &OptionsPage::bCancelOptionsClick);
}

void OptionsPage::ShowOptions() {
  const TmyConfig& c = state_.config;
  delBox_->setCurrentIndex(c.DelimiterIndex >= 0 && c.DelimiterIndex < 4 ? c.DelimiterIndex : 0);
  bHighlight_->setChecked(c.Highlight != 0);
  bSaveOne_->setChecked(c.SaveOneFile != 0);
  bClearFiles_->setChecked(c.ClearFolder != 0);
  bOneLine_->setChecked(c.OneLine != 0);
  encodingBox_->setCurrentIndex(c.OutputEncoding() == TextEncoding::Utf8 ? 1 : 0);
  bSetHTML_->setChecked(c.SaveHtml != 0);
  bUnikCheck_->setChecked(c.UniqueCheck != 0);
  eUnikVal_->SetValue(c.UniqueLimit);
  bCheckLemma_->setChecked(c.Lemmatize != 0);
  bUnikAll_->setChecked(c.AgainstAll != 0);
  eTexts_->setValue(std::max(0, c.TextsWanted));
  bNoRepeats_->setChecked(c.NoRepeats != 0);
  bNoRepeats_->setEnabled(c.TextsWanted > 0);
  // Without the morphology data the option cannot work: shown off, disabled, and why.
  const std::string unavailable = MorphologyUnavailable(state_.locations.MorphologyFolders());
  bSynMorph_->setEnabled(unavailable.empty());
  bSynMorph_->setChecked(unavailable.empty() && c.SynonymMorphology != 0);
  bSynMorph_->setToolTip(unavailable.empty() ? QStringLiteral("Синонимы ставятся в форму слова текста")
                                             : QString::fromStdString(unavailable));
  lArticlesFolder_->setText(QStringLiteral("Тексты сохраняются в папку ") +
                            QString::fromStdString(state_.locations.ArticlesFolder().string()));
}

void OptionsPage::ApplyOptions() {
  TmyConfig& c = state_.config;
  c.DelimiterIndex = std::max(0, delBox_->currentIndex());
  const char delimiter = kDelimiters[c.DelimiterIndex];
  // Every occurrence of the old delimiter changes, not only those that begin macros; the
  // text is put back whole even when nothing changed, which drops its formatting.
  std::string text = state_.project.TemplateText();
  std::replace(text.begin(), text.end(), c.Delimiter, delimiter);
  // The editor marks a new text as it goes in while highlighting is on; the switch the user
  // chose must already hold, or a text meant to lose its marks would be marked again.
  c.Highlight = bHighlight_->isChecked();
  state_.project.SetTemplateText(text);
  c.Delimiter = delimiter;
  c.SaveHtml = bSetHTML_->isChecked();
  c.ClearFolder = bClearFiles_->isChecked();
  c.SaveOneFile = bSaveOne_->isChecked();
  c.UniqueCheck = bUnikCheck_->isChecked();
  c.OneLine = bOneLine_->isChecked();
  c.FileEncoding = encodingBox_->currentIndex() == 1 ? 1 : 0;
  c.UniqueLimit = eUnikVal_->Value();
  c.Lemmatize = bCheckLemma_->isChecked();
  c.AgainstAll = bUnikAll_->isChecked();
  c.TextsWanted = eTexts_->value();
  c.NoRepeats = bNoRepeats_->isChecked();
  if (bSynMorph_->isEnabled()) c.SynonymMorphology = bSynMorph_->isChecked();
  state_.project.SettingsChanged();
}

void OptionsPage::bOptionsClick() {
  // Filling the controls before the page appears discards edits left from an earlier, cancelled
  // visit.
  ShowOptions();
  ws_.ShowPage(Page::Options);
}

void OptionsPage::bApplyOptionsClick() {
  // When the file cannot be written the new settings stay in force and the page stays open.
  try {
    ApplyOptions();
    // The file is written from the record, so the controls must have been applied first. An
    // exception here skips the page change below.
    WriteProfile(state_.locations.ProfileFolder(), state_.config);
    ws_.ShowPage(Page::Workspace);
  } catch (const std::exception& e) {
    // The exception is dealt with inside the slot because Qt does not support exceptions passing
    // through its signal and event handling.
    ws_.ShowError(e.what());
  }
}

// Nothing needs restoring, since edits reach the record only through ApplyOptions. After an apply
// whose save failed, the record already holds the new settings, and leaving this way keeps them.
void OptionsPage::bCancelOptionsClick() { ws_.ShowPage(Page::Workspace); }
