#include "app/SettingsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ErrorReport.h"
#include "app/TestRun.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "scheduler/RunCommandLine.h"
#include "support/Cp1251.h"
#include "support/Text.h"

namespace kelv {
namespace {

constexpr uint16_t kShowNormal = 5;  // SW_SHOW

QString R(const char* utf8) {
    return QString::fromUtf8(utf8);
}

std::string TrimEdit(QLineEdit& edit) {
    std::string text = TrimmedCopy(FromQt(edit.text()));
    edit.setText(ToQt(text));
    return text;
}

QToolButton* Picker(const char* name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    b->setAutoRaise(true);
    return b;
}

}  // namespace

RadioGroup::RadioGroup(const char* name, const QString& title, const QStringList& items,
                       QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
    setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        group_->addButton(b, i);
        layout->addWidget(b);
        buttons_.push_back(b);
    }
}

int RadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    group_->setExclusive(false);
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(static_cast<int>(i) == index);
    group_->setExclusive(true);
}

SettingsPage::SettingsPage(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TabSheet4"));
    auto* page = new QVBoxLayout(this);

    auto* group1C = new QGroupBox(R("1C : "), this);
    group1C->setObjectName(QStringLiteral("GroupBox1C"));
    auto* grid1C = new QGridLayout(group1C);
    grid1C->addWidget(new QLabel(R("Полное имя exe-файла 1C : "), group1C), 0, 0, 1, 2);
    edit1Cexe_ = new QLineEdit(R("C:\\Program Files\\1Cv77\\BIN\\1cv7s.exe"), group1C);
    edit1Cexe_->setObjectName(QStringLiteral("Edit1Cexe"));
    grid1C->addWidget(edit1Cexe_, 1, 0);
    speedButton5_ = Picker("SpeedButton5", group1C);
    grid1C->addWidget(speedButton5_, 1, 1);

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
    grid1C->addWidget(groupTest, 2, 0, 1, 2);
    page->addWidget(group1C);

    auto* groupStart = new QGroupBox(R("Запуск : "), this);
    groupStart->setObjectName(QStringLiteral("GroupBoxStart"));
    auto* startRow = new QHBoxLayout(groupStart);
    rg1_ = new RadioGroup("RG1", R("Запуск этой программы : "),
                          {R("Минимизировать"), R("Максимизировать"), R("Нормально")}, groupStart);
    rg1_->SetItemIndex(0);
    startRow->addWidget(rg1_);
    checkBox100_ = new QCheckBox(R("При запуске сразу выполнять задание"), groupStart);
    checkBox100_->setObjectName(QStringLiteral("CheckBox100"));
    startRow->addWidget(checkBox100_, 1, Qt::AlignTop);
    page->addWidget(groupStart);

    // How runs are watched: the grace for the archives after the configurator has ended, the
    // time limit of a run, and the program told of every failed run.
    auto* groupRun = new QGroupBox(R("Выполнение : "), this);
    groupRun->setObjectName(QStringLiteral("GroupBoxRun"));
    auto* gridRun = new QGridLayout(groupRun);
    gridRun->addWidget(new QLabel(R("Ожидание архивов после завершения 1С, сек : "), groupRun), 0,
                       0);
    spinWaitAfterExit_ = new QSpinBox(groupRun);
    spinWaitAfterExit_->setObjectName(QStringLiteral("SpinWaitAfterExit"));
    spinWaitAfterExit_->setRange(0, kMaxWaitAfterExitSeconds);
    spinWaitAfterExit_->setValue(60);
    gridRun->addWidget(spinWaitAfterExit_, 0, 1, Qt::AlignLeft);
    gridRun->addWidget(new QLabel(R("Предел времени выполнения 1С, мин : "), groupRun), 1, 0);
    spinRunTimeLimit_ = new QSpinBox(groupRun);
    spinRunTimeLimit_->setObjectName(QStringLiteral("SpinRunTimeLimit"));
    spinRunTimeLimit_->setRange(0, kMaxRunTimeLimitMinutes);
    spinRunTimeLimit_->setSpecialValueText(R("нет"));
    spinRunTimeLimit_->setValue(0);
    gridRun->addWidget(spinRunTimeLimit_, 1, 1, Qt::AlignLeft);
    gridRun->addWidget(new QLabel(R("Программа оповещения о сбоях : "), groupRun), 2, 0);
    auto* noticeRow = new QHBoxLayout;
    editOnFailure_ = new QLineEdit(groupRun);
    editOnFailure_->setObjectName(QStringLiteral("EditOnFailure"));
    editOnFailure_->setToolTip(
        R("Запускается при сбое с аргументами: вид сбоя, файл задачи, строка задачи"));
    noticeRow->addWidget(editOnFailure_, 1);
    speedButtonOnFailure_ = Picker("SpeedButtonOnFailure", groupRun);
    noticeRow->addWidget(speedButtonOnFailure_);
    gridRun->addLayout(noticeRow, 2, 1, 1, 2);
    gridRun->setColumnStretch(2, 1);
    page->addWidget(groupRun);
    page->addStretch(1);

    connect(speedButton5_, &QToolButton::clicked, this,
            [this] { GuardedCall(dialogs_, [this] { SpeedButton5Click(); }); });
    connect(speedButton6_, &QToolButton::clicked, this,
            [this] { GuardedCall(dialogs_, [this] { SpeedButton6Click(); }); });
    connect(button1_, &QPushButton::clicked, this,
            [this] { GuardedCall(dialogs_, [this] { Button1Click(); }); });
    connect(speedButtonOnFailure_, &QToolButton::clicked, this,
            [this] { GuardedCall(dialogs_, [this] { SpeedButtonOnFailureClick(); }); });
}

ProgramSettingsValues SettingsPage::Values() const {
    ProgramSettingsValues v;
    v.configuratorPath = FromQt(edit1Cexe_->text());
    v.testInitString = FromQt(editInit1C_->text());
    v.testPrmFile = FromQt(editPrmTest_->text());
    v.windowState = rg1_->ItemIndex();
    v.startScanning = checkBox100_->isChecked();
    v.waitAfterExitSeconds = spinWaitAfterExit_->value();
    v.runTimeLimitMinutes = spinRunTimeLimit_->value();
    v.onFailure = FromQt(editOnFailure_->text());
    return v;
}

void SettingsPage::Show(const ProgramSettingsValues& values) {
    edit1Cexe_->setText(ToQt(TrimmedCopy(values.configuratorPath)));
    editInit1C_->setText(ToQt(TrimmedCopy(values.testInitString)));
    editPrmTest_->setText(ToQt(TrimmedCopy(values.testPrmFile)));
    rg1_->SetItemIndex(values.windowState);
    checkBox100_->setChecked(values.startScanning);
    spinWaitAfterExit_->setValue(values.waitAfterExitSeconds);
    spinRunTimeLimit_->setValue(values.runTimeLimitMinutes);
    editOnFailure_->setText(ToQt(TrimmedCopy(values.onFailure)));
}

void SettingsPage::SpeedButton5Click() {
    std::string name = TrimmedCopy(FromQt(edit1Cexe_->text()));
    if (dialogs_.OpenFile(4, name)) edit1Cexe_->setText(ToQt(name));
}

void SettingsPage::SpeedButton6Click() {
    std::string name = TrimmedCopy(FromQt(editPrmTest_->text()));
    if (dialogs_.OpenFile(5, name)) editPrmTest_->setText(ToQt(name));
}

void SettingsPage::SpeedButtonOnFailureClick() {
    std::string name = TrimmedCopy(FromQt(editOnFailure_->text()));
    if (dialogs_.OpenFile(7, name)) editOnFailure_->setText(ToQt(name));
}

void SettingsPage::Button1Click() {
    const std::string exe = TrimEdit(*edit1Cexe_);
    const std::string init = TrimEdit(*editInit1C_);
    const std::string prm = TrimEdit(*editPrmTest_);
    if (exe.empty()) return;
    RunCommandLine(true, TestRunCommandLine(exe, init, prm), kShowNormal, dialogs_);
}

}  // namespace kelv
