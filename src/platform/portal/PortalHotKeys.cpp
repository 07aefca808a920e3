#include "platform/portal/PortalHotKeys.h"

#include "core/io/FileReplace.h"
#include "core/settings/HotKey.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaType>

#include <string>
#include <system_error>

namespace snipcase {

namespace {

constexpr const char* PortalService = "org.freedesktop.portal.Desktop";
constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* ShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* RequestInterface = "org.freedesktop.portal.Request";
constexpr const char* BoundKey = "bound=";

} // namespace

// One shortcut of the portal's lists: a(sa{sv}).
struct TPortalShortcut {
    QString Id;
    QVariantMap Properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const TPortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.Id << shortcut.Properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TPortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.Id >> shortcut.Properties;
    argument.endStructure();
    return argument;
}

} // namespace snipcase

Q_DECLARE_METATYPE(snipcase::TPortalShortcut)

namespace snipcase {

// Waits for the Response signal of one portal request, then runs its handler once.
class TPortalHotKeys::TRequest final : public QObject {
    Q_OBJECT
public:
    TRequest(QObject* parent, std::function<void(uint, const QVariantMap&)> handler)
        : QObject(parent), handler_(std::move(handler)) {}

    void Finish(uint code, const QVariantMap& results) {
        if (!handler_)
            return;
        const auto handler = std::move(handler_);
        handler_ = nullptr;
        deleteLater();
        handler(code, results);
    }

public slots:
    void Response(uint code, const QVariantMap& results) { Finish(code, results); }

private:
    std::function<void(uint, const QVariantMap&)> handler_;
};

QString PortalTrigger(std::uint16_t combination) {
    const HotKeyParts parts = SplitHotKey(combination);
    const char key = parts.KeyChar();
    if (key == 0)
        return {};
    QString trigger;
    if (parts.ctrl)
        trigger += QStringLiteral("CTRL+");
    if (parts.shift)
        trigger += QStringLiteral("SHIFT+");
    if (parts.alt)
        trigger += QStringLiteral("ALT+");
    return trigger + QChar::fromLatin1(key).toLower();
}

TPortalHotKeys::TPortalHotKeys(const QDBusConnection& bus, std::filesystem::path stateFile,
                               QObject* parent)
    : IHotKeySource(parent), bus_(bus), stateFile_(std::move(stateFile)) {
    qDBusRegisterMetaType<TPortalShortcut>();
    qDBusRegisterMetaType<QList<TPortalShortcut>>();
    // QtDBus finds the slot's argument types by their names, which only registration gives.
    qRegisterMetaType<QDBusObjectPath>();
    bus_.connect(QString::fromLatin1(PortalService), QString::fromLatin1(PortalPath),
                 QString::fromLatin1(ShortcutsInterface), QStringLiteral("Activated"), this,
                 SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

TPortalHotKeys::~TPortalHotKeys() {
    CloseSession();
}

bool TPortalHotKeys::AddHotKey(int id, std::uint16_t combination) {
    if (id != 1 || wanted_ || PortalTrigger(combination).isEmpty())
        return false;
    wanted_ = combination;
    if (!session_.isEmpty())
        Bind();
    else
        CreateSession();
    return true;
}

bool TPortalHotKeys::RemoveHotKey(int id) {
    if (id != 1 || !wanted_)
        return false;
    wanted_.reset();
    CloseSession();
    return true;
}

bool TPortalHotKeys::IsRegistered(int id) const {
    return id == 1 && wanted_.has_value();
}

void TPortalHotKeys::Probe(const QDBusConnection& bus, QObject* context,
                           std::function<void(bool offered)> answer) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(PortalService), QString::fromLatin1(PortalPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(ShortcutsInterface) << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, answer = std::move(answer)] {
                         watcher->deleteLater();
                         answer(!watcher->isError());
                     });
}

namespace {

QVariant ShortcutList(std::uint16_t combination) {
    QVariantMap properties;
    properties.insert(QStringLiteral("description"), QString::fromUtf8(PortalShortcutDescription));
    properties.insert(QStringLiteral("preferred_trigger"), PortalTrigger(combination));
    return QVariant::fromValue(
        QList<TPortalShortcut>{{QString::fromLatin1(PortalShortcutId), properties}});
}

QString ObjectPathOrString(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

void TPortalHotKeys::CreateSession() {
    if (creating_ || !wanted_)
        return;
    creating_ = true;
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"),
                   QStringLiteral("snipcase%1").arg(++tokens_));
    options.insert(QStringLiteral("shortcuts"), ShortcutList(*wanted_));
    Call(QStringLiteral("CreateSession"), {options}, [this](uint code, const QVariantMap& results) {
        creating_ = false;
        if (code != 0)
            return;
        session_ = ObjectPathOrString(results.value(QStringLiteral("session_handle")));
        if (session_.isEmpty())
            return;
        if (!wanted_) {
            CloseSession();
            return;
        }
        if (BoundCombination() != wanted_)
            Bind();
    });
}

void TPortalHotKeys::Bind() {
    const std::uint16_t combination = *wanted_;
    Call(
        QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session_)), ShortcutList(combination), QString(),
         QVariantMap()},
        [this, combination](uint code, const QVariantMap& results) {
            if (code != 0)
                return;
            RememberBound(combination);
            const auto shortcuts =
                qdbus_cast<QList<TPortalShortcut>>(results.value(QStringLiteral("shortcuts")));
            for (const TPortalShortcut& shortcut : shortcuts) {
                if (shortcut.Id == QLatin1String(PortalShortcutId)) {
                    trigger_ =
                        shortcut.Properties.value(QStringLiteral("trigger_description")).toString();
                }
            }
        });
}

void TPortalHotKeys::CloseSession() {
    if (session_.isEmpty())
        return;
    bus_.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(PortalService), session_,
                                                  QStringLiteral("org.freedesktop.portal.Session"),
                                                  QStringLiteral("Close")));
    session_.clear();
}

void TPortalHotKeys::Call(const QString& method, QVariantList args,
                          std::function<void(uint, const QVariantMap&)> response) {
    // The request's object path is known before the call: subscribe to its Response first, so
    // that a fast answer is not missed.
    const QString token = QStringLiteral("snipcase%1").arg(++tokens_);
    QVariantMap options = args.last().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    args.last() = options;
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    auto* request = new TRequest(this, std::move(response));
    const auto listen = [this, request](const QString& requestPath) {
        bus_.connect(QString::fromLatin1(PortalService), requestPath,
                     QString::fromLatin1(RequestInterface), QStringLiteral("Response"), request,
                     SLOT(Response(uint, QVariantMap)));
    };
    listen(path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(PortalService), QString::fromLatin1(PortalPath),
        QString::fromLatin1(ShortcutsInterface), method);
    call.setArguments(args);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [watcher, request, path, listen] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            request->Finish(2, {});
            return;
        }
        // A portal older than the predictable paths answers on a path of its own.
        if (reply.value().path() != path)
            listen(reply.value().path());
    });
}

void TPortalHotKeys::OnActivated(const QDBusObjectPath& session, const QString& shortcutId,
                                 qulonglong /*timestamp*/, const QVariantMap& /*options*/) {
    if (!wanted_ || session.path() != session_ || shortcutId != QLatin1String(PortalShortcutId))
        return;
    // The portal's time is not the X server's: the focus is asked for without a time.
    FireHotKey(1, TActivation{});
}

std::optional<std::uint16_t> TPortalHotKeys::BoundCombination() const {
    std::string text;
    if (ReadWholeFile(stateFile_, text) != 0 || text.rfind(BoundKey, 0) != 0)
        return std::nullopt;
    try {
        const unsigned long value = std::stoul(text.substr(std::string(BoundKey).size()));
        if (value <= 0xFFFF)
            return static_cast<std::uint16_t>(value);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void TPortalHotKeys::RememberBound(std::uint16_t combination) {
    std::error_code ignored;
    std::filesystem::create_directories(stateFile_.parent_path(), ignored);
    // Not kept: the next start binds once more, which is only a nuisance.
    (void)ReplaceWholeFile(stateFile_, BoundKey + std::to_string(combination) + "\n");
}

} // namespace snipcase

#include "PortalHotKeys.moc"
