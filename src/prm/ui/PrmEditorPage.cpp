/*
 * Builds a page that browses parameter files and edits the selected one. Choices travel by
 * signals: the drive box moves the folder list, the folder list repoints the file list, and
 * selecting a file makes LoadPrmFile fill the text view and the controls. The controls live in
 * checks_ and edits_, indexed like prm::ValueKeys, and EditorValues and SetEditorValues are the
 * bridge to prm::Values. The page is either browsing or editing; SetBrowsing and SetPrmEditMode
 * are switched together, and both need the widgets the constructor creates.
 */
#include "prm/ui/PrmEditorPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/widgets/DriveComboBox.h"
#include "platform/widgets/FileListBox.h"
#include "platform/widgets/FolderListBox.h"
#include "platform/widgets/Glyphs.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/TextCodec.h"
#include "platform/widgets/WrappingCheckBox.h"
#include "platform/widgets/WriteErrorGuard.h"
#include "support/Cp1251.h"
#include "support/DateTime.h"
#include "support/Files.h"
#include "support/Ini.h"
#include "support/Text.h"

namespace kelv {

namespace {

// Captions of the check boxes and labels beside the edits, by control name.
const std::map<std::string, const char*>& Captions() {
    // Each control name in prm::ValueKeys needs an entry here, since the constructor looks
    // captions up with at(), which throws on a missing one.
    static const std::map<std::string, const char*> captions = {
        {"EditFileReport", "Имя файла отчета выполнения пакетного режима"},
        {"CheckBox2", "Закрывать конфигуратор после выполнения пакетного режима"},
        {"CheckBox3", "Выполнять тестирование информационной базы"},
        {"CheckBox4", "Выполнять выгрузку информационной базы"},
        {"CheckBox5", "Выполнять сохранение информационной базы"},
        {"CheckBox6", "Выполнять автообмен в распределенной информационной базе"},
        {"CheckBox7", "Выполнять исправление информационной базы"},
        {"CheckBox8", "Проверять физическую целостность таблиц информационной базы"},
        {"CheckBox9", "Производить реиндексацию таблиц информационной базы"},
        {"CheckBox10", "Производить проверку логической целостности таблиц информационной базы"},
        {"CheckBox11", "Производить обновление (пересчет) вторичных данных информационной базы"},
        {"CheckBox12", "Производить пересчет итогов бухгалтерского и оперативного учета"},
        {"CheckBox13", "Производить упаковку таблиц информационной базы"},
        {"CheckBox14", "Пропускать неразрешенные ссылки"},
        {"CheckBox1",
         "Для неразрешенные ссылок создавать объект соотв. типа (отметить) или очистить "
         "ссылку(снять отметку)"},
        {"CheckBox15", "Удалять объект при исправлении информационной базы"},
        {"EditFileMove", "Имя файла,  в который будет производиться выгрузка"},
        {"CheckBox17", "Включать список пользователей"},
        {"EditPSW", "Файл переноса будет закрыт паролем : "},
        {"EditFileSave", "Имя файла, для сохранения данных"},
        {"EditListFiles", "Список сохраняемых файлов : "},
    };
    return captions;
}

// Splitters between the areas are navy: each handle fills itself with the navy of its palette
// (a palette, not a style sheet, which would restyle every control under the splitter).
class NavySplitter : public QSplitter {
  public:
    using QSplitter::QSplitter;

  protected:
    QSplitterHandle* createHandle() override {
        auto* handle = new QSplitterHandle(orientation(), this);
        QPalette navy = handle->palette();
        navy.setColor(QPalette::Window, QColor(0, 0, 128));
        handle->setPalette(navy);
        handle->setAutoFillBackground(true);
        return handle;
    }
};

QSplitter* MakeSplitter(Qt::Orientation orientation, QWidget* parent, const char* name) {
    auto* splitter = new NavySplitter(orientation, parent);
    splitter->setObjectName(QString::fromLatin1(name));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(4);
    return splitter;
}

QToolButton* MakePicker(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    return button;
}

}  // namespace

PrmEditorPage::PrmEditorPage(PrmEditorDeps deps, QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)) {
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    auto* vertical = MakeSplitter(Qt::Vertical, this, "SplitterPrmVertical");
    vertical_ = vertical;
    pageLayout->addWidget(vertical);
    // The areas go into their splitters, and get their sizes, while still empty: a splitter
    // measures what it is given, and the full measure is taken once, when the window is laid
    // out.
    auto* upper = MakeSplitter(Qt::Horizontal, vertical, "SplitterPrmUpper");
    vertical->addWidget(upper);

    // Upper left: the browsers.
    auto* groupFiles = new QGroupBox(ToQt(Ru("Список prm-файлов : ")), upper);
    groupFiles->setObjectName(QStringLiteral("GroupBoxPrmFiles"));
    upper->addWidget(groupFiles);
    auto* groupContent = new QGroupBox(ToQt(Ru("Содержание файла : ")), upper);
    groupContent->setObjectName(QStringLiteral("GroupBoxPrmContent"));
    upper->addWidget(groupContent);
    auto* groupEdit = new QGroupBox(ToQt(Ru("Изменить содержание файла настройки : ")), vertical);
    groupEdit->setObjectName(QStringLiteral("GroupBoxPrmEdit"));
    vertical->addWidget(groupEdit);
    upper->setSizes({230, 390});
    vertical->setStretchFactor(0, 0);
    vertical->setStretchFactor(1, 1);
    // Starting heights only; showEvent replaces them when the page is first shown.
    vertical->setSizes({118, 292});

    auto* filesLayout = new QVBoxLayout(groupFiles);
    filesLayout->setContentsMargins(3, 2, 3, 3);
    filesLayout->setSpacing(2);
    auto* bar = new QHBoxLayout();
    bar->setSpacing(2);
    drives_ = new DriveComboBox(groupFiles);
    drives_->setObjectName(QStringLiteral("DriveComboBox1"));
    QPalette silverBox = drives_->palette();
    silverBox.setColor(QPalette::Base, Silver());
    silverBox.setColor(QPalette::Button, Silver());
    drives_->setPalette(silverBox);
    bar->addWidget(drives_, 1);
    speedButton1_ = MakeGlyphButton(groupFiles, "SpeedButton1", Glyph::ProgramFolder,
                                    Ru("Перейти в каталог программы"));
    bar->addWidget(speedButton1_);
    filesLayout->addLayout(bar);
    auto* browsers = MakeSplitter(Qt::Vertical, groupFiles, "SplitterPrmBrowsers");
    folders_ = new FolderListBox(browsers);
    folders_->setObjectName(QStringLiteral("DirectoryListBox1"));
    MakeSilver(*folders_);
    files_ = new FileListBox(browsers);
    files_->setObjectName(QStringLiteral("ListFiles"));
    MakeSilver(*files_);
    files_->SetMask("*.prm");
    filesLayout->addWidget(browsers, 1);
    // DriveComboBox1Change and DirectoryListBox1Change use sbEdit_ and re1_, which are created
    // further down, so the constructor must not move the drive or the folder before they exist.
    connect(drives_, &DriveComboBox::driveChanged, this, &PrmEditorPage::DriveComboBox1Change);
    connect(folders_, &FolderListBox::folderChanged, this, &PrmEditorPage::DirectoryListBox1Change);
    connect(files_, &FileListBox::userSelected, this, &PrmEditorPage::ListFilesClick);
    connect(files_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { ListFilesDblClick(); });
    connect(speedButton1_, &QToolButton::clicked, this, &PrmEditorPage::SpeedButton1Click);

    // Upper right: the file's text.
    auto* contentLayout = new QVBoxLayout(groupContent);
    contentLayout->setContentsMargins(3, 2, 3, 3);
    re1_ = new QPlainTextEdit(groupContent);
    re1_->setObjectName(QStringLiteral("RE1"));
    re1_->setReadOnly(true);
    re1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    re1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    re1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MakeSilver(*re1_);
    contentLayout->addWidget(re1_);

    // Lower part: the editor.
    auto* editLayout = new QVBoxLayout(groupEdit);
    editLayout->setContentsMargins(3, 2, 3, 3);
    editLayout->setSpacing(2);
    tn2_ = new QTabWidget(groupEdit);
    tn2_->setObjectName(QStringLiteral("TN2"));
    QFont compact = tn2_->font();
    // One point smaller, 9 becoming 8, while 8 and below stay. A font sized in pixels reports -1
    // here and is left alone.
    if (compact.pointSizeF() > 8) compact.setPointSizeF(compact.pointSizeF() - 1);
    tn2_->setFont(compact);
    // The tool bar stands at the left of the tabs' row, so the pages keep their height.
    auto* toolBar = new QWidget(tn2_);
    toolBar->setObjectName(QStringLiteral("PanelPrmTools"));
    auto* tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(0, 0, 6, 0);
    tools->setSpacing(1);
    sbNew_ = MakeGlyphButton(toolBar, "SB_New", Glyph::New, Ru("Новый файл"));
    sbEdit_ = MakeGlyphButton(toolBar, "SB_Edit", Glyph::Edit, Ru("Открыть для редактирования"));
    sbSave_ = MakeGlyphButton(toolBar, "SB_Save", Glyph::Save, Ru("Сохранить в файл на диск"));
    sbEsc_ = MakeGlyphButton(toolBar, "SB_Esc", Glyph::Cancel, Ru("Отказ от изменений"));
    for (QToolButton* button : {sbNew_, sbEdit_, sbSave_, sbEsc_}) tools->addWidget(button);
    tn2_->setCornerWidget(toolBar, Qt::TopLeftCorner);
    connect(sbNew_, &QToolButton::clicked, this, &PrmEditorPage::SB_NewClick);
    connect(sbEdit_, &QToolButton::clicked, this, &PrmEditorPage::SB_EditClick);
    connect(sbSave_, &QToolButton::clicked, this, &PrmEditorPage::SB_SaveClick);
    connect(sbEsc_, &QToolButton::clicked, this, &PrmEditorPage::SB_EscClick);

    editLayout->addWidget(tn2_, 1);
    // Keyed by the section's text, not its pointer, so a ValueKey finds its page whatever literal
    // it points to.
    std::map<std::string, QVBoxLayout*> pages;
    for (const char* section :
         {prm::kGeneral, prm::kCheckAndRepair, prm::kUnloadData, prm::kSaveData}) {
        auto* scroll = new QScrollArea(tn2_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget(scroll);
        inner->setObjectName(QStringLiteral("TabPage_%1").arg(QString::fromLatin1(section)));
        auto* layout = new QVBoxLayout(inner);
        layout->setContentsMargins(4, 3, 4, 3);
        layout->setSpacing(0);
        scroll->setWidget(inner);
        tn2_->addTab(scroll, QStringLiteral("[%1]").arg(QString::fromLatin1(section)));
        pages[section] = layout;
    }
    // Each value gets one control on its section's page, in table order. The control is stored
    // under the value's index, a flag in checks_ and any other kind in edits_, so an index has a
    // control in just one of the two arrays; the loops over them rely on that and skip null
    // entries.
    for (size_t i = 0; i < prm::kValueCount; ++i) {
        const prm::ValueKey& key = prm::ValueKeys()[i];
        QVBoxLayout* layout = pages.at(key.section);
        QWidget* page = layout->parentWidget();
        const QString caption = ToQt(Ru(Captions().at(key.control)));
        if (key.kind == prm::ValueKind::Flag) {
            auto* box = new WrappingCheckBox(caption, page);
            box->setObjectName(QString::fromLatin1(key.control));
            checks_[i] = box;
            layout->addWidget(box);
            continue;
        }
        auto* label = new QLabel(caption, page);
        label->setObjectName(QStringLiteral("Label_%1").arg(QString::fromLatin1(key.control)));
        layout->addWidget(label);
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(key.control));
        MakeSilver(*edit);
        edits_[i] = edit;
        auto* row = new QHBoxLayout();
        row->addWidget(edit, 1);
        // A string_view compares characters, where key.control itself would compare addresses. The
        // three picker buttons are created only in these branches, and the connect calls after the
        // loop and SetPrmEditMode need all three.
        const std::string_view name = key.control;
        if (name == "EditFileReport") {
            edit->setToolTip(ToQt(Ru("Имя файла-отчета")));
            speedButton2_ = MakePicker(page, "SpeedButton2");
            row->addWidget(speedButton2_);
        } else if (name == "EditFileMove") {
            speedButton3_ = MakePicker(page, "SpeedButton3");
            row->addWidget(speedButton3_);
        } else if (name == "EditFileSave") {
            speedButton4_ = MakePicker(page, "SpeedButton4");
            row->addWidget(speedButton4_);
        } else if (name == "EditPSW") {
            // The password stays hidden here as it does in the text view, where MaskedContent
            // replaces it.
            edit->setEchoMode(QLineEdit::Password);
        }
        layout->addLayout(row);
    }
    // Spare height goes below the last row of each page, which keeps the rows together at the top.
    for (auto& [section, layout] : pages) layout->addStretch(1);
    connect(speedButton2_, &QToolButton::clicked, this, &PrmEditorPage::SpeedButton2Click);
    connect(speedButton3_, &QToolButton::clicked, this, &PrmEditorPage::SpeedButton3Click);
    connect(speedButton4_, &QToolButton::clicked, this, &PrmEditorPage::SpeedButton4Click);

    for (QWidget* list : std::initializer_list<QWidget*>{folders_, files_, re1_})
        list->setMinimumHeight(30);

    // SetBrowsing also enables the Edit button, so it is disabled again afterwards: no file is
    // selected yet.
    SetBrowsing(true);
    SetPrmEditMode(false);
    sbEdit_->setEnabled(false);
}

void PrmEditorPage::SpeedButton1Click() {
    // The first call counts as start-up, whether or not it succeeds; from the second call on a
    // failure is shown.
    const bool startUp = !pointedAtProgramFolder_;
    pointedAtProgramFolder_ = true;
    // If this reports a drive change, DriveComboBox1Change may move the folder list first; the
    // SetFolder below comes later and decides.
    drives_->SetDriveOf(deps_.programDir);
    const std::string folder = deps_.programDir + "PRM/";
    if (folders_->SetFolder(folder)) return;
    // At start-up a program folder on a drive that accepts no new file has no PRM folder; the
    // page then shows the program folder without a word. Later the user is told.
    if (startUp) {
        // The program folder is tried next and the drive's own folder after it; should both fail,
        // the folder list stays as it was.
        if (!folders_->SetFolder(deps_.programDir)) folders_->SetFolder(drives_->Drive());
        return;
    }
    deps_.dialogs.ShowError(Ru("Не удается перейти в каталог : ") + folder);
}

void PrmEditorPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Sized once only, so later shows keep the positions the user dragged the splitters to. It is
    // done here because the constructor does not know the page's final height yet.
    if (sized_) return;
    sized_ = true;
    // The editor gets most of the height, so that the longest inner page fits.
    const int height = this->height() - 4;  // the splitter fills the page
    // A page 404 high leaves 400 after the two margins of 2: 144 for the browsers and 256 for the
    // editor. At 254, 36 percent would be 90, so the browsers get 110 and the editor 140. The
    // second max keeps the editor's size from going negative on a very low page.
    const int upper = std::max(110, height * 36 / 100);
    vertical_->setSizes({upper, std::max(0, height - upper)});
    // The folder list gets the larger part of the browsers, so that it shows the folders
    // around the current one.
    if (auto* browsers = findChild<QSplitter*>(QStringLiteral("SplitterPrmBrowsers"))) {
        const int total = browsers->height();
        // The second size is what the first leaves, so rounding loses no pixel: 105 splits into 65
        // and 40.
        browsers->setSizes({total * 62 / 100, total - total * 62 / 100});
    }
}

void PrmEditorPage::ShowFirstInnerPage() {
    tn2_->setCurrentIndex(0);
}

std::string PrmEditorPage::SelectedFile() const {
    return files_->SelectedPath();
}

prm::Values PrmEditorPage::EditorValues() const {
    prm::Values values;
    for (size_t i = 0; i < prm::kValueCount; ++i) {
        if (checks_[i]) values[i].flag = checks_[i]->isChecked();
        if (edits_[i]) values[i].text = FromQt(edits_[i]->text());
    }
    return values;
}

void PrmEditorPage::SetEditorValues(const prm::Values& values) {
    for (size_t i = 0; i < prm::kValueCount; ++i) {
        if (checks_[i]) checks_[i]->setChecked(values[i].flag);
        if (edits_[i]) edits_[i]->setText(ToQt(values[i].text));
    }
}

// Everything is cleared first, so a missing or unreadable file leaves no values of the previous
// one on the page. The result is false only when the file does not exist; a failed read is
// reported here and still gives true.
bool PrmEditorPage::LoadPrmFile(const std::string& path) {
    re1_->clear();
    SetEditorValues({});
    if (!FileExists(path)) return false;
    std::string bytes;
    if (!ReadWholeFile(path, bytes, kIniFileLimit)) {
        deps_.dialogs.ShowError(Ru("Не удается открыть файл : ") + path);
        return true;
    }
    re1_->setPlainText(ToQt(prm::MaskedContent(bytes)));
    // The controls are filled by a second read through ReadValues, not from the masked text, so
    // the edit gets the real password.
    SetEditorValues(prm::ReadValues(path));
    return true;
}

// Reading the file back shows the values as stored, for example without the blanks around a text.
// A FileWriteError from WriteValues skips that and leaves the controls as typed; callers wrap this
// in ShowingWriteErrors.
void PrmEditorPage::SavePrmFile(const std::string& path) {
    prm::WriteValues(path, EditorValues());
    LoadPrmFile(path);
}

void PrmEditorPage::SetPrmDefaults() {
    SetEditorValues(prm::DefaultValues(deps_.programDir, ShortDateText(Now())));
}

// Runs at the start of each change of drive, folder or file. The editor's controls keep their
// values until LoadPrmFile clears them.
void PrmEditorPage::ResetPrmSelection() {
    sbEdit_->setEnabled(false);
    re1_->clear();
}

void PrmEditorPage::SetPrmEditMode(bool on) {
    sbSave_->setEnabled(on);
    sbEsc_->setEnabled(on);
    for (QCheckBox* box : checks_)
        if (box) box->setEnabled(on);
    for (QLineEdit* edit : edits_)
        if (edit) edit->setEnabled(on);
    for (QToolButton* picker : {speedButton2_, speedButton3_, speedButton4_})
        picker->setEnabled(on);
}

// While editing, the browsers are locked, so the user cannot select another file before Save or
// Cancel uses SelectedFile.
void PrmEditorPage::SetBrowsing(bool on) {
    for (QWidget* widget :
         std::initializer_list<QWidget*>{sbNew_, sbEdit_, drives_, folders_, files_, speedButton1_})
        widget->setEnabled(on);
}

void PrmEditorPage::DriveComboBox1Change() {
    ResetPrmSelection();
    const std::string drive = drives_->Drive();
    const std::string folder = folders_->Folder();
    // A folder already below the drive stays: with drive "/mnt/x/", "/mnt/x/a/" begins with the
    // same text and is not moved. Otherwise SetFolder goes to the drive and its folderChanged
    // signal updates the file list; on failure the folder list keeps its old place.
    if (!drive.empty() && folder.compare(0, drive.size(), drive) != 0) {
        if (!folders_->SetFolder(drive))
            deps_.dialogs.ShowError(Ru("Не удается перейти в каталог : ") + drive);
    }
}

void PrmEditorPage::DirectoryListBox1Change() {
    ResetPrmSelection();
    // Runs even when the folder list was set to the same folder again, and so serves to read the
    // files anew.
    files_->SetFolder(folders_->Folder());
}

void PrmEditorPage::ListFilesClick() {
    // The reset comes first so that the early return below, for no selection or a file deleted
    // meanwhile, leaves the Edit button disabled and the view empty.
    ResetPrmSelection();
    const std::string path = SelectedFile();
    if (path.empty() || !FileExists(path)) return;
    LoadPrmFile(path);
    sbEdit_->setEnabled(true);
}

void PrmEditorPage::ListFilesDblClick() {
    if (SelectedFile().empty()) return;
    SB_EditClick();
}

void PrmEditorPage::SB_NewClick() {
    ShowingWriteErrors(deps_.dialogs, [this] {
        std::string folder = folders_->Folder();
        if (folder.empty() || folder.back() != '/') folder += '/';
        std::string answer = WithoutExtension(FileNamePart(UniqueFileName(folder + "BackUp.prm")));
        if (!deps_.dialogs.InputQuery(Ru("Новый prm-файл"), Ru("Введите имя файла"), answer))
            return;
        // A typed folder or extension is dropped, so "test.prm" does not become "test.prm.prm" and
        // the file lands in the folder shown.
        std::string path = folder + WithoutExtension(FileNamePart(TrimmedCopy(answer))) + ".prm";
        if (FileExists(path)) {
            path = UniqueFileName(path);
            deps_.dialogs.ShowMessage(Ru("Файл с таким именем уже есть. Имя файла изменено : ") +
                                      path);
        }
        re1_->clear();
        // SavePrmFile writes whatever the controls hold, so the defaults must be in them first.
        SetPrmDefaults();
        SavePrmFile(path);

        // The list reads its folder when the mask changes, so switching the mask away and back
        // makes it pick up the new file.
        files_->SetMask("*.*");
        QApplication::processEvents();
        files_->SetMask("*.prm");
        QApplication::processEvents();
        folders_->SetFolder(FolderPart(path));  // reports the change: ResetPrmSelection
        // Selecting from code sends no userSelected, so ListFilesClick does not run and the file
        // is loaded explicitly below.
        const bool selected = files_->SelectFile(path);
        QApplication::processEvents();
        if (!selected || !FileExists(SelectedFile())) {
            deps_.dialogs.ShowError(Ru("Файл не найден : ") + path);
            return;
        }
        LoadPrmFile(SelectedFile());
    });
}

void PrmEditorPage::SB_EditClick() {
    SetPrmEditMode(true);
    SetBrowsing(false);
}

void PrmEditorPage::SB_SaveClick() {
    // Edit mode ends before the write, so a refused write still leaves the page browsing, with the
    // typed values in the controls.
    SetPrmEditMode(false);
    SetBrowsing(true);
    ShowingWriteErrors(deps_.dialogs, [this] { SavePrmFile(SelectedFile()); });
}

void PrmEditorPage::SB_EscClick() {
    SetPrmEditMode(false);
    SetBrowsing(true);
    // Reloading from disk overwrites the edits made so far; a file gone meanwhile leaves the page
    // empty.
    LoadPrmFile(SelectedFile());
}

void PrmEditorPage::Pick(QLineEdit* edit, int filterIndex) {
    // fileName goes in as the current text and comes back as the choice; when OpenFile returns
    // false the edit stays unchanged.
    std::string fileName = TrimmedCopy(FromQt(edit->text()));
    if (deps_.dialogs.OpenFile(filterIndex, fileName)) edit->setText(ToQt(fileName));
}

void PrmEditorPage::SpeedButton2Click() {
    // The indices follow prm::ValueKeys: 0 is the Output value, 16 below is UnloadToFile and 19 is
    // SaveToFile.
    Pick(edits_[0], 1);
}
void PrmEditorPage::SpeedButton3Click() {
    Pick(edits_[16], 3);
}
void PrmEditorPage::SpeedButton4Click() {
    Pick(edits_[19], 3);
}

}  // namespace kelv
