// What the windows look like and how the registration window answers keys that would close a
// dialog: labels never cover their controls, captions fit their controls in the window's one
// font size, Qt's own texts are Japanese, and Escape never throws an edit away.

#include "../core/RequireOrSkip.h"
#include "MainFormFixture.h"

#include "core/settings/MyIniFile.h"
#include "platform/Desktop.h"
#include "platform/TrayPictures.h"
#include "ui/editor/TEditor.h"
#include "ui/resident/TAutoModeForm.h"
#include "ui/search/TGrepDataForm.h"
#include "ui/settings/TSetOptionsForm.h"
#include "ui/store/TFileSelectForm.h"

#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

namespace snipcase::test {
namespace {

using RegistrationKeysTest = MainFormFixture;

TEST_F(RegistrationKeysTest, EscapeLeavesTheWindowOpenWithTheEditedText) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    Copy("clipboard text");
    form.ShowRegistrationWindow();
    QTest::keyClicks(form.Editor1, "edited ");
    form.SubjectCombo->setEditText("typed subject");
    form.WindowEdit->setText("typed title");
    const std::string edited = form.Editor1->TextCp932();
    ASSERT_NE(edited, "clipboard text");
    for (QWidget* target :
         {static_cast<QWidget*>(form.Editor1), static_cast<QWidget*>(form.SubjectCombo),
          static_cast<QWidget*>(form.WindowEdit), static_cast<QWidget*>(form.OKBtn),
          static_cast<QWidget*>(&form)}) {
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible()) << target->metaObject()->className();
    }
    EXPECT_FALSE(Resident().TrayEnabled());
    EXPECT_EQ(form.Editor1->TextCp932(), edited);
    EXPECT_EQ(form.SubjectCombo->currentText(), "typed subject");
    EXPECT_EQ(form.WindowEdit->text(), "typed title");

    // The edit is still there to store; the close box (and Alt+F4, which closes the same way)
    // still hides the window.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Resident().TrayEnabled());
    EXPECT_EQ(ReadFile(LogDir() / "memo.Log"), "");
}

// Every label of window shows its whole caption (or an ellipsis, with the whole caption as
// its tooltip) in the window's one font size. A label that names a control (its buddy) ends
// at least 2 pixels before it (or above it, when the control starts below) and covers no
// other control of the window either.
void ExpectLabelsClearOfControls(const QWidget& window, const char* name) {
    const auto labels = window.findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty()) << name;
    const int windowPixels = QFontInfo(window.font()).pixelSize();
    for (const QLabel* label : labels) {
        const std::string caption = label->text().toStdString();
        if (caption.empty() || label->window() != &window)
            continue; // a spacer, or a label of a dialog the window owns
        const QRect place = label->geometry();
        EXPECT_GE(place.width(), label->sizeHint().width()) << name << ": clipped " << caption;
        EXPECT_EQ(QFontInfo(label->font()).pixelSize(), windowPixels)
            << name << ": font of " << caption;
        if (label->text().contains(QChar(0x2026))) {
            EXPECT_FALSE(label->toolTip().isEmpty()) << name << ": elided " << caption;
        }
        const QWidget* buddy = label->buddy();
        if (buddy == nullptr)
            continue;
        EXPECT_GE(place.height(), label->sizeHint().height()) << name << ": clipped " << caption;
        const QRect control = buddy->geometry();
        const int gap = control.top() > place.top()
                            ? control.top() - (place.top() + place.height())
                            : control.left() - (place.left() + place.width());
        EXPECT_GE(gap, 2) << name << ": " << caption;
        for (const QWidget* sibling :
             label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<const QLabel*>(sibling) == nullptr && !sibling->isWindow()) {
                EXPECT_FALSE(sibling->geometry().intersects(place))
                    << name << ": " << caption << " covers " << sibling->metaObject()->className();
            }
        }
    }
}

TEST_F(RegistrationKeysTest, LabelsEndBeforeTheirControlsWhichKeepTheirPlaces) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    ExpectLabelsClearOfControls(form, "registration window");
    ExpectLabelsClearOfControls(*Resident().AutoModeForm, "continuous memo dialog");
    TMyIniFile settings(paths.SettingsFile);
    TSetOptionsForm options(settings, dialogs);
    ExpectLabelsClearOfControls(options, "options dialog");
    TFileSelectForm chooser;
    ExpectLabelsClearOfControls(chooser, "category chooser");
    TGrepDataForm search;
    ExpectLabelsClearOfControls(search, "search dialog");

    const std::pair<QWidget*, QRect> places[] = {
        {form.SubjectCombo, {72, 28, 329, 20}},
        {form.WindowEdit, {72, 52, 409, 20}},
        {form.URLEdit, {72, 76, 409, 20}},
        {form.Editor1, {4, 120, 477, 177}},
    };
    for (const auto& [control, place] : places)
        EXPECT_EQ(control->geometry(), place) << control->metaObject()->className();
    // The category button may grow leftward for its caption; the box before it gives way.
    EXPECT_EQ(form.FileCombo->geometry().topLeft(), QPoint(72, 4));
    EXPECT_EQ(form.FileCombo->geometry().right() + 4, form.NewBtn->x());
    EXPECT_EQ(form.NewBtn->geometry().right(), 480);
    // The caption is whole, or elided with the whole caption as its tooltip.
    if (form.WindowLabel->text() != QStringLiteral("Window(&W):")) {
        EXPECT_EQ(form.WindowLabel->toolTip(), QStringLiteral("Window(W):"));
    }
    EXPECT_EQ(form.WindowLabel->buddy(), form.WindowEdit);
}

// The options dialog's radio buttons stand on the page over their frame: each lies inside the
// frame's contents, below its title and its top line.
TEST_F(RegistrationKeysTest, RadioButtonsLieInsideTheirFrame) {
    TMyIniFile settings(paths.SettingsFile);
    TSetOptionsForm options(settings, dialogs);
    const QGroupBox& frame = *options.ShowRadioGroup;
    const QRect inside = frame.contentsRect().translated(frame.pos());
    for (const QRadioButton* radio : {options.MouseSingleRadio, options.MouseDoubleRadio})
        EXPECT_TRUE(inside.contains(radio->geometry()))
            << radio->objectName().toStdString() << " at y " << radio->y() << ", frame's contents "
            << inside.top() << ".." << inside.bottom();
}

// The columns of button's caption that hold ink when drawn at scale: first and last, in the
// image's device pixels.
std::pair<int, int> CaptionInk(QPushButton& button, qreal scale, int& imageWidth) {
    QImage image((QSizeF(button.size()) * scale).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    button.render(&image);
    imageWidth = image.width();
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
            if (qGray(image.pixel(x, y)) < 90) {
                first = first < 0 ? x : first;
                last = x;
            }
    return {first, last};
}

// Drawn at scale 1.5 (hinting makes captions relatively wider there), a button's caption stays
// clear of its frame by the style's margin on both sides.
TEST_F(RegistrationKeysTest, ButtonCaptionsClearTheirFramesAtScaleOneAndAHalf) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    TMyIniFile settings(paths.SettingsFile);
    TSetOptionsForm options(settings, dialogs);
    TFileSelectForm chooser;
    TGrepDataForm search;
    const std::pair<QWidget*, const char*> windows[] = {
        {&form, "registration window"}, {Resident().AutoModeForm, "continuous memo dialog"},
        {&options, "options dialog"},   {&chooser, "category chooser"},
        {&search, "search dialog"},
    };
    constexpr qreal Scale = 1.5;
    for (const auto& [window, name] : windows)
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            // Another window's, or greyed out (too pale to find by its ink; same font).
            if (button->window() != window || !button->isEnabled())
                continue;
            const QStyle& style = *button->style();
            const int margin = style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                               style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            int width = 0;
            const auto [first, last] = CaptionInk(*button, Scale, width);
            ASSERT_GE(first, 0) << name << ": no caption drawn";
            const std::string caption = button->text().toStdString();
            EXPECT_GE(first / Scale, margin) << name << ": " << caption;
            EXPECT_GE((width - 1 - last) / Scale, margin) << name << ": " << caption;
        }
}

// Every window and message box carries the program's icon and the proportional Gothic face,
// whatever the desktop's default font (a system with only the Japanese fonts makes it the
// fixed-pitch Gothic).
TEST_F(RegistrationKeysTest, MessageBoxesAndDialogsUseTheProgramsFaceAndIcon) {
    const QImage icon = MainIcon().pixmap(32).toImage();
    ASSERT_FALSE(icon.isNull());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Snipcase"), QStringLiteral("text"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    TMyIniFile settings(paths.SettingsFile);
    TSetOptionsForm options(settings, dialogs);
    MakeCategories({"memo"});
    for (const QWidget* window : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&options),
                                  static_cast<QWidget*>(&Form())})
        EXPECT_EQ(window->windowIcon().pixmap(32).toImage(), icon)
            << window->metaObject()->className();

    const QFontInfo gothic(ProportionalGothicFont());
    ASSERT_FALSE(gothic.fixedPitch()) << gothic.family().toStdString();
    for (const QAbstractButton* button : box.buttons()) {
        const QFontInfo face(button->font());
        EXPECT_EQ(face.family(), gothic.family()) << button->text().toStdString();
        EXPECT_FALSE(face.fixedPitch()) << button->text().toStdString();
    }
}

// Qt's own texts are Japanese whatever the locale; the windows' own "OK" and "Cancel" stay.
TEST_F(RegistrationKeysTest, QtsOwnButtonsSpeakJapanese) {
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
    SNIPCASE_REQUIRE_OR_SKIP(QFile::exists(catalogue),
                             "Qt's Japanese translation (qt6-translations-l10n) is not installed");
    QMessageBox box(QMessageBox::Question, QStringLiteral("Snipcase"), QStringLiteral("text"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8("はい(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf8("いいえ(&N)"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
    MakeCategories({"memo"});
    EXPECT_EQ(Form().CancelBtn->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(Form().OKBtn->text(), QStringLiteral("OK"));
}

} // namespace
} // namespace snipcase::test
