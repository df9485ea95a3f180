// The portal's file chooser: a request (OpenFile or SaveFile) on the
// session bus, answered later by the Response signal of its request object,
// which arrives while the window system waits.
#include "portal.h"

#include <sys/stat.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "hlwaz/codepage.h"
#include "kvsys/path.h"
#include "kvui/filechooser.h"

// A file filter as the portal writes it, (sa(us)): a name and its rules,
// each a kind (0 a glob, 1 a MIME type) and its text.
struct PortalRule {
    uint kind = 0;
    QString text;
};
struct PortalFilter {
    QString name;
    QList<PortalRule> rules;
};
Q_DECLARE_METATYPE(PortalRule)
Q_DECLARE_METATYPE(PortalFilter)

QDBusArgument& operator<<(QDBusArgument& out, const PortalRule& rule) {
    out.beginStructure();
    out << rule.kind << rule.text;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalRule& rule) {
    in.beginStructure();
    in >> rule.kind >> rule.text;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const PortalFilter& filter) {
    out.beginStructure();
    out << filter.name << filter.rules;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilter& filter) {
    in.beginStructure();
    in >> filter.name >> filter.rules;
    in.endStructure();
    return in;
}

namespace kvui::desktop {
namespace {

using kv::codepage::sjisToUtf8;

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kChooser = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// How long the bus may take to say whether a portal is there (a portal
// started on demand by the bus answers within this).
constexpr int kAskMs = 3000;

std::function<std::string(Hwnd)> gParent;
std::function<void()> gWake;

QString utf8(const std::string& sjis) { return QString::fromStdString(sjisToUtf8(sjis)); }

// The session bus's address: the environment's, else the user bus in the
// runtime folder; empty when there is none.
QString sessionAddress() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return QString::fromUtf8(a);
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::string socket = std::string(run) + "/bus";
        struct stat st {};
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            return QStringLiteral("unix:path=") + QString::fromStdString(socket);
    }
    return {};
}

// What was found out about the bus at one address, asked once.
struct Bus {
    QString address, name;
    bool asked = false, offers = false;
};
Bus& bus() {
    static Bus b;
    return b;
}

// Whether the portal on the connection offers the FileChooser interface
// (its version property reads), asked without blocking the event loop.
bool offersChooser(QDBusConnection& c) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
    m << kChooser << QStringLiteral("version");
    QDBusPendingCall call = c.asyncCall(m, kAskMs);
    QDBusPendingCallWatcher watcher(call);
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QDBusPendingReply<QDBusVariant> reply = call;
    return !reply.isError() && reply.value().variant().toUInt() >= 1;
}

// The connection to a bus whose portal offers the chooser, or none.
bool portalConnection(QDBusConnection* out) {
    const QString address = sessionAddress();
    if (address.isEmpty()) return false;
    Bus& b = bus();
    if (b.address != address) {
        static int serial = 0;
        if (!b.name.isEmpty()) QDBusConnection::disconnectFromBus(b.name);
        b = Bus{address, QStringLiteral("kelvane-portal-%1").arg(++serial)};
    }
    QDBusConnection c = QDBusConnection::connectToBus(address, b.name);
    if (!c.isConnected()) return false;
    if (!b.asked) {
        b.asked = true;
        b.offers = offersChooser(c);
    }
    if (!b.offers) return false;
    *out = c;
    return true;
}

// The filters of the options as the portal takes them: each pattern of a
// list ("*.klv3;*.klv") a glob, with its upper-case form beside it, since
// the program's names are matched without regard to case.
QList<PortalFilter> filtersOf(const FileDialogOptions& o) {
    QList<PortalFilter> out;
    for (const auto& [description, patterns] : o.filters) {
        PortalFilter f;
        f.name = utf8(description);
        for (const QString& p : utf8(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString glob = p == QStringLiteral("*.*") ? QStringLiteral("*") : p;
            f.rules.append({0, glob});
            if (glob.toUpper() != glob) f.rules.append({0, glob.toUpper()});
        }
        out.append(f);
    }
    return out;
}

}  // namespace

// One request to the portal: it owns the callback until the answer (or a
// failure) calls it, and then goes.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    PortalRequest(QDBusConnection connection, FileDialogOptions options, DesktopChooserDone done)
        : connection_(std::move(connection)), options_(std::move(options)), done_(std::move(done)) {}

    // Listens on path for the answer (the portal's request object).
    bool listen(const QString& path) {
        if (path == path_) return true;
        if (!path_.isEmpty())
            connection_.disconnect(kService, path_, kRequest, QStringLiteral("Response"), this,
                                   SLOT(response(uint, QVariantMap)));
        path_ = path;
        return connection_.connect(kService, path_, kRequest, QStringLiteral("Response"), this,
                                   SLOT(response(uint, QVariantMap)));
    }
    void fail() { finish(DesktopChoice::Failed, {}); }

public slots:
    void response(uint code, const QVariantMap& results) {
        std::vector<std::string> uris;
        const QVariant listed = results.value(QStringLiteral("uris"));
        QStringList names;
        if (listed.canConvert<QDBusArgument>()) qvariant_cast<QDBusArgument>(listed) >> names;
        else names = listed.toStringList();
        for (const QString& u : names) uris.push_back(u.toStdString());
        std::string filter;
        const QVariant current = results.value(QStringLiteral("current_filter"));
        if (current.canConvert<QDBusArgument>()) {
            const QDBusArgument argument = qvariant_cast<QDBusArgument>(current);
            if (argument.currentSignature() == QStringLiteral("(sa(us))")) {
                PortalFilter f;
                argument >> f;
                filter = f.name.toStdString();
            }
        }
        FileDialogChoice choice;
        const DesktopChoice how = choiceOfDesktopAnswer(options_, code, uris, filter, &choice);
        finish(how, choice);
    }

private:
    void finish(DesktopChoice how, const FileDialogChoice& choice) {
        if (!done_) return;
        DesktopChooserDone done = std::move(done_);
        done_ = nullptr;
        if (!path_.isEmpty())
            connection_.disconnect(kService, path_, kRequest, QStringLiteral("Response"), this,
                                   SLOT(response(uint, QVariantMap)));
        deleteLater();
        done(how, choice);
        if (gWake) gWake();
    }

    QDBusConnection connection_;
    FileDialogOptions options_;
    DesktopChooserDone done_;
    QString path_;
};

namespace {

bool choose(const FileDialogOptions& options, DesktopChooserDone done) {
    QDBusConnection c(QString{});
    if (!portalConnection(&c)) return false;
    static int serial = 0;
    const QString token = QStringLiteral("kelvane%1").arg(++serial);
    // The request object the portal will answer on; listened to before the
    // call, so that no answer comes before anyone hears it.
    QString sender = c.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expected = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    auto* request = new PortalRequest(c, options, std::move(done));
    if (!request->listen(expected)) {
        delete request;
        return false;
    }
    QVariantMap o;
    o.insert(QStringLiteral("handle_token"), token);
    o.insert(QStringLiteral("modal"), true);
    if (!options.save && options.multiple) o.insert(QStringLiteral("multiple"), true);
    const QList<PortalFilter> filters = filtersOf(options);
    if (!filters.isEmpty()) {
        o.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        o.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.first()));
    }
    if (!options.folder.empty()) {
        QByteArray folder = QByteArray::fromStdString(kvsys::nativePath(options.folder));
        folder.append('\0');
        o.insert(QStringLiteral("current_folder"), folder);
    }
    if (options.save && !options.initialName.empty()) {
        std::string name = kvsys::nativePath(options.initialName);
        const std::string& ext = options.defaultExtension;
        if (!ext.empty() && ext != "*" && name.find('.') == std::string::npos) name += "." + ext;
        o.insert(QStringLiteral("current_name"), QString::fromStdString(name));
    }
    QDBusMessage m = QDBusMessage::createMethodCall(
        kService, kPath, kChooser, options.save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    m << QString::fromStdString(gParent ? gParent(options.owner) : std::string()) << utf8(options.title) << o;
    auto* watcher = new QDBusPendingCallWatcher(c.asyncCall(m, kAskMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request, [request, watcher] {
        watcher->deleteLater();
        QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            request->fail();
            return;
        }
        // An older portal names its request object itself.
        const QString handle = reply.value().path();
        if (!handle.isEmpty() && !request->listen(handle)) request->fail();
    });
    return true;
}

}  // namespace

void installPortalChooser(std::function<std::string(Hwnd)> parent, std::function<void()> wake) {
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalRule>();
        qDBusRegisterMetaType<QList<PortalRule>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<QList<PortalFilter>>();
        return true;
    }();
    (void)registered;
    gParent = std::move(parent);
    gWake = std::move(wake);
    setDesktopFileChooser(choose);
}

void removePortalChooser() {
    setDesktopFileChooser(nullptr);
    gParent = nullptr;
    gWake = nullptr;
    Bus& b = bus();
    if (!b.name.isEmpty()) QDBusConnection::disconnectFromBus(b.name);
    b = Bus{};
}

}  // namespace kvui::desktop

#include "portal.moc"
