// The search dialog: its layout, the keyword history it keeps across showings, the results it
// gives for each way of closing it, focus and access keys, and how Execute shows it.

#include "GrepAnswers.h"
#include "platform/fake/ScriptedDialogs.h"
#include "ui/search/TGrepDataForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace snipcase;
using snipcase::test::GrepCancel;
using snipcase::test::GrepOk;

namespace {

using TAnswer = std::function<void(TGrepDataForm&)>;

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// One showing answered by answer; the dialog's answer to Execute.
bool Show(TGrepDataForm& form, TAnswer answer, QWidget* over = nullptr) {
    TScriptedDialogs dialogs;
    dialogs.AnswerDialog(std::move(answer));
    return form.Execute(dialogs, over, QStringLiteral("[検索]"), {10, 20});
}

// Types text into the keyword box and presses Enter, as a user does.
TAnswer TypeAndEnter(const QString& text) {
    return [text](TGrepDataForm& form) {
        QTest::keyClicks(form.KeywordCombo->lineEdit(), text);
        QTest::keyClick(form.KeywordCombo->lineEdit(), Qt::Key_Return);
    };
}

TAnswer Ok(const char* keyword, int precision = 2) {
    return GrepOk(QString::fromUtf8(keyword), precision);
}

// A control a label must not reach: its buddy, or any other control of the dialog.
int Gap(const QRect& label, const QRect& control) {
    if (control.top() > label.top())
        return control.top() - (label.top() + label.height());
    return control.left() - (label.left() + label.width());
}

} // namespace

TEST(GrepDataForm, LooksAsDesigned) {
    TGrepDataForm form;
    EXPECT_EQ(form.size(), QSize(316, 132));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

    const std::pair<QWidget*, QRect> places[] = {
        {form.KeywordCombo, {8, 24, 301, 20}},
        {form.TrackBar1, {64, 68, 193, 29}},
        {form.OKBtn, {160, 108, 75, 21}},
        {form.CancelBtn, {240, 108, 73, 21}},
    };
    for (const auto& [control, place] : places)
        EXPECT_EQ(control->geometry(), place) << control->objectName().toStdString();
    EXPECT_EQ(form.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.CancelBtn->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(form.OKBtn->isDefault());
    EXPECT_FALSE(form.CancelBtn->isDefault());

    const struct {
        QLabel* label;
        const char* text;
        QPoint at;
        QWidget* buddy;
    } labels[] = {
        {form.Label1, "検索する文字列(&N):", {8, 8}, form.KeywordCombo},
        {form.Label5, "(カンマ区切でOR検索)", {124, 8}, nullptr},
        {form.Label2, "マッチングの精度(&P):", {8, 52}, form.TrackBar1},
        {form.Label3, "厳格に", {24, 72}, nullptr},
        {form.Label4, "Aboutに", {260, 72}, nullptr},
    };
    const QWidget* controls[] = {form.KeywordCombo, form.TrackBar1, form.OKBtn, form.CancelBtn,
                                 form.Label5};
    for (const auto& l : labels) {
        const std::string name = l.label->objectName().toStdString();
        EXPECT_EQ(l.label->text(), QString::fromUtf8(l.text)) << name;
        EXPECT_EQ(l.label->pos(), l.at) << name;
        EXPECT_EQ(l.label->buddy(), l.buddy) << name;
        const QRect place = l.label->geometry();
        EXPECT_GE(place.width(), l.label->sizeHint().width()) << name << " clipped";
        EXPECT_GE(place.height(), l.label->sizeHint().height()) << name << " clipped";
        EXPECT_TRUE(QRect(0, 0, 316, 132).contains(place)) << name;
        for (const QWidget* control : controls) {
            if (control != l.label) {
                EXPECT_FALSE(control->geometry().intersects(place.adjusted(-2, -2, 2, 2)))
                    << name << " reaches " << control->objectName().toStdString();
            }
        }
        if (l.buddy != nullptr) {
            EXPECT_GE(Gap(place, l.buddy->geometry()), 2) << name;
        }
    }

    EXPECT_TRUE(form.KeywordCombo->isEditable());
    EXPECT_EQ(form.KeywordCombo->insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(form.KeywordCombo->count(), 0);
    const QSlider& slider = *form.TrackBar1;
    EXPECT_EQ(slider.orientation(), Qt::Horizontal);
    EXPECT_EQ(std::make_pair(slider.minimum(), slider.maximum()), std::make_pair(0, 4));
    EXPECT_EQ(slider.value(), 2);
    EXPECT_EQ(slider.pageStep(), 1);
    EXPECT_EQ(slider.singleStep(), 1);
    EXPECT_EQ(slider.tickInterval(), 1);
    EXPECT_EQ(slider.tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(form.Precision(), 2);
    EXPECT_TRUE(form.Keyword().empty());
}

// Each step is one showing answered with OK; the list is checked after every step.
TEST(GrepDataForm, HistoryKeepsTenNewestFirstByExactTextWithoutReordering) {
    const struct {
        const char* what;
        TAnswer answer;
        QStringList items;
    } steps[] = {
        {"first", Ok("abc"), Texts({"abc"})},
        {"case differs", TypeAndEnter(QStringLiteral("ABC")), Texts({"ABC", "abc"})},
        {"trailing blank differs", Ok("abc "), Texts({"abc ", "ABC", "abc"})},
        {"empty text", Ok(""), Texts({"", "abc ", "ABC", "abc"})},
        {"empty text again", Ok(""), Texts({"", "abc ", "ABC", "abc"})},
        {"listed text keeps its place", Ok("abc"), Texts({"", "abc ", "ABC", "abc"})},
        // Typed and entered: the box must neither complete the text to a listed one nor add
        // it itself (at its bottom).
        {"typed", TypeAndEnter(QStringLiteral("ab")), Texts({"ab", "", "abc ", "ABC", "abc"})},
        {"japanese", Ok("検索"), Texts({"検索", "ab", "", "abc ", "ABC", "abc"})},
        {"k7", Ok("k7"), Texts({"k7", "検索", "ab", "", "abc ", "ABC", "abc"})},
        {"k8", Ok("k8"), Texts({"k8", "k7", "検索", "ab", "", "abc ", "ABC", "abc"})},
        {"k9", Ok("k9"), Texts({"k9", "k8", "k7", "検索", "ab", "", "abc ", "ABC", "abc"})},
        {"tenth", Ok("k10"),
         Texts({"k10", "k9", "k8", "k7", "検索", "ab", "", "abc ", "ABC", "abc"})},
        {"oldest picked again stays last", Ok("abc"),
         Texts({"k10", "k9", "k8", "k7", "検索", "ab", "", "abc ", "ABC", "abc"})},
        {"eleventh pushes the oldest out", Ok("k11"),
         Texts({"k11", "k10", "k9", "k8", "k7", "検索", "ab", "", "abc ", "ABC"})},
        {"dropped text comes back first", Ok("abc"),
         Texts({"abc", "k11", "k10", "k9", "k8", "k7", "検索", "ab", "", "abc "})},
    };
    TGrepDataForm form;
    for (const auto& step : steps) {
        EXPECT_TRUE(Show(form, step.answer)) << step.what;
        EXPECT_EQ(Items(*form.KeywordCombo), step.items) << step.what;
        EXPECT_EQ(form.History().size(), static_cast<std::size_t>(step.items.size())) << step.what;
    }
    EXPECT_EQ(form.History()[6], "\x8C\x9F\x8D\xF5"); // 検索 in CP932
}

TEST(GrepDataForm, OkGivesTheUntrimmedTextAsCp932AndTheSliderPosition) {
    TGrepDataForm form;
    ASSERT_TRUE(Show(form, Ok(" 検索 ,x", 4)));
    EXPECT_EQ(form.Keyword(), " \x8C\x9F\x8D\xF5 ,x");
    EXPECT_EQ(form.Precision(), 4);
    ASSERT_TRUE(Show(form, TypeAndEnter(QStringLiteral("typed"))));
    EXPECT_EQ(form.Keyword(), "typed");
    EXPECT_EQ(form.Precision(), 4); // the slider stayed where the last showing left it
}

TEST(GrepDataForm, CancelEscapeAndCloseBoxGiveNoKeywordAndKeepTheLastOksPrecision) {
    const struct {
        const char* what;
        TAnswer close;
    } ways[] = {
        {"Cancel", GrepCancel()},
        {"Esc", [](TGrepDataForm& f) { QTest::keyClick(f.KeywordCombo, Qt::Key_Escape); }},
        {"close box", [](TGrepDataForm& f) { f.close(); }},
        {"left open", [](TGrepDataForm&) {}},
    };
    for (const auto& way : ways) {
        TGrepDataForm form;
        ASSERT_TRUE(Show(form, Ok("found", 1))) << way.what;
        const bool ok = Show(form, [&way](TGrepDataForm& f) {
            f.KeywordCombo->setEditText(QStringLiteral("abandoned"));
            f.TrackBar1->setValue(3);
            way.close(f);
        });
        EXPECT_FALSE(ok) << way.what;
        EXPECT_FALSE(form.isVisible()) << way.what;
        EXPECT_TRUE(form.Keyword().empty()) << way.what;
        EXPECT_EQ(form.Precision(), 1) << way.what;
        EXPECT_EQ(Items(*form.KeywordCombo), Texts({"found"})) << way.what;
        // The moved slider stays moved for the next showing, whose OK takes it.
        ASSERT_TRUE(Show(form, [](TGrepDataForm& f) {
            EXPECT_EQ(f.TrackBar1->value(), 3);
            EXPECT_TRUE(f.KeywordCombo->currentText().isEmpty());
            f.OKBtn->click();
        })) << way.what;
        EXPECT_EQ(form.Precision(), 3) << way.what;
    }
}

TEST(GrepDataForm, EveryShowingFocusesTheKeywordBoxAndAccessKeysReachTheirControls) {
    TGrepDataForm form;
    form.TrackBar1->setFocus(); // where a user might have left it
    ASSERT_FALSE(Show(form, [](TGrepDataForm& f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_EQ(f.focusWidget(), f.KeywordCombo);
        QTest::keyClick(&f, Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(f.focusWidget(), f.TrackBar1);
        // Keys on the slider move it one step; Page Up too.
        QTest::keyClick(f.TrackBar1, Qt::Key_PageUp);
        EXPECT_EQ(f.TrackBar1->value(), 3);
        QTest::keyClick(&f, Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(f.focusWidget(), f.KeywordCombo);
        f.TrackBar1->setFocus();
        f.CancelBtn->click();
    }));
    ASSERT_FALSE(Show(form, [](TGrepDataForm& f) {
        EXPECT_EQ(f.focusWidget(), f.KeywordCombo);
        f.close();
    }));
}

TEST(GrepDataForm, ExecuteSetsCaptionPlaceAndEmptyBoxModalToTheWindowItCovers) {
    QWidget owner;
    auto* form = new TGrepDataForm(&owner);
    ASSERT_TRUE(Show(*form, Ok("older")));
    {
        auto over = std::make_unique<QWidget>();
        TScriptedDialogs dialogs;
        dialogs.AnswerDialog<TGrepDataForm>([&over](TGrepDataForm& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("[絞込み検索]"));
            EXPECT_EQ(f.pos(), QPoint(120, 140));
            EXPECT_TRUE(f.KeywordCombo->currentText().isEmpty());
            EXPECT_EQ(f.parentWidget(), over.get());
            EXPECT_EQ(f.windowModality(), Qt::WindowModal);
            f.KeywordCombo->setCurrentIndex(0); // picked from the list
            f.OKBtn->click();
        });
        EXPECT_TRUE(form->Execute(dialogs, over.get(), QStringLiteral("[絞込み検索]"), {120, 140}));
        ASSERT_EQ(dialogs.Showings.size(), 1u);
        EXPECT_EQ(dialogs.Showings[0].Over, over.get());
        EXPECT_EQ(form->Keyword(), "older");
        EXPECT_EQ(form->parentWidget(), &owner);
    }
    // The covered window is gone; the dialog, its history and its flags live on.
    EXPECT_EQ(form->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(Show(*form, Ok("newer")));
    EXPECT_EQ(Items(*form->KeywordCombo), Texts({"newer", "older"}));
}
