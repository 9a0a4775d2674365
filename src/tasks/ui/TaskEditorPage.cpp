/*
 * Shows the task profiles of a folder beside a form for one of them, and switches that form
 * between viewing and editing. Picking a file loads it; editing locks the list until the user
 * saves or cancels, and both ways end with the form loaded from disk again. The path, the loaded
 * flag and the date seen at loading are kept between steps, so that a save can tell a start
 * recorded meanwhile from a mark the user cleared. The Save button's enabled state doubles as the
 * sign that editing is on.
 */
#include "tasks/ui/TaskEditorPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Dialogs.h"
#include "platform/widgets/ElidedLabel.h"
#include "platform/widgets/FileListBox.h"
#include "platform/widgets/Glyphs.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/RadioColumns.h"
#include "platform/widgets/TextCodec.h"
#include "platform/widgets/WriteErrorGuard.h"
#include "support/Cp1251.h"
#include "support/DateTime.h"
#include "support/Files.h"
#include "support/Ini.h"
#include "support/Text.h"
#include "tasks/TaskProfile.h"
#include "tasks/ui/WeekdayRows.h"

namespace kelv {

namespace {

constexpr int kControlModeColumns = 3;

// The style hint makes Qt look for another fixed-pitch font when the named family is not
// installed, so the columns in the weekday rows still line up.
QFont MonospaceFont(int pixelHeight) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelHeight);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* utf8Caption) {
    auto* label = new QLabel(ToQt(Ru(utf8Caption)), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, bool silver) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (silver) MakeSilver(*edit);
    return edit;
}

std::string TextOf(const QLineEdit* edit) {
    return FromQt(edit->text());
}

}  // namespace

// Builds the widgets from left to right and top to bottom, then puts them into view mode with
// nothing loaded. The widgets belong to their Qt parents, so the page frees none of them itself.
TaskEditorPage::TaskEditorPage(TaskEditorDeps deps, QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)) {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter55"));
    // Keeps either pane from being dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    pageLayout->addWidget(splitter);

    // Left: the profile files.
    auto* groupFiles = new QGroupBox(ToQt(Ru("Список Баз Данных : ")), splitter);
    groupFiles->setObjectName(QStringLiteral("GroupBox7"));
    // Into the splitter while still empty: the splitter measures what it is given, and the
    // full measure is taken once, when the window is laid out.
    splitter->addWidget(groupFiles);
    auto* filesLayout = new QVBoxLayout(groupFiles);
    filesLayout->setContentsMargins(3, 3, 3, 3);
    listFiles_ = new FileListBox(groupFiles);
    listFiles_->setObjectName(QStringLiteral("ListFiles55"));
    MakeSilver(*listFiles_);
    listFiles_->SetMask("*.ini");
    filesLayout->addWidget(listFiles_);
    // The handler hangs on the list's userSelected signal; SB_New55Click, which selects by code,
    // loads the profile itself.
    connect(listFiles_, &FileListBox::userSelected, this, &TaskEditorPage::ListFiles55Click);

    // Right: the profile.
    auto* groupProfile = new QGroupBox(ToQt(Ru("Настройка Базы Данных : ")), splitter);
    groupProfile->setObjectName(QStringLiteral("GroupBox8"));
    splitter->addWidget(groupProfile);
    auto* profileLayout = new QVBoxLayout(groupProfile);
    profileLayout->setContentsMargins(4, 2, 4, 4);
    profileLayout->setSpacing(3);

    auto* panel = new QWidget(groupProfile);
    panel->setObjectName(QStringLiteral("Panel7"));
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(1);
    sbNew_ = MakeGlyphButton(panel, "SB_New55", Glyph::New, Ru("Новый файл"));
    sbEdit_ = MakeGlyphButton(panel, "SB_Edit55", Glyph::Edit, Ru("Открыть для редактирования"));
    sbSave_ = MakeGlyphButton(panel, "SB_Save55", Glyph::Save, Ru("Сохранить в файл на диск"));
    sbEsc_ = MakeGlyphButton(panel, "SB_Esc55", Glyph::Cancel, Ru("Отказ от изменений"));
    for (QToolButton* button : {sbNew_, sbEdit_, sbSave_, sbEsc_}) panelLayout->addWidget(button);
    // The mark takes the free width and shows its text at the right end.
    labelExecTask_ = new ElidedLabel(QStringLiteral("..."), panel);
    labelExecTask_->setObjectName(QStringLiteral("Label1ExecTask"));
    QFont bold = labelExecTask_->font();
    bold.setBold(true);
    labelExecTask_->setFont(bold);
    labelExecTask_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelExecTask_->SetHint(ToQt(Ru("Дата последнего старта. Двойной щелчок - очистить")));
    // A label has no signal for a double click, so eventFilter picks the click out of the label's
    // events and passes it on.
    labelExecTask_->installEventFilter(this);
    panelLayout->addWidget(labelExecTask_, 1);
    profileLayout->addWidget(panel);
    connect(sbNew_, &QToolButton::clicked, this, &TaskEditorPage::SB_New55Click);
    connect(sbEdit_, &QToolButton::clicked, this, &TaskEditorPage::SB_Edit55Click);
    connect(sbSave_, &QToolButton::clicked, this, &TaskEditorPage::SB_Save55Click);
    connect(sbEsc_, &QToolButton::clicked, this, &TaskEditorPage::SB_Esc55Click);

    // Captions take column 0, edits columns 1 and 2, and the file button column 3. Only the two
    // middle columns stretch, so a wider page lengthens the edits.
    auto* fields = new QGridLayout();
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setVerticalSpacing(3);
    fields->addWidget(MakeLabel(groupProfile, "Label9", "Комментарий : "), 0, 0);
    editComment_ = MakeEdit(groupProfile, "EditComment55", false);
    fields->addWidget(editComment_, 0, 1, 1, 2);
    checkActive_ = new QCheckBox(ToQt(Ru("Активность")), groupProfile);
    checkActive_->setObjectName(QStringLiteral("CheckBox55_1"));
    // Without this the red background that ColourActiveBox sets in the palette might not be
    // painted behind the box.
    checkActive_->setAutoFillBackground(true);
    fields->addWidget(checkActive_, 1, 0, 1, 3, Qt::AlignLeft);
    // The toggled signal also comes when code changes the tick, so loading a profile recolours the
    // box, but it stays silent when the state is the same as before.
    connect(checkActive_, &QCheckBox::toggled, this, &TaskEditorPage::CheckBox55_1Click);
    fields->addWidget(MakeLabel(groupProfile, "Label10", "Строка инициализации 1C : "), 2, 0);
    editIni_ = MakeEdit(groupProfile, "Edit1C_ini55", true);
    editIni_->setText(QStringLiteral("/D /N /P"));
    fields->addWidget(editIni_, 2, 1, 1, 2);
    checkInsertDate_ = new QCheckBox(ToQt(Ru("Включать в имена файл-архивов ДАТУ")), groupProfile);
    checkInsertDate_->setObjectName(QStringLiteral("CheckBox55_2"));
    fields->addWidget(checkInsertDate_, 3, 0, 1, 2);
    editPrefix_ = MakeEdit(groupProfile, "EditPrefix55", true);
    editPrefix_->setToolTip(ToQt(Ru("Префикс к имени файл-архива")));
    fields->addWidget(editPrefix_, 3, 2);
    fields->addWidget(MakeLabel(groupProfile, "Label12", "PRM-файл : "), 4, 0);
    editPrm_ = MakeEdit(groupProfile, "Edit1C_prm55", true);
    fields->addWidget(editPrm_, 4, 1, 1, 2);
    speedButton11_ = new QToolButton(groupProfile);
    speedButton11_->setObjectName(QStringLiteral("SpeedButton11"));
    speedButton11_->setText(QStringLiteral("..."));
    fields->addWidget(speedButton11_, 4, 3);
    connect(speedButton11_, &QToolButton::clicked, this, &TaskEditorPage::SpeedButton11Click);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(2, 1);
    profileLayout->addLayout(fields);

    // The weekday rows.
    auto* groupTimes = new QGroupBox(ToQt(Ru("Запуск : ")), groupProfile);
    groupTimes->setObjectName(QStringLiteral("GroupBox10"));
    auto* timesLayout = new QVBoxLayout(groupTimes);
    timesLayout->setContentsMargins(3, 1, 3, 3);
    timesLayout->setSpacing(0);
    auto* header = new QLabel(ToQt(Ru(" День недели    | Время")), groupTimes);
    header->setObjectName(QStringLiteral("Label11"));
    header->setFont(MonospaceFont(12));
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, Qt::blue);
    headerPalette.setColor(QPalette::WindowText, Qt::cyan);
    header->setPalette(headerPalette);
    timesLayout->addWidget(header);
    weekdays_ = new QListWidget(groupTimes);
    weekdays_->setObjectName(QStringLiteral("ListKelvtask_55"));
    weekdays_->setFont(MonospaceFont(11));
    MakeSilver(*weekdays_);
    weekdays_->setToolTip(ToQt(Ru("Двойной щелчок - изменить")));
    weekdays_->setUniformItemSizes(true);
    weekdays_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One row for each weekday, Monday first. The row number plus 1 is the weekday number in the
    // profile's keys, so FillRows and SaveTaskProfile depend on this order.
    for (const std::string& row : InitialWeekdayRows()) {
        auto* item = new QListWidgetItem(ToQt(row), weekdays_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(QSize(0, 15));
    }
    // Seven rows of 15 pixels make 105; the frame on both sides and 2 spare pixels are added, so
    // the whole week shows although the scroll bar is off. The 15 must agree with the size hint of
    // the items.
    weekdays_->setFixedHeight(7 * 15 + 2 * weekdays_->frameWidth() + 2);
    timesLayout->addWidget(weekdays_);
    connect(weekdays_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { ListKelvtask_55DblClick(); });
    profileLayout->addWidget(groupTimes);

    // The control mode.
    rg1_ = new QGroupBox(
        ToQt(Ru("Контроль окончания процесса (в этой версии не поддерживается) : ")), groupProfile);
    rg1_->setObjectName(QStringLiteral("RG1_55"));
    auto* modes = new QGridLayout(rg1_);
    modes->setContentsMargins(2, 1, 2, 2);
    modes->setVerticalSpacing(1);
    modes->setHorizontalSpacing(2);
    // The group takes a point less than the page, caption included, so that its long caption
    // and three columns fit the page at the window's normal size.
    QFont compact = rg1_->font();
    // A font sized in pixels reports -1 points, and the test leaves it alone, as it does one of 8
    // points or less.
    if (compact.pointSizeF() > 8) compact.setPointSizeF(compact.pointSizeF() - 1);
    rg1_->setFont(compact);
    rg1Buttons_ = new QButtonGroup(rg1_);
    const char* items[5] = {"Не контролировать", "По файлу Выгрузки", "По файлу Копиров.",
                            "По одному из файлов", "По обоим файлам"};
    // The button's id is the number stored as the control mode, so moving an entry would change
    // the meaning of profiles already saved.
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(ToQt(Ru(items[i])), rg1_);
        radio->setObjectName(QStringLiteral("RG1_55_%1").arg(i));
        rg1Buttons_->addButton(radio, i);
        const RadioCell cell = RadioGroupCell(i, 5, kControlModeColumns);
        modes->addWidget(radio, cell.row, cell.column);
    }
    profileLayout->addWidget(rg1_);
    profileLayout->addStretch(1);

    // Extra width goes to the profile pane while the list keeps its own; showEvent sets the first
    // division.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter_ = splitter;

    // The starting state: the first control mode, and no editing until a file has been picked.
    // ColourActiveBox is called directly because a box that starts unticked has sent no toggled
    // signal.
    SetControlModeIndex(0);
    sbEdit_->setEnabled(false);
    sbSave_->setEnabled(false);
    sbEsc_->setEnabled(false);
    SetTaskEditMode(false);
    ColourActiveBox();
}

void TaskEditorPage::PointAt(const std::string& folder) {
    listFiles_->SetFolder(folder);
}

// Name and folder are joined as they are, so Folder() has to end with its separator.
std::vector<std::string> TaskEditorPage::ProfilePaths() const {
    std::vector<std::string> paths;
    for (const std::string& name : listFiles_->FileNames())
        paths.push_back(listFiles_->Folder() + name);
    return paths;
}

// Gives -1 when no button is checked. SaveTaskProfile stores that number, and loading it clears
// the buttons again.
int TaskEditorPage::ControlModeIndex() const {
    return rg1Buttons_->checkedId();
}

// A negative index leaves no mode chosen, and one above 4 picks the last mode.
void TaskEditorPage::SetControlModeIndex(int index) {
    if (index < 0) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // the buttons are cleared and then restored for the user's clicks.
        rg1Buttons_->setExclusive(false);
        for (QAbstractButton* button : rg1Buttons_->buttons()) button->setChecked(false);
        rg1Buttons_->setExclusive(true);
        return;
    }
    rg1Buttons_->button(index > 4 ? 4 : index)->setChecked(true);
}

// Starts from the parent's palette each time rather than the box's own, so that unticking brings
// the normal colours back instead of keeping the red and yellow.
void TaskEditorPage::ColourActiveBox() {
    QPalette palette = checkActive_->parentWidget()->palette();
    if (checkActive_->isChecked()) {
        palette.setColor(QPalette::Window, Qt::red);
        palette.setColor(QPalette::Button, Qt::red);
        palette.setColor(QPalette::WindowText, Qt::yellow);
        palette.setColor(QPalette::ButtonText, Qt::yellow);
    }
    checkActive_->setPalette(palette);
}

// The tick only shows whether the day has a time. SaveTaskProfile takes the time from the row's
// text, so changing the tick alone does not alter what is stored.
void TaskEditorPage::SetRow(int row, const std::string& text, bool ticked) {
    QListWidgetItem* item = weekdays_->item(row);
    item->setText(ToQt(text));
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

std::string TaskEditorPage::RowText(int row) const {
    return FromQt(weekdays_->item(row)->text());
}

// Each row is first set to its bare label and gets the time and tick only if NormalizeTimeText
// accepts the stored text. A missing or malformed time therefore leaves the label alone, not the
// previous profile's time.
void TaskEditorPage::FillRows(const std::string& path) {
    for (int i = 0; i < 7; ++i) {
        const std::string& label = WeekdayRowLabels()[static_cast<size_t>(i)];
        SetRow(i, label, false);
        std::string time = IniReadStr(path, profile::kTimeExec, profile::TimeKey(i + 1), "");
        if (NormalizeTimeText(time)) SetRow(i, label + time, true);
    }
}

void TaskEditorPage::ResetRows() {
    for (int i = 0; i < 7; ++i) SetRow(i, WeekdayRowLabels()[static_cast<size_t>(i)], false);
}

// Remembers the path before looking at the file, so currentProfile_ is set even when the result is
// false. The loaded flag is dropped at the start and set only after the last field is filled;
// until then SaveTaskProfile will not compare dates.
bool TaskEditorPage::LoadTaskProfile(const std::string& path) {
    currentProfile_ = path;
    loaded_ = false;
    loadedDateLastExec_.clear();
    labelExecTask_->clear();
    editComment_->clear();
    editIni_->clear();
    editPrm_->clear();
    checkActive_->setChecked(false);
    checkInsertDate_->setChecked(false);
    SetControlModeIndex(0);
    if (!FileExists(path)) return false;

    // This copy is the baseline for SaveTaskProfile: a label that still equals it was not touched
    // by the user.
    loadedDateLastExec_ = profile::ReadDateLastExec(path);
    labelExecTask_->setText(ToQt(loadedDateLastExec_));
    editComment_->setText(ToQt(profile::ReadComment(path)));
    editIni_->setText(ToQt(profile::ReadInitString(path)));
    editPrm_->setText(ToQt(profile::ReadPrmFile(path)));
    checkActive_->setChecked(profile::ReadActive(path));
    checkInsertDate_->setChecked(profile::ReadInsertDate(path));
    editPrefix_->setText(ToQt(profile::ReadPrefix(path)));
    const int32_t mode = profile::ReadControlMode(path);
    // The stored number is brought into the range -1 to 4 before it reaches the buttons: -5
    // becomes -1, no choice, and 9 becomes 4, the last mode.
    SetControlModeIndex(mode < -1 ? -1 : (mode > 4 ? 4 : static_cast<int>(mode)));
    FillRows(path);
    // Needed even though the toggled signal does the same, because that signal does not come when
    // the tick was already in the loaded state.
    ColourActiveBox();
    loaded_ = true;
    return true;
}

// Collects the form into one value, settles which date of the last start to keep, writes
// everything and loads the file back. A refused write leaves by an exception before the reload, so
// the user's text stays in the form.
void TaskEditorPage::SaveTaskProfile(const std::string& path) {
    profile::ProfileValues values;
    values.comment = TextOf(editComment_);
    values.initString = TextOf(editIni_);
    values.prmFile = TextOf(editPrm_);
    values.active = checkActive_->isChecked();
    values.insertDate = checkInsertDate_->isChecked();
    values.prefix = TextOf(editPrefix_);
    values.controlMode = ControlModeIndex();
    for (int i = 0; i < 7; ++i) values.times[static_cast<size_t>(i)] = RowTime(RowText(i));
    // The preview is stored with the profile and is built from the fields as they stand now,
    // together with the configurator path from outside this page.
    values.commandLine = profile::CommandLinePreview(FromQt(deps_.configuratorPathEdit.text()),
                                                     values.initString, values.prmFile);
    // Trimmed so that it can be compared with loadedDateLastExec_, which was trimmed when it was
    // read.
    values.dateLastExec = TrimmedCopy(FromQt(labelExecTask_->text()));
    // The launcher may have recorded a start in this file since the page loaded it. Unless the
    // user cleared the mark, the file's newer date stays, so the task does not become due again.
    if (loaded_ && path == currentProfile_ && values.dateLastExec == loadedDateLastExec_ &&
        FileExists(path)) {
        // Say the page loaded date A and the file now holds B. If the label still shows A, B is
        // written back; if the user emptied the label, the test above fails and the empty mark is
        // written. The file must exist, since a deleted one would read as an empty date and wipe
        // out A.
        const std::string inFile = profile::ReadDateLastExec(path);
        if (inFile != loadedDateLastExec_) values.dateLastExec = inFile;
    }
    profile::WriteWholeProfile(path, values);
    // Shows what the file really holds after the writers' cleaning, and makes the saved date the
    // baseline for the next save.
    LoadTaskProfile(path);
}

// Disabling the group rg1_ disables the radio buttons inside it. The date label is not in the list
// and still gets double clicks, so its handler checks the mode itself. The list's element type is
// spelled out because the pointers are of different widget types.
void TaskEditorPage::SetTaskEditMode(bool on) {
    for (QWidget* widget :
         std::initializer_list<QWidget*>{checkActive_, checkInsertDate_, editComment_, editPrm_,
                                         editIni_, rg1_, editPrefix_, weekdays_, speedButton11_})
        widget->setEnabled(on);
}

// The file may have gone since the list was filled; in that case the form stays as it is. A
// successful pick is what makes the Edit button available.
void TaskEditorPage::ListFiles55Click() {
    const std::string path = listFiles_->SelectedPath();
    if (path.empty() || !FileExists(path)) return;
    LoadTaskProfile(path);
    sbEdit_->setEnabled(true);
}

// Asks for a name, writes a first version of the profile from the form and then selects it in the
// list. Cancelling the question returns before the form or the disk is touched. A refused write is
// reported by ShowingWriteErrors and skips the steps after it.
void TaskEditorPage::SB_New55Click() {
    ShowingWriteErrors(deps_.dialogs, [this] {
        std::string answer =
            WithoutExtension(FileNamePart(UniqueFileName(TaskFolder() + "Kelvtask.ini")));
        if (!deps_.dialogs.InputQuery(Ru("Новое задание запуска 1С"), Ru("Введите имя файла"),
                                      answer))
            return;
        // Only the name part of the answer counts: a folder typed before it is dropped, and its
        // extension is replaced by .ini.
        std::string path =
            TaskFolder() + WithoutExtension(FileNamePart(TrimmedCopy(answer))) + ".ini";
        // An existing profile is not overwritten; the new one moves to a free name and the user is
        // told which.
        if (FileExists(path)) {
            path = UniqueFileName(path);
            deps_.dialogs.ShowMessage(Ru("Файл с таким именем уже есть. Имя файла изменено : ") +
                                      path);
        }
        checkActive_->setChecked(false);
        checkInsertDate_->setChecked(true);
        editComment_->clear();
        editPrm_->clear();
        SetControlModeIndex(0);
        ResetRows();
        // The file has to be on disk before the list can offer it, so the save comes before the
        // selection.
        SaveTaskProfile(path);

        // The list goes through another mask and back before SelectFile looks for the new file,
        // and processEvents handles what is queued between these steps.
        listFiles_->SetMask("*.*");
        QApplication::processEvents();
        listFiles_->SetMask("*.ini");
        QApplication::processEvents();
        const bool selected = listFiles_->SelectFile(path);
        QApplication::processEvents();
        // Both tests are needed: the list may not know the name, or the path it has selected may
        // not be on disk.
        if (!selected || !FileExists(listFiles_->SelectedPath())) {
            deps_.dialogs.ShowError(Ru("Файл не найден : ") + path);
            return;
        }
        LoadTaskProfile(listFiles_->SelectedPath());
    });
}

// Locks the list and the New button so that currentProfile_ stays on the file being edited; Save
// and Cancel are the ways out.
void TaskEditorPage::SB_Edit55Click() {
    listFiles_->setEnabled(false);
    sbNew_->setEnabled(false);
    sbEdit_->setEnabled(false);
    sbSave_->setEnabled(true);
    sbEsc_->setEnabled(true);
    SetTaskEditMode(true);
}

// The reverse of SB_Edit55Click. Save and cancel both end here, and a profile is at hand in each
// case, so Edit is enabled again.
void TaskEditorPage::ToViewMode() {
    listFiles_->setEnabled(true);
    sbNew_->setEnabled(true);
    sbEdit_->setEnabled(true);
    sbSave_->setEnabled(false);
    sbEsc_->setEnabled(false);
    SetTaskEditMode(false);
}

// ToViewMode stands inside the guarded part and after the save: when a write is refused it is
// skipped, and the page stays in edit mode with the text still there to try again.
void TaskEditorPage::SB_Save55Click() {
    ShowingWriteErrors(deps_.dialogs, [this] {
        SaveTaskProfile(currentProfile_);
        ToViewMode();
    });
}

// Nothing reaches the disk before Save, so reading the file again is enough to drop the edits, a
// cleared date mark included.
void TaskEditorPage::SB_Esc55Click() {
    LoadTaskProfile(currentProfile_);
    ToViewMode();
}

void TaskEditorPage::CheckBox55_1Click() {
    ColourActiveBox();
}

// The dialog starts from the path now in the field, and the field changes only when a file was
// chosen.
void TaskEditorPage::SpeedButton11Click() {
    std::string fileName = TrimmedCopy(TextOf(editPrm_));
    if (deps_.dialogs.OpenFile(5, fileName)) editPrm_->setText(ToQt(fileName));
}

// An enabled Save button means that editing is on; in view mode the double click does nothing.
// Clearing changes only the label, and the file follows at the next save, where the difference
// from loadedDateLastExec_ shows that the user removed the mark.
void TaskEditorPage::Label1ExecTaskDblClick() {
    if (!sbSave_->isEnabled()) return;
    if (deps_.dialogs.Confirm(
            Ru("Вы уверены, что желаете снять отметку о дате выполнения задания ?")))
        labelExecTask_->clear();
}

// Asks for a new time for the chosen day and rebuilds the row from its label and the result. If
// the row held 08:30, cancelling puts 08:30 back with its tick, an accepted answer replaces it,
// and a rejected one leaves the day without a time.
void TaskEditorPage::ListKelvtask_55DblClick() {
    const int row = weekdays_->currentRow();
    // The current row is -1 when there is none, and a row can be current without being selected.
    if (row < 0 || row > 6 || !weekdays_->item(row)->isSelected()) return;
    weekdays_->item(row)->setCheckState(Qt::Unchecked);
    std::string time = RowTime(RowText(row));
    std::string answer = time;
    if (deps_.dialogs.InputQuery(Ru("Время запуска"), Ru("Введите (чч:мм)"), answer)) {
        if (NormalizeTimeText(answer)) {
            time = answer;
        } else {
            deps_.dialogs.ShowMessage(Ru("Некорректная дата = ") + answer);
            time.clear();
        }
    }
    TrimSpaces(time);
    // The tick follows from the text here, so the untick made before the question lasts only when
    // no time is left.
    SetRow(row, WeekdayRowLabels()[static_cast<size_t>(row)] + time, !time.empty());
}

// Divides the width at the first showing only, so that a division the user has dragged to survives
// when the page is hidden and shown again.
void TaskEditorPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (sized_) return;
    sized_ = true;
    // The profile gets the room its three columns of control modes need.
    const int width = this->width() - 4;  // the splitter fills the page
    // The list gets 18 percent of the width, but at least 90 and at most 180 pixels: of 700 it
    // takes 126 and leaves 574 to the profile, of 1200 it would take 216 and is held at 180.
    const int list = std::max(90, std::min(180, width * 18 / 100));
    splitter_->setSizes({list, std::max(0, width - list)});
}

// Returning true ends the handling of the double click on the date label; other events go on to
// the base class.
bool TaskEditorPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == labelExecTask_ && event->type() == QEvent::MouseButtonDblClick) {
        Label1ExecTaskDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelv
