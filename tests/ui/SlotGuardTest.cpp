// An error escaping a slot is caught at the slot and reported; the event loop goes on and the
// next signal is served.

#include "platform/Application.h"

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace snipcase {
namespace {

class Thrower final : public QObject {
public:
    int calls = 0;
    QAction* lastItem = nullptr;
    void Click() {
        ++calls;
        throw std::runtime_error("slot failed");
    }
    void Strange() {
        ++calls;
        throw 42;
    }
    void Item(QAction* item) {
        lastItem = item;
        throw std::runtime_error("item failed");
    }
};

class SlotGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = SetErrorReporter([this](const QString& message) { reports.push_back(message); });
    }
    void TearDown() override { SetErrorReporter(previous); }
    std::vector<QString> reports;
    TErrorReporter previous;
};

TEST_F(SlotGuardTest, ThrowingSlotsAreReportedAndTheEventLoopGoesOn) {
    Thrower thrower;
    QPushButton button;
    QPushButton strange;
    QMenu menu;
    QAction* item = menu.addAction(QStringLiteral("item"));
    QObject::connect(&button, &QPushButton::clicked, &thrower, Guarded(&thrower, &Thrower::Click));
    QObject::connect(&strange, &QPushButton::clicked, &thrower,
                     Guarded(&thrower, &Thrower::Strange));
    QObject::connect(&menu, &QMenu::triggered, &thrower, Guarded(&thrower, &Thrower::Item));

    QEventLoop loop;
    bool reachedTheEnd = false;
    QTimer::singleShot(0, &loop, [&] { button.click(); });
    QTimer::singleShot(0, &loop, [&] { strange.click(); });
    QTimer::singleShot(0, &loop, [&] { item->trigger(); });
    QTimer::singleShot(0, &loop, [&] { button.click(); });
    QTimer::singleShot(0, &loop, [&] {
        reachedTheEnd = true;
        loop.quit();
    });
    loop.exec();

    EXPECT_TRUE(reachedTheEnd);
    EXPECT_EQ(thrower.calls, 3);
    EXPECT_EQ(thrower.lastItem, item) << "the signal's argument reaches the slot";
    EXPECT_EQ(reports,
              (std::vector<QString>{"slot failed", "Unknown error", "item failed", "slot failed"}));
}

TEST_F(SlotGuardTest, CatchAtSlotTellsWhetherTheWorkEndedNormally) {
    int done = 0;
    EXPECT_TRUE(CatchAtSlot([&] { ++done; }));
    EXPECT_FALSE(CatchAtSlot([] { throw std::runtime_error("work failed"); }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(reports, std::vector<QString>{"work failed"});
}

} // namespace
} // namespace snipcase
