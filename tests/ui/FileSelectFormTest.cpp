#include "ui/store/TFileSelectForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace snipcase;

namespace {

CategoryList Catalogue(std::initializer_list<const char*> names) {
    CategoryList list;
    for (const char* name : names)
        list.push_back({name, std::filesystem::path("/data/Logs") / (std::string(name) + ".Log")});
    return list;
}

QStringList Rows(const TFileSelectForm& form) {
    QStringList rows;
    for (int i = 0; i < form.FileListBox->count(); ++i)
        rows << form.FileListBox->item(i)->text();
    return rows;
}

} // namespace

TEST(FileSelectForm, LooksAsDesigned) {
    TFileSelectForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("[分類の選択]"));
    EXPECT_EQ(form.size(), QSize(263, 217));
    EXPECT_EQ(form.FileListBox->geometry(), QRect(4, 20, 253, 165));
    EXPECT_EQ(form.MessageLabel->pos(), QPoint(8, 4));
    EXPECT_TRUE(form.OKBtn->isDefault());
}

TEST(FileSelectForm, ListsEveryCategoryOrAllButTheShownOne) {
    struct Case {
        const char* what;
        bool listAll;
        QStringList rows;
    };
    const Case cases[] = {
        {"all", true, {"a", "Memo", "memo", "memo", "z"}},
        // The memo list window's own category is left out by its file: another file showing
        // the same name (a Shift_JIS spelling of it) stays a destination.
        {"all but the shown one", false, {"a", "Memo", "memo", "z"}},
    };
    for (const auto& c : cases) {
        TFileSelectForm form;
        CategoryList list = Catalogue({"a", "Memo", "memo", "memo", "z"});
        list[3].File = "/data/Logs/memo-sjis.log";
        form.SetCatalogue(list, "/data/Logs/memo.Log");
        form.ListAllCategories = c.listAll;
        form.show();
        EXPECT_EQ(Rows(form), c.rows) << c.what;
        EXPECT_EQ(form.FileListBox->currentRow(), 0) << c.what;
    }
}

TEST(FileSelectForm, OnlyShownCategoryGivesAnEmptyListAndNoPick) {
    TFileSelectForm form;
    form.SetCatalogue(Catalogue({"memo"}), "/data/Logs/memo.Log");
    form.ListAllCategories = false;
    form.show();
    EXPECT_EQ(form.FileListBox->count(), 0);
    form.OKBtn->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.ChosenCategory(), "");
    EXPECT_TRUE(form.ChosenCategoryPath().empty());
}

TEST(FileSelectForm, OkPicksTheSelectedCategoryWithItsFile) {
    TFileSelectForm form;
    // A CP932 name whose second byte is a backslash: the result keeps the catalogue's bytes.
    form.SetCatalogue(Catalogue({"a", "\x95\x5C"}), {});
    form.show();
    form.FileListBox->setCurrentRow(1);
    form.OKBtn->click();
    EXPECT_EQ(form.ChosenCategory(), "\x95\x5C");
    EXPECT_EQ(form.ChosenCategoryPath(), std::filesystem::path("/data/Logs/\x95\x5C.Log"));
    EXPECT_FALSE(form.isVisible());
}

TEST(FileSelectForm, ResultsAreEmptiedAtEveryShowing) {
    enum class Close { CancelButton, Escape, CloseBox };
    for (const Close how : {Close::CancelButton, Close::Escape, Close::CloseBox}) {
        TFileSelectForm form;
        form.SetCatalogue(Catalogue({"a", "b"}), {});
        form.show();
        form.OKBtn->click();
        ASSERT_EQ(form.ChosenCategory(), "a");

        form.show();
        EXPECT_EQ(form.ChosenCategory(), "") << "an earlier pick must not survive the showing";
        switch (how) {
        case Close::CancelButton:
            form.CancelBtn->click();
            break;
        case Close::Escape:
            QTest::keyClick(&form, Qt::Key_Escape);
            break;
        case Close::CloseBox:
            form.close();
            break;
        }
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(form.ChosenCategory(), "");
        EXPECT_TRUE(form.ChosenCategoryPath().empty());
    }
}

TEST(FileSelectForm, ListIsRefilledAtEveryShowing) {
    TFileSelectForm form;
    form.SetCatalogue(Catalogue({"a", "b"}), {});
    form.show();
    form.CancelBtn->click();
    form.SetCatalogue(Catalogue({"c"}), {});
    form.show();
    EXPECT_EQ(Rows(form), QStringList{"c"});
}
