// What the windows look like and how the registration window answers keys that would close a
// dialog: labels never cover their controls, and Escape never throws an edit away.

#include "MainFormFixture.h"

#include "core/settings/MyIniFile.h"
#include "ui/editor/TEditor.h"
#include "ui/search/TGrepDataForm.h"
#include "ui/settings/TSetOptionsForm.h"
#include "ui/shell/TAutoModeForm.h"
#include "ui/store/TFileSelectForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    EXPECT_FALSE(form.TrayEnabled());
    EXPECT_EQ(form.Editor1->TextCp932(), edited);
    EXPECT_EQ(form.SubjectCombo->currentText(), "typed subject");
    EXPECT_EQ(form.WindowEdit->text(), "typed title");

    // The edit is still there to store; the close box (and Alt+F4, which closes the same way)
    // still hides the window.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.TrayEnabled());
    EXPECT_EQ(ReadFile(LogDir() / "memo.Log"), "");
}

// Every label of window shows its whole caption. A label that names a control (its buddy)
// ends at least 2 pixels before it (or above it, when the control starts below) and covers no
// other control of the window either.
void ExpectLabelsClearOfControls(const QWidget& window, const char* name) {
    const auto labels = window.findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty()) << name;
    for (const QLabel* label : labels) {
        const std::string caption = label->text().toStdString();
        if (caption.empty())
            continue; // a spacer
        const QRect place = label->geometry();
        EXPECT_GE(place.width(), label->sizeHint().width()) << name << ": clipped " << caption;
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
    ExpectLabelsClearOfControls(*form.AutoModeForm, "continuous memo dialog");
    TMyIniFile settings(paths.SettingsFile);
    TSetOptionsForm options(settings, dialogs);
    ExpectLabelsClearOfControls(options, "options dialog");
    TFileSelectForm chooser;
    ExpectLabelsClearOfControls(chooser, "category chooser");
    TGrepDataForm search;
    ExpectLabelsClearOfControls(search, "search dialog");

    const std::pair<QWidget*, QRect> places[] = {
        {form.FileCombo, {72, 4, 285, 20}},   {form.SubjectCombo, {72, 28, 329, 20}},
        {form.WindowEdit, {72, 52, 409, 20}}, {form.URLEdit, {72, 76, 409, 20}},
        {form.Editor1, {4, 120, 477, 177}},
    };
    for (const auto& [control, place] : places)
        EXPECT_EQ(control->geometry(), place) << control->metaObject()->className();
    EXPECT_EQ(form.WindowLabel->text(), QString::fromUtf8("Window(&W):"));
    EXPECT_EQ(form.WindowLabel->buddy(), form.WindowEdit);
}

} // namespace
} // namespace snipcase::test
