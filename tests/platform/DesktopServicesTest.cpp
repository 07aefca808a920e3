#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/TrayIcon.h"
#include "platform/TrayPictures.h"
#include "platform/x11/HookHotKey.h"
#include "platform/x11/KeyMapping.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace snipcase {
namespace {

struct TKeysymCase {
    std::uint16_t VirtualKey;
    std::uint32_t Keysym;
};

TEST(KeyMappingTest, VirtualKeysBecomeKeysyms) {
    const TKeysymCase cases[] = {
        {'A', 0x61},    {'C', 0x63},    {'Z', 0x7A},    {'0', 0x30},  {'9', 0x39},
        {0x70, 0xFFBE}, {0x7B, 0xFFC9}, {0x60, 0xFFB0}, {0x20, 0x20}, {0x2E, 0xFFFF},
        {0xBD, 0x2D},   {0x00, 0},      {0x07, 0},      {0x5B, 0},    {0xFF, 0},
    };
    for (const TKeysymCase& c : cases)
        EXPECT_EQ(x11::VirtualKeyToKeysym(c.VirtualKey), c.Keysym) << "vk " << c.VirtualKey;
}

TEST(KeyMappingTest, CombinationBitsBecomeModifiers) {
    constexpr std::uint16_t shift = 1, control = 4, mod1 = 8, mod4 = 64;
    EXPECT_EQ(x11::CombinationToModifiers('C' | 0x4000 | 0x8000, mod1), control | mod1);
    EXPECT_EQ(x11::CombinationToModifiers('C' | 0x2000, mod1), shift);
    EXPECT_EQ(x11::CombinationToModifiers('C' | 0x8000, mod4), mod4);
    EXPECT_EQ(x11::CombinationToModifiers('C', mod1), 0);
}

TEST(HotKeyOffscreenTest, WithoutX11EveryRegistrationFailsCleanly) {
    THookHotKey hotKey;
    EXPECT_FALSE(hotKey.AddHotKey(1, 'C' | 0x4000 | 0x8000));
    EXPECT_FALSE(hotKey.IsRegistered(1));
    EXPECT_FALSE(hotKey.RemoveHotKey(1));
    EXPECT_FALSE(hotKey.ReplaceHotKey(1, 'D' | 0x4000));
}

TEST(HotKeyOffscreenTest, AnErrorInTheHandlerGoesToTheErrorReport) {
    QStringList reported;
    const TErrorReporter previous =
        SetErrorReporter([&reported](const QString& message) { reported << message; });
    THookHotKey hotKey;
    int fired = -1;
    QObject::connect(&hotKey, &IHotKeySource::OnHotKey, [&fired](int index) {
        fired = index;
        throw std::runtime_error("handler failed");
    });
    hotKey.FireHotKey(7);
    SetErrorReporter(previous);
    EXPECT_EQ(fired, 7);
    EXPECT_EQ(reported, QStringList{QStringLiteral("handler failed")});
}

// An object whose event handler throws, as a faulty window handler would.
class TThrowingObject final : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("ファイルのI/Oエラー");
        return QObject::event(e);
    }
};

TEST(ApplicationTest, AnExceptionFromAHandlerIsReportedAndTheLoopGoesOn) {
    QStringList reported;
    const TErrorReporter previous =
        SetErrorReporter([&reported](const QString& message) { reported << message; });
    TThrowingObject target;
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    bool ranAfter = false;
    QMetaObject::invokeMethod(
        qApp, [&ranAfter] { ranAfter = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(reported.size(), 2);
    EXPECT_EQ(reported.value(0), QStringLiteral("ファイルのI/Oエラー"));
    EXPECT_TRUE(ranAfter);
    EXPECT_FALSE(QCoreApplication::closingDown());
}

TEST(ApplicationTest, TitleAndResidentBehaviour) {
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Snipcase"));
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

// Without a host on X11 the icon is shown all the same (tests/e2e: tray_clicks); where the
// desktop has no tray there are no tray icons at all.
TEST(TrayIconTest, WithoutATrayNothingIsShownAndNothingBreaks) {
    TTrayIcon tray(false);
    EXPECT_FALSE(tray.Show());
    EXPECT_FALSE(tray.IsShown());
    EXPECT_FALSE(tray.HostPresent());
    tray.SetPicture(3);
    EXPECT_EQ(tray.Picture(), 3);
    tray.SetPicture(7);
    tray.SetPicture(-1);
    EXPECT_EQ(tray.Picture(), 3);
    tray.Hide();
}

QImage Image(const QIcon& icon, int size) {
    return icon.pixmap(size, size).toImage();
}

TEST(PicturesTest, EveryPictureIsPresentWithItsSizeAndDistinct) {
    QList<QImage> tray;
    for (int i = 0; i < TrayPictureCount; ++i) {
        const QIcon icon = TrayPicture(i);
        ASSERT_FALSE(icon.isNull()) << i;
        EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32)) << i;
        tray << Image(icon, 32);
    }
    for (int i = 0; i < tray.size(); ++i) {
        for (int j = i + 1; j < tray.size(); ++j)
            EXPECT_NE(tray[i], tray[j]) << i << " and " << j;
    }
    EXPECT_TRUE(TrayPicture(TrayPictureCount).isNull());
    for (int i = 0; i < EditorPictureCount; ++i)
        EXPECT_EQ(EditorPicture(i).availableSizes().value(0), QSize(16, 16)) << i;
    EXPECT_TRUE(EditorPicture(EditorPictureCount).isNull());
    EXPECT_EQ(Image(EditorPicture(TEditorPicture::Cut), 16), Image(EditorPicture(1), 16));
    EXPECT_EQ(MarkPicture().size(), QSize(13, 13));
    EXPECT_EQ(SortKeyPicture().size(), QSize(13, 13));
    // Transparent corners: the pictures sit on any tray or menu background.
    EXPECT_EQ(qAlpha(tray[0].pixel(0, 31)), 0);
}

TEST(HourglassTest, RestoresTheCursorOnEveryPathOut) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        THourglass outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { THourglass inner; }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        throw std::runtime_error("scan failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(FontsTest, TheJapaneseFamiliesResolveToInstalledGothicFonts) {
    const QFontInfo proportional(ProportionalGothicFont());
    const QFontInfo fixed(FixedGothicFont());
    EXPECT_EQ(proportional.family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(fixed.family(), QStringLiteral("IPAGothic"));
}

struct TEnvCase {
    const char* Display;  // null: unset
    const char* Wayland;  // null: unset
    const char* Platform; // null: unset
    const char* Want;     // null: stays unset
};

class ScopedEnv final {
public:
    explicit ScopedEnv(const char* name) : name(name), had(qEnvironmentVariableIsSet(name)) {
        if (had)
            value = qgetenv(name);
    }
    ~ScopedEnv() {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    void Set(const char* newValue) {
        if (newValue)
            qputenv(name, newValue);
        else
            qunsetenv(name);
    }

private:
    const char* name;
    bool had;
    QByteArray value;
};

TEST(ChooseQtPlatformTest, XcbWithADisplayWaylandWithoutOneAndAnExplicitChoiceStays) {
    const TEnvCase cases[] = {
        {":0", nullptr, nullptr, "xcb"},
        {":0", "wayland-0", nullptr, "xcb"},
        {nullptr, "wayland-0", nullptr, "wayland"},
        {"", "wayland-0", nullptr, "wayland"},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, "", nullptr, nullptr},
        {":0", nullptr, "offscreen", "offscreen"},
        {":0", "wayland-0", "wayland", "wayland"},
        {nullptr, "wayland-0", "offscreen", "offscreen"},
    };
    ScopedEnv display("DISPLAY");
    ScopedEnv wayland("WAYLAND_DISPLAY");
    ScopedEnv platform("QT_QPA_PLATFORM");
    for (const TEnvCase& c : cases) {
        display.Set(c.Display);
        wayland.Set(c.Wayland);
        platform.Set(c.Platform);
        ChooseQtPlatform();
        if (c.Want)
            EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.Want));
        else
            EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    }
}

} // namespace
} // namespace snipcase
