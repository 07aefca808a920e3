// Opening the memo list window from the tray menu's View submenu, as the registration window
// wires it: the listed file, the busy tray, the menu entries held off while the list exists,
// Exit closing the list first, gone categories, errors, and the list's category chooser.
// A plain widget stands in for the memo list window.

#include "MainFormFixture.h"

#include "platform/Application.h"
#include "platform/DesktopServices.h"
#include "ui/store/TFileSelectForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

namespace snipcase::test {
namespace {

class ReportOpeningTest : public MainFormFixture {
protected:
    // Installs a factory that builds a plain widget and notes what the host said then.
    void RecordOpenings() {
        Resident().SetReportWindowFactory([this](IReportHost& host) {
            auto window = std::make_unique<QWidget>();
            ++built;
            builtCategory = host.ReportCategory();
            builtFile = host.ReportFilePath();
            list = window.get();
            return window;
        });
    }

    // Runs inside the list's opening (after the list is shown), then closes the list whatever
    // the checks found, so that a failing test cannot hang.
    void WhileListOpen(std::function<void()> work) {
        QTimer::singleShot(0, &scope, [this, work] {
            work();
            if (list)
                list->close();
        });
    }

    struct MenuState {
        bool view, options, maintenance, exit;
        bool operator==(const MenuState&) const = default;
    };
    MenuState Menu() {
        Resident().PopupMenu1Popup();
        return {Resident().ViewMenuBtn->isEnabled(), Resident().OptMenuBtn->isEnabled(),
                Resident().MenteMenuBtn->isEnabled(), Resident().ExitMenuBtn->isEnabled()};
    }

    QObject scope; // timers die with the test
    int built = 0;
    std::string builtCategory;
    std::filesystem::path builtFile;
    QPointer<QWidget> list;
};

TEST_F(ReportOpeningTest, ViewEntryOpensItsListedFileAndHoldsOffViewAndMaintenanceMeanwhile) {
    MakeCategories({"alpha"});
    WriteFile(LogDir() / "beta.log", {}); // a renamed file ends in ".log"
    TMainForm& form = Form();
    RecordOpenings();
    Copy("clip");
    ASSERT_EQ(Resident().ViewMenuItems().size(), 2u);
    const MenuState allOn{true, true, true, true};
    const MenuState listOpen{false, true, false, true};

    bool trayInside = true;
    int pictureInside = -1;
    bool listShown = false;
    MenuState menuInside{}, menuAfterHotKey{};
    bool trayAfterHotKey = false;
    WhileListOpen([&] {
        trayInside = Resident().TrayEnabled();
        pictureInside = Resident().TrayIcon->Picture();
        listShown = list && list->isVisible() && Resident().ReportWindow() == list;
        menuInside = Menu();
        // The hot key brings up the registration window beside the list; closing it frees
        // the tray, yet the list still holds off View and the maintenance.
        Resident().HookHotKey1->FireHotKey(1);
        EXPECT_TRUE(form.isVisible());
        form.CancelBtnClick();
        trayAfterHotKey = Resident().TrayEnabled();
        menuAfterHotKey = Menu();
        Resident().ViewMenuItems()[0]->trigger(); // a second list never opens
    });
    Resident().ViewMenuItems()[1]->trigger();

    EXPECT_EQ(built, 1);
    EXPECT_EQ(builtCategory, "beta");
    EXPECT_EQ(builtFile, LogDir() / "beta.log");
    EXPECT_EQ(Resident().ReportCategory(), "beta");
    EXPECT_FALSE(trayInside);
    EXPECT_EQ(pictureInside, 2);
    EXPECT_TRUE(listShown);
    EXPECT_EQ(menuInside, listOpen);
    EXPECT_TRUE(trayAfterHotKey);
    EXPECT_EQ(menuAfterHotKey, listOpen);

    EXPECT_TRUE(list.isNull()) << "the list is destroyed after it closes";
    EXPECT_EQ(Resident().ReportWindow(), nullptr);
    EXPECT_TRUE(Resident().TrayEnabled());
    EXPECT_EQ(Resident().TrayIcon->Picture(), 1);
    EXPECT_EQ(Menu(), allOn);
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(ReportOpeningTest, ExitClosesTheListFirstSoItsSettingsAreWritten) {
    MakeCategories({"alpha", "beta"});
    TMainForm& form = Form();
    RecordOpenings();
    bool closedByExit = false;
    WhileListOpen([&] {
        // The list writes its settings when it is destroyed, as the memo list window does.
        QObject::connect(list, &QObject::destroyed,
                         [&] { (void)Resident().Settings().SetLeft(77); });
        Resident().ExitMenuBtnClick();
        closedByExit = list.isNull() || !list->isVisible();
    });
    Resident().ViewMenuItems()[0]->trigger();
    EXPECT_TRUE(closedByExit);
    EXPECT_TRUE(list.isNull());
    EXPECT_FALSE(form.isVisible());
    resident.reset();
    const std::string written = ReadFile(paths.SettingsFile);
    EXPECT_NE(written.find("Left=77"), std::string::npos) << written;
    EXPECT_NE(written.find("LastName=alpha"), std::string::npos) << written;
}

// The catalogue may be rescanned before the View submenu is rebuilt: an entry stands for its
// own file, and opens nothing when that file has left the catalogue.
TEST_F(ReportOpeningTest, ViewEntryOfAGoneCategoryOpensNothing) {
    MakeCategories({"a", "b", "c"});
    Resident(); // the program starts
    RecordOpenings();
    const std::vector<QAction*> items = Resident().ViewMenuItems();
    std::filesystem::remove(LogDir() / "a.Log");
    Resident().RescanCategories();

    Resident().ViewMenuItems()[0]->trigger(); // "a"
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(Resident().TrayEnabled());
    EXPECT_TRUE(Resident().ReportCategory().empty());
    QAction stranger(QStringLiteral("b"));
    Resident().ViewMenuItemClick(&stranger);
    EXPECT_EQ(built, 0);

    WhileListOpen([] {});
    items[1]->trigger(); // "b", now the first of the catalogue
    EXPECT_EQ(built, 1);
    EXPECT_EQ(builtCategory, "b");
    EXPECT_EQ(builtFile, LogDir() / "b.Log");
}

TEST_F(ReportOpeningTest, AnErrorOpeningTheListIsReportedAndTheTrayServesAgain) {
    MakeCategories({"memo"});
    Resident(); // the program starts
    Resident().SetReportWindowFactory(
        [](IReportHost&) -> std::unique_ptr<QWidget> { throw std::runtime_error("no list"); });
    std::vector<QString> reports;
    const TErrorReporter previous =
        SetErrorReporter([&reports](const QString& message) { reports.push_back(message); });
    Resident().ViewMenuItems()[0]->trigger();
    SetErrorReporter(previous);
    EXPECT_EQ(reports, std::vector<QString>{"no list"});
    EXPECT_TRUE(Resident().TrayEnabled());
    EXPECT_EQ(Resident().ReportWindow(), nullptr);

    RecordOpenings();
    WhileListOpen([] {});
    Resident().ViewMenuItems()[0]->trigger();
    EXPECT_EQ(built, 1);
}

TEST_F(ReportOpeningTest, LaterStartBringsTheListForwardInsteadOfTheMenu) {
    MakeCategories({"memo"});
    Resident(); // the program starts
    RecordOpenings();
    QWidget elsewhere; // the user was working in another window
    bool menuShown = true;
    bool listActive = false;
    WhileListOpen([&] {
        elsewhere.show();
        elsewhere.activateWindow();
        QApplication::processEvents();
        Resident().SecondStartHandler();
        QApplication::processEvents();
        menuShown = Resident().PopupMenu1->isVisible();
        listActive = QApplication::activeWindow() == list;
    });
    Resident().ViewMenuItems()[0]->trigger();
    EXPECT_FALSE(menuShown);
    EXPECT_TRUE(listActive);
}

// The list's chooser for a copy or move: modal to the list only (the registration window keeps
// taking input), leaving out the shown category by its file.
TEST_F(ReportOpeningTest, ChooserForTheListIsModalToItAndLeavesOutTheShownFile) {
    MakeCategories({"a", "b", "c"});
    Resident(); // the program starts
    Resident().SetReportCategory(Resident().Categories()[1]);
    QWidget listStandIn;
    listStandIn.show();
    struct Seen {
        Qt::WindowModality modality = Qt::NonModal;
        QWidget* parent = nullptr;
        QStringList rows;
        QString message;
    };
    std::vector<Seen> seen;
    const auto pickRow = [&](int row) {
        dialogs.AnswerDialog<TFileSelectForm>([&, row](TFileSelectForm& chooser) {
            Seen s{
                chooser.windowModality(), chooser.parentWidget(), {}, chooser.MessageLabel->text()};
            for (int i = 0; i < chooser.FileListBox->count(); ++i)
                s.rows << chooser.FileListBox->item(i)->text();
            seen.push_back(s);
            chooser.FileListBox->setCurrentRow(row);
            chooser.OKBtn->click();
        });
    };

    pickRow(1);
    const std::optional<Category> picked =
        Resident().ChooseCategory(&listStandIn, QStringLiteral("copy to"), false);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->Name, "c");
    EXPECT_EQ(picked->File, LogDir() / "c.Log");
    pickRow(1);
    const std::optional<Category> any = Resident().ChooseCategory(&listStandIn, QString(), true);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->Name, "b");

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].modality, Qt::WindowModal);
    EXPECT_EQ(seen[0].parent, &listStandIn);
    EXPECT_EQ(seen[0].message, "copy to");
    EXPECT_EQ(seen[0].rows, (QStringList{"a", "c"}));
    EXPECT_EQ(seen[1].rows, (QStringList{"a", "b", "c"}));
}

} // namespace
} // namespace snipcase::test
