/*
 * Builds the program settings page and moves its contents to and from ProgramSettingsValues. The
 * controls themselves hold the state: Show fills them, the user edits them, and Values reads them
 * afresh at each call, so there is no second copy to keep in step. The "..." buttons pass a
 * field's text through a dialog and write back the choice. The Test button goes further: it tidies
 * its fields, has TestRunProcess work out the command, and then either reports a path that wine
 * cannot reach or starts the process.
 */
#include "app/SettingsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ErrorReport.h"
#include "app/TestRun.h"
#include "platform/Dialogs.h"
#include "platform/widgets/TextCodec.h"
#include "platform/widgets/WrappingCheckBox.h"
#include "scheduler/RunCommandLine.h"
#include "support/Cp1251.h"
#include "support/Text.h"

namespace kelv {
namespace {

constexpr int kAllFilesFilter = 7;  // "Все файлы" of OD1: wine has no extension

QString R(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Writes the trimmed text back into the field as well as returning it, so that what the user sees
// is exactly what is used.
std::string TrimEdit(QLineEdit& edit) {
    std::string text = TrimmedCopy(FromQt(edit.text()));
    edit.setText(ToQt(text));
    return text;
}

// The caller places the button in a layout and connects it; `parent` owns it.
QToolButton* Picker(const char* name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    b->setAutoRaise(true);
    return b;
}

// A label in column 0 of `row` and an edit named `name` beside it.
QLineEdit* LabelledEdit(QGridLayout& grid, int row, const QString& label, const char* name,
                        QWidget* parent) {
    // Column 2 of the row stays free, which is where the callers put the picker button.
    grid.addWidget(new QLabel(label, parent), row, 0);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    grid.addWidget(edit, row, 1);
    return edit;
}

// An edit that takes a whole number from 0 to `maximum` only.
QLineEdit* NumberEdit(const char* name, int maximum, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The validator is a child of the edit and is deleted with it.
    edit->setValidator(new QIntValidator(0, maximum, edit));
    // The length limit follows from the digits of the maximum: a maximum of 500, for instance,
    // would allow three characters.
    edit->setMaxLength(QString::number(maximum).size());
    // The width does not depend on `maximum`: room for seven digits plus 12 pixels, so the number
    // fields share one width limit.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    return edit;
}

// The open dialog with `filter` on the file named in `edit`; the file chosen replaces it.
void PickFileInto(Dialogs& dialogs, int filter, QLineEdit& edit) {
    // `name` goes in as the starting file and comes out as the chosen one; when OpenFile returns
    // false the field keeps its text, untrimmed spaces included.
    std::string name = TrimmedCopy(FromQt(edit.text()));
    if (dialogs.OpenFile(filter, name)) edit.setText(ToQt(name));
}

// The number of a NumberEdit; an empty field gives `fallback`.
int NumberOf(const QLineEdit& edit, int fallback) {
    // toInt gives 0 for text that is no number, so only `ok` tells an empty field from a typed
    // "0": "" yields `fallback`, while "0" yields 0.
    bool ok = false;
    const int value = edit.text().trimmed().toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}

}  // namespace

RadioGroup::RadioGroup(const char* name, const QString& title, const QStringList& items,
                       QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
    setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        // Gives names such as RG1_0, RG1_1 and RG1_2, by which a single button can be found.
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        // The button's id in the group is its item index; ItemIndex relies on this.
        group_->addButton(b, i);
        layout->addWidget(b);
        buttons_.push_back(b);
    }
}

int RadioGroup::ItemIndex() const {
    // checkedId is -1 when no button is checked, which is also the index for "none selected".
    return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the states are set. Without this, SetItemIndex(-1) would leave the old choice
    // standing. With three items, index 1 sets false, true, false; index -1 or 3 sets all three to
    // false.
    group_->setExclusive(false);
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(static_cast<int>(i) == index);
    group_->setExclusive(true);
}

// Creates the controls with their initial values and connects the buttons. Widgets get their group
// box or the page as parent, and Qt deletes them with it, so the member pointers are plain and
// need no clean-up. The object names are fixed identifiers, separate from the visible Russian
// captions.
SettingsPage::SettingsPage(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TabSheet4"));
    // Two columns, so that the page keeps to the window's normal size: the configurator on the
    // left, how the program starts and runs on the right.
    auto* page = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    // The stretch factors share the width 3 to 2 in favour of the left column, which holds the
    // long path fields.
    page->addLayout(left, 3);
    page->addLayout(right, 2);

    auto* group1C = new QGroupBox(R("1C : "), this);
    group1C->setObjectName(QStringLiteral("GroupBox1C"));
    auto* grid1C = new QGridLayout(group1C);
    grid1C->addWidget(new QLabel(R("Полное имя exe-файла 1C : "), group1C), 0, 0, 1, 3);
    edit1Cexe_ = new QLineEdit(R("C:\\Program Files\\1Cv77\\BIN\\1cv7s.exe"), group1C);
    edit1Cexe_->setObjectName(QStringLiteral("Edit1Cexe"));
    grid1C->addWidget(edit1Cexe_, 1, 0, 1, 2);
    speedButton5_ = Picker("SpeedButton5", group1C);
    grid1C->addWidget(speedButton5_, 1, 2);
    editWine_ = LabelledEdit(*grid1C, 2, R("Программа wine : "), "EditWine", group1C);
    editWine_->setToolTip(R("Пусто: exe-файл 1C запускается без wine"));
    speedButtonWine_ = Picker("SpeedButtonWine", group1C);
    grid1C->addWidget(speedButtonWine_, 2, 2);
    editWinePrefix_ = LabelledEdit(*grid1C, 3, R("Префикс wine : "), "EditWinePrefix", group1C);
    editWinePrefix_->setToolTip(R("Пусто: префикс wine по умолчанию ($HOME/.wine)"));
    speedButtonWinePrefix_ = Picker("SpeedButtonWinePrefix", group1C);
    grid1C->addWidget(speedButtonWinePrefix_, 3, 2);

    // The test group sits inside the 1C group, in row 4 below the paths, because the test run uses
    // those paths too.
    auto* groupTest = new QGroupBox(R("Тест : "), group1C);
    groupTest->setObjectName(QStringLiteral("GroupBoxTest"));
    auto* gridTest = new QGridLayout(groupTest);
    gridTest->addWidget(new QLabel(R("Строка инициализации 1C : "), groupTest), 0, 0);
    editInit1C_ = new QLineEdit(R("/D /N /P"), groupTest);
    editInit1C_->setObjectName(QStringLiteral("EditInit1C"));
    gridTest->addWidget(editInit1C_, 0, 1);
    gridTest->addWidget(new QLabel(R("PRM-файл : "), groupTest), 1, 0);
    editPrmTest_ = new QLineEdit(groupTest);
    editPrmTest_->setObjectName(QStringLiteral("EditPRM_test"));
    gridTest->addWidget(editPrmTest_, 1, 1);
    speedButton6_ = Picker("SpeedButton6", groupTest);
    gridTest->addWidget(speedButton6_, 1, 2);
    button1_ = new QPushButton(QStringLiteral("Test"), groupTest);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setToolTip(R("Тест. Реальный запуск на выполнение"));
    gridTest->addWidget(button1_, 2, 1, 1, 2, Qt::AlignRight);
    grid1C->addWidget(groupTest, 4, 0, 1, 3);
    left->addWidget(group1C);
    // The stretch takes the spare height, so the group stays at the top instead of being pulled
    // apart; the right column ends the same way.
    left->addStretch(1);

    auto* groupStart = new QGroupBox(R("Запуск : "), this);
    groupStart->setObjectName(QStringLiteral("GroupBoxStart"));
    auto* startRow = new QVBoxLayout(groupStart);
    rg1_ = new RadioGroup("RG1", R("Запуск этой программы : "),
                          {R("Минимизировать"), R("Максимизировать"), R("Нормально")}, groupStart);
    // Item 0 (minimise) is selected until Show puts another index here.
    rg1_->SetItemIndex(0);
    startRow->addWidget(rg1_);
    checkBox100_ = new WrappingCheckBox(R("При запуске сразу выполнять задание"), groupStart);
    checkBox100_->setObjectName(QStringLiteral("CheckBox100"));
    startRow->addWidget(checkBox100_);
    right->addWidget(groupStart);

    // How runs are watched: the grace for the archives after the configurator has ended, the
    // time limit of a run, and the program told of every failed run.
    auto* groupRun = new QGroupBox(R("Выполнение : "), this);
    groupRun->setObjectName(QStringLiteral("GroupBoxRun"));
    auto* gridRun = new QGridLayout(groupRun);
    gridRun->addWidget(new QLabel(R("Ждать архивы, сек : "), groupRun), 0, 0);
    editWaitAfterExit_ = NumberEdit("EditWaitAfterExit", kMaxWaitAfterExitSeconds, groupRun);
    // Only the text shown at first. If the field is later emptied, Values takes the number from
    // DefaultProgramSettings, not from here.
    editWaitAfterExit_->setText(QStringLiteral("60"));
    editWaitAfterExit_->setToolTip(
        R("Сколько ждать архивы после завершения 1С, прежде чем продолжить задачи"));
    gridRun->setSpacing(2);
    gridRun->addWidget(editWaitAfterExit_, 0, 1, Qt::AlignLeft);
    gridRun->addWidget(new QLabel(R("Предел 1С, мин : "), groupRun), 1, 0);
    editRunTimeLimit_ = NumberEdit("EditRunTimeLimit", kMaxRunTimeLimitMinutes, groupRun);
    editRunTimeLimit_->setText(QStringLiteral("0"));
    editRunTimeLimit_->setToolTip(R("1С, работающий дольше, останавливается; 0 - без предела"));
    gridRun->addWidget(editRunTimeLimit_, 1, 1, Qt::AlignLeft);
    gridRun->addWidget(new QLabel(R("Оповещение : "), groupRun), 2, 0);
    editOnFailure_ = new QLineEdit(groupRun);
    editOnFailure_->setObjectName(QStringLiteral("EditOnFailure"));
    editOnFailure_->setToolTip(
        R("Программа, запускаемая при сбое с аргументами: вид сбоя, файл задачи, строка задачи"));
    gridRun->addWidget(editOnFailure_, 2, 1);
    speedButtonOnFailure_ = Picker("SpeedButtonOnFailure", groupRun);
    gridRun->addWidget(speedButtonOnFailure_, 2, 2);
    right->addWidget(groupRun);
    right->addStretch(1);

    // Each click reaches its handler through GuardedCall with the page's dialogs. The handlers are
    // public, and a direct call to one goes without that wrapper. Passing `this` as the context
    // ends the connections when the page is destroyed.
    connect(speedButton5_, &QToolButton::clicked, this,
            [this] { GuardedCall(dialogs_, [this] { SpeedButton5Click(); }); });
    connect(speedButton6_, &QToolButton::clicked, this,
            [this] { GuardedCall(dialogs_, [this] { SpeedButton6Click(); }); });
    connect(speedButtonWine_, &QToolButton::clicked, this,
            [this] { GuardedCall(dialogs_, [this] { SpeedButtonWineClick(); }); });
    connect(speedButtonWinePrefix_, &QToolButton::clicked, this,
            [this] { GuardedCall(dialogs_, [this] { SpeedButtonWinePrefixClick(); }); });
    connect(button1_, &QPushButton::clicked, this,
            [this] { GuardedCall(dialogs_, [this] { Button1Click(); }); });
    connect(speedButtonOnFailure_, &QToolButton::clicked, this,
            [this] { GuardedCall(dialogs_, [this] { SpeedButtonOnFailureClick(); }); });
}

// Reads the controls without changing them. Texts are taken as typed, surrounding spaces included;
// trimming happens in Show and in the test run. windowState is -1 if no radio button is selected.
ProgramSettingsValues SettingsPage::Values() const {
    ProgramSettingsValues v;
    v.configuratorPath = FromQt(edit1Cexe_->text());
    v.testInitString = FromQt(editInit1C_->text());
    v.testPrmFile = FromQt(editPrmTest_->text());
    v.wine = FromQt(editWine_->text());
    v.winePrefix = FromQt(editWinePrefix_->text());
    v.windowState = rg1_->ItemIndex();
    v.startScanning = checkBox100_->isChecked();
    // An emptied number field counts as "use the default", not as 0; for the time limit a typed 0
    // has a meaning of its own, no limit.
    v.waitAfterExitSeconds =
        NumberOf(*editWaitAfterExit_, DefaultProgramSettings().waitAfterExitSeconds);
    v.runTimeLimitMinutes =
        NumberOf(*editRunTimeLimit_, DefaultProgramSettings().runTimeLimitMinutes);
    v.onFailure = FromQt(editOnFailure_->text());
    return v;
}

// Replaces the contents of all the fields, so edits not yet read through Values are lost. Texts
// are trimmed on the way in. The numbers should already be in range: a validator checks typing and
// does not hold back setText, while the length limit cuts a number with too many digits.
void SettingsPage::Show(const ProgramSettingsValues& values) {
    edit1Cexe_->setText(ToQt(TrimmedCopy(values.configuratorPath)));
    editInit1C_->setText(ToQt(TrimmedCopy(values.testInitString)));
    editPrmTest_->setText(ToQt(TrimmedCopy(values.testPrmFile)));
    editWine_->setText(ToQt(TrimmedCopy(values.wine)));
    editWinePrefix_->setText(ToQt(TrimmedCopy(values.winePrefix)));
    rg1_->SetItemIndex(values.windowState);
    checkBox100_->setChecked(values.startScanning);
    editWaitAfterExit_->setText(QString::number(values.waitAfterExitSeconds));
    editRunTimeLimit_->setText(QString::number(values.runTimeLimitMinutes));
    editOnFailure_->setText(ToQt(TrimmedCopy(values.onFailure)));
}

void SettingsPage::SpeedButton5Click() {
    PickFileInto(dialogs_, 4, *edit1Cexe_);
}

void SettingsPage::SpeedButton6Click() {
    PickFileInto(dialogs_, 5, *editPrmTest_);
}

void SettingsPage::SpeedButtonWineClick() {
    PickFileInto(dialogs_, kAllFilesFilter, *editWine_);
}

void SettingsPage::SpeedButtonWinePrefixClick() {
    // Works like PickFileInto, but with the folder dialog, since a wine prefix is a directory.
    std::string folder = TrimmedCopy(FromQt(editWinePrefix_->text()));
    if (dialogs_.ChooseFolder(folder)) editWinePrefix_->setText(ToQt(folder));
}

void SettingsPage::SpeedButtonOnFailureClick() {
    PickFileInto(dialogs_, kAllFilesFilter, *editOnFailure_);
}

void SettingsPage::Button1Click() {
    // The three fields are tidied before the check for an empty path, so they end up trimmed even
    // when nothing is started. Without a configurator path the click ends here without a message.
    const std::string exe = TrimEdit(*edit1Cexe_);
    const std::string init = TrimEdit(*editInit1C_);
    const std::string prm = TrimEdit(*editPrmTest_);
    if (exe.empty()) return;
    // The program comes first and the prefix second. Both are trimmed only in these copies; the
    // two fields keep their text.
    const WineSettings wine{TrimmedCopy(FromQt(editWine_->text())),
                            TrimmedCopy(FromQt(editWinePrefix_->text()))};
    const TestRunStart start = TestRunProcess(exe, init, prm, wine);
    // A batch file with no Windows form leaves `start.process` unfilled, so this return must come
    // before RunProcess.
    if (!start.unresolvedPath.empty()) {
        dialogs_.Beep(BeepKind::Error);
        dialogs_.ShowError(Ru("ОШИБКА ЗАПУСКА : путь не найден под wine : ") +
                           start.unresolvedPath);
        return;
    }
    RunProcess(true, start.process, start.startedLine, dialogs_);
}

}  // namespace kelv
