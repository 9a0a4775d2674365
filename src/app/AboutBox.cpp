/*
 * Builds a small modal dialog wholly in code: an icon beside a name and version, three text lines,
 * a read-only memo and an OK button that accepts. The constructor creates the widgets once; later
 * calls only replace the version text or move the window. Every change from hidden to shown first
 * passes through the centring step, so the position follows the main window's current screen.
 */
#include "app/AboutBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/JpegImage.h"
#include "app/ProgramIconData.h"
#include "platform/widgets/TextCodec.h"

namespace kelv {
namespace {

QString R(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The parent owns the label, so callers keep the pointer only when they change the label later.
QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // A dialog border: the caption and the close button only, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // With the 8-pixel margins this leaves 282x294 for the panel and the button; the memo, having
    // the stretch, takes the height the other rows leave.
    setFixedSize(298, 310);
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("AboutPanel"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setLineWidth(2);
    auto* inside = new QVBoxLayout(panel);

    auto* head = new QHBoxLayout();
    programIcon_ = NamedLabel("ProgramIcon", QString(), panel);
    QImage icon = DecodeJpeg(kProgramIconJpeg, kProgramIconJpegSize);
    // If decoding fails the label stays empty and the dialog still opens.
    if (!icon.isNull()) {
        programIcon_->setPixmap(QPixmap::fromImage(icon));
        programIcon_->setFixedSize(icon.size());
    }
    head->addWidget(programIcon_, 0, Qt::AlignTop);

    auto* names = new QVBoxLayout();
    auto* productName = NamedLabel("ProductName", QStringLiteral("Kelvadrun.exe"), panel);
    QFont big = productName->font();
    big.setBold(true);
    big.setPixelSize(21);
    productName->setFont(big);
    names->addWidget(productName);
    version_ = NamedLabel("Version", QStringLiteral("Version  1.00  (27.03.2003)"), panel);
    names->addWidget(version_);
    names->addStretch(1);
    head->addLayout(names, 1);
    inside->addLayout(head);

    inside->addWidget(NamedLabel("Copyright", R("Разработчики Kelvadrun"), panel));
    inside->addWidget(NamedLabel("WebAddress", QStringLiteral("kelvadrun.example.org"), panel));
    inside->addWidget(NamedLabel("EMail", QStringLiteral("kelvadrun@example.org"), panel));

    memo1_ = new QTextEdit(panel);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setReadOnly(true);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setAcceptRichText(false);
    memo1_->setPlainText(
        R("Программа Kelvadrun.exe\n\nНастройка и запуск 1C в пакетном "
          "режиме.\n\nWindows-95/98/2000\n=========="));
    // Alignment applies to the paragraphs in the selection, so without selecting everything only
    // the cursor's paragraph would be centred. Moving the cursor afterwards drops the selection
    // and its highlight.
    memo1_->selectAll();
    memo1_->setAlignment(Qt::AlignHCenter);
    memo1_->moveCursor(QTextCursor::Start);
    QPalette pal = memo1_->palette();
    pal.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    memo1_->setPalette(pal);
    inside->addWidget(memo1_, 1);
    column->addWidget(panel, 1);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(okButton_, 0, Qt::AlignHCenter);
}

// Showing and hiding both arrive here. Centring comes before the base call so the box appears in
// place, and is skipped when already visible so a box the user has dragged stays put.
void TAboutBox::setVisible(bool visible) {
    if (visible && !isVisible()) CentreOnScreen();
    QDialog::setVisible(visible);
}

void TAboutBox::CentreOnScreen() {
    // The parent may be a nested widget, hence its top-level window; with no parent the dialog's
    // own screen is used and the frame counts as zero.
    QWidget* mainWindow = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = mainWindow ? mainWindow->screen() : this->screen();
    if (!screen) return;
    // The window manager's frame is known only once the box shows; the main window's frame
    // stands for it.
    QSize frame(0, 0);
    if (mainWindow) frame = mainWindow->frameGeometry().size() - mainWindow->geometry().size();
    const QSize outer = size() + frame;
    // With a frame adding 8x31, the outer size is 306x341; in a 1920x1040 area at 0,0 the box goes
    // to 807,349. Adding the area's origin keeps it on the right monitor.
    const QRect area = screen->availableGeometry();
    // A window's position is that of its frame.
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

// Replaces the whole label text, so the caption must include any leading word such as "Version".
void TAboutBox::SetVersionCaption(const std::string& caption) {
    version_->setText(ToQt(caption));
}

}  // namespace kelv
