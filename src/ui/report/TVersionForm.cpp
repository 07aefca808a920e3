#include "ui/report/TVersionForm.h"

#include "core/shell/CommandLine.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/TrayPictures.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace snipcase {

namespace {

constexpr int ClientWidth = 303;
constexpr int ClientHeight = 53;
constexpr int FontPixels = 12;
constexpr int VersionFontPixels = 13;

} // namespace

TVersionForm::TVersionForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      icon_(MainIcon().pixmap(32, 32)) {
    setWindowTitle(QString::fromUtf8("Snipcaseのバージョン情報"));
    QFont font = ProportionalGothicFont();
    font.setPixelSize(FontPixels);
    setFont(font);
    FixWindowSize(*this, {ClientWidth, ClientHeight});
    move(440, 215);

    // The project's version, as --version and the package give it.
    auto* version =
        new QLabel(QStringLiteral("Snipcase Ver. ") + QString::fromLatin1(ProgramVersion()), this);
    QFont versionFont = font;
    versionFont.setPixelSize(VersionFontPixels);
    version->setFont(versionFont);
    version->move(56, 12);
    version->adjustSize();

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(52, 44, 157, 3);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(224, 28, 73, 21);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TVersionForm::Execute(IDialogs& dialogs, QWidget* over) {
    move(440, 215);
    (void)dialogs.Exec(*this, over);
}

void TVersionForm::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(10, 12, icon_);
}

} // namespace snipcase
