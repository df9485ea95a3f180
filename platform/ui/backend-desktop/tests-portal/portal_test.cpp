// The desktop's file chooser through the portal, against a portal of the
// test's own on a private session bus: the request carries what the user
// is to see (title, folder, name, filters, parent window), the answer comes
// back as the chosen path; a cancel is a cancel; a damaged answer, a bus
// without the chooser and no bus at all show the window system's own
// dialog instead.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hlwaz/codepage.h"
#include "kvsys/path.h"
#include "kvtest/sessionbus.h"
#include "kvtest/tempdir.h"
#include "kvtest/xvfb.h"
#include "kvui/backend.h"
#include "kvui/controls.h"
#include "kvui/desktop.h"
#include "kvui/filechooser.h"
#include "kvui/window.h"
#include "kvui/winconst.h"

namespace {

using namespace kvui;
namespace fs = std::filesystem;
using kv::codepage::utf8ToSjis;

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// What a request asked of the portal.
struct Asked {
    QString method, parent, title, currentName;
    // Kept as raw bytes, so that the closing NUL can be checked too.
    QByteArray currentFolder;
    std::vector<std::pair<QString, QStringList>> filters;  // name, globs
};

// The test's portal: the FileChooser's version (unless it has none), and
// OpenFile or SaveFile answered at once with the response and URIs given.
class FakePortal : public QDBusVirtualObject {
public:
    // The chooser asks for the version once for each bus address and keeps the answer, so a test
    // must set this before its first dialog.
    bool offersChooser = true;
    // The portal's response code: 0 for a choice made, 1 for a cancel by the user.
    uint response = 0;
    QStringList uris;
    QString filterName;
    // Only chooser requests are recorded, not the version query, so its size tells how often a
    // dialog was asked for.
    std::vector<Asked> asked;

    QString introspect(const QString&) const override { return {}; }
    // True means that the message was answered here; false leaves it to Qt, which replies with an
    // error.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
        if (m.interface() == QStringLiteral("org.freedesktop.DBus.Properties") && m.member() == QStringLiteral("Get")) {
            if (!offersChooser) {
                // The error makes offersChooser() in the backend false, and choose() then declines
                // before any request is sent.
                c.send(m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), "none"));
                return true;
            }
            // Properties.Get returns a variant, so the number is wrapped in a QDBusVariant; a bare
            // number would have the wrong signature. Any version from 1 up satisfies the chooser.
            c.send(m.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(3))))));
            return true;
        }
        if (m.interface() != QStringLiteral("org.freedesktop.portal.FileChooser")) return false;
        const QList<QVariant> args = m.arguments();
        // OpenFile and SaveFile both take the parent window, the title and the options.
        if (args.size() != 3) return false;
        Asked a;
        a.method = m.member();
        a.parent = args[0].toString();
        a.title = args[1].toString();
        const QVariantMap options = qdbus_cast<QVariantMap>(args[2]);
        a.currentName = options.value(QStringLiteral("current_name")).toString();
        a.currentFolder = options.value(QStringLiteral("current_folder")).toByteArray();
        if (options.contains(QStringLiteral("filters"))) {
            // Read by hand as a(sa(us)), without the backend's own stream operators, so that an
            // error in those would show here. The begin and end calls must mirror that nesting
            // exactly.
            const QDBusArgument list = qvariant_cast<QDBusArgument>(options.value(QStringLiteral("filters")));
            list.beginArray();
            while (!list.atEnd()) {
                QString name;
                QStringList globs;
                list.beginStructure();
                list >> name;
                list.beginArray();
                while (!list.atEnd()) {
                    // The kind has to be read to reach the text after it, though only the text is
                    // kept.
                    uint kind = 0;
                    QString glob;
                    list.beginStructure();
                    list >> kind >> glob;
                    list.endStructure();
                    globs << glob;
                }
                list.endArray();
                list.endStructure();
                a.filters.emplace_back(name, globs);
            }
            list.endArray();
        }
        asked.push_back(a);
        // Builds the same path as choose() does: a caller named ":1.5" with token "kelvane1" gives
        // ".../request/1_5/kelvane1". The chooser listens there before it calls, so a signal sent
        // right behind the reply is heard.
        QString sender = m.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString handle = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                               options.value(QStringLiteral("handle_token")).toString();
        c.send(m.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        QVariantMap results;
        // Sent with every response, a cancel included, so the chooser must go by the code and not
        // by the presence of URIs.
        results.insert(QStringLiteral("uris"), uris);
        QDBusMessage signal = QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        signal << response << results;
        c.send(signal);
        return true;
    }
};

// Each test calls start() first and then looks at IsSkipped(): a skip inside start() returns from
// that helper only, and the test body would run on without a backend.
class Portal : public ::testing::Test {
protected:
    kvtest::VirtualDisplay display;
    kvtest::TempDir home, runtime;
    std::optional<kvtest::SessionBus> bus;
    FakePortal portal;
    // Empty while no fake portal is connected; TearDown goes by this.
    std::string connection;
    // Held in the fixture because Qt needs argc and argv to stay valid for as long as its
    // application object lives.
    int argc = 1;
    char name[8] = "test";
    char* argv[2] = {name, nullptr};

    // Starts the desktop backend with the session bus given (none: no bus).
    void start(bool withBus, bool withPortal) {
        if (display.display().empty()) GTEST_SKIP() << "no virtual display (Xvfb could not start)";
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // Temporary folders keep the tests off the user's own files. The runtime folder holds no
        // "bus" socket, so the fallback in sessionAddress() finds nothing there.
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (withBus) {
            bus.emplace();
            if (bus->address().empty()) GTEST_SKIP() << bus->why();
            setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
        }
        ASSERT_TRUE(desktop::start(argc, argv));
        if (withPortal) {
            connection = "fake-portal";
            // A connection of its own, so the portal has another bus name than the chooser, as a
            // real one would. It is served by this thread's event loop, so the chooser's waits
            // have to keep that loop running.
            QDBusConnection c = QDBusConnection::connectToBus(QString::fromStdString(bus->address()),
                                                              QString::fromStdString(connection));
            ASSERT_TRUE(c.isConnected());
            ASSERT_TRUE(c.registerService(kService));
            ASSERT_TRUE(c.registerVirtualObject(kPath, &portal));
        }
    }
    void TearDown() override {
        // Scripted answers that a failed test left over must not reach the next one.
        clearModalAnswers();
        if (!connection.empty()) QDBusConnection::disconnectFromBus(QString::fromStdString(connection));
        // Not running when start() skipped before it came to the backend.
        if (desktop::running()) desktop::stop();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    FileDialogOptions saveOptions() const {
        FileDialogOptions o;
        o.save = true;
        o.title = utf8ToSjis("データベース 名前を付けて保存");
        o.filters = {{"Data Base Files(*.KLV3)", "*.klv3"}};
        o.defaultExtension = "klv3";
        // Without an extension on purpose: the request must carry "plan.klv3", made from this and
        // defaultExtension.
        o.initialName = "plan";
        // In the program's form of a path; choose() turns it back into the native one for the
        // portal.
        o.folder = kvsys::programPath(home.path().string());
        return o;
    }
    // Whether the choice came from the own dialog: answered at once by a
    // scripted OK with the name it shows, in the folder it opened in.
    std::string ownDialogChoice() const { return (home.path() / "plan.klv3").string(); }
};

TEST_F(Portal, ASaveIsAskedOfThePortalWithWhatTheUserSeesAndItsAnswerIsTheChoice) {
    start(true, true);
    if (IsSkipped()) return;
    // Another folder than the one the dialog opens in, so that the last check can tell the
    // remembered folder from the starting one.
    fs::create_directory(home.path() / "work");
    // The answer has no extension, as when the user types a bare name; "house" must come back as
    // "house.klv3".
    portal.uris = {QStringLiteral("file://") + QString::fromStdString((home.path() / "work" / "house").string())};
    FileDialogOptions o = saveOptions();
    // The program's main window owns the chooser: the portal is told its window.
    WndClass c;
    c.className = "PortalOwner";
    c.wndProc = defWindowProc;
    registerClass(c);
    o.owner = createWindowEx(0, "PortalOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr, 0,
                             0, nullptr);
    ASSERT_NE(o.owner, nullptr);
    // The owner needs its native window before the request, since the parent name is that window's
    // X11 id.
    desktop::present();
    FileDialogChoice choice;
    ASSERT_TRUE(fileDialog(o, &choice));
    EXPECT_EQ(kvsys::nativePath(choice.result), (home.path() / "work" / "house.klv3").string())
        << "the extension a typed name lacks is added";
    // Filters count from 1. The fake portal sends no current_filter, so the first one stands.
    EXPECT_EQ(choice.filterIndex, 1);
    ASSERT_EQ(portal.asked.size(), 1u);
    const Asked& a = portal.asked[0];
    EXPECT_EQ(a.method, QStringLiteral("SaveFile"));
    EXPECT_TRUE(a.parent.startsWith(QStringLiteral("x11:"))) << a.parent.toStdString();
    EXPECT_TRUE(isWindowEnabled(o.owner)) << "the owner is enabled again";
    EXPECT_EQ(a.title, QString::fromUtf8("データベース 名前を付けて保存"));
    EXPECT_EQ(a.currentName, QStringLiteral("plan.klv3"));
    // choose() appends the NUL, as the portal takes the folder as a NUL-terminated byte string.
    EXPECT_EQ(a.currentFolder, QByteArray::fromStdString(home.path().string()) + QByteArray(1, '\0'));
    ASSERT_EQ(a.filters.size(), 1u);
    EXPECT_EQ(a.filters[0].first, QStringLiteral("Data Base Files(*.KLV3)"));
    // filtersOf() puts the upper-case form right behind each pattern that differs from it.
    EXPECT_EQ(a.filters[0].second, (QStringList{QStringLiteral("*.klv3"), QStringLiteral("*.KLV3")}));
    // The folder chosen in is where the next chooser opens.
    EXPECT_EQ(fileDialogStartFolder(""), (home.path() / "work").string());
}

TEST_F(Portal, AnOpenOfSeveralFilesAndACancel) {
    start(true, true);
    if (IsSkipped()) return;
    const QString folder = QString::fromStdString(home.path().string());
    // The second name holds an escaped space, which must arrive decoded as "b c.qvb".
    portal.uris = {QStringLiteral("file://") + folder + QStringLiteral("/a.qvb"),
                   QStringLiteral("file://") + folder + QStringLiteral("/b%20c.qvb")};
    FileDialogOptions o;
    o.multiple = true;
    o.filters = {{"QVB(Binary) Files(*.QVB)", "*.qvb"}};
    FileDialogChoice choice;
    ASSERT_TRUE(fileDialog(o, &choice));
    // Several files come back as one string: the folder, then each bare name, parted by NUL bytes.
    EXPECT_EQ(choice.result, kvsys::programPath(home.path().string()) + std::string(1, '\0') + "a.qvb" +
                                 std::string(1, '\0') + "b c.qvb");
    ASSERT_EQ(portal.asked.size(), 1u);
    EXPECT_EQ(portal.asked[0].method, QStringLiteral("OpenFile"));
    // The URIs above are still sent with this answer. No scripted OK is waiting either, so the
    // false must come from the cancel itself.
    portal.response = 1;
    EXPECT_FALSE(fileDialog(o, &choice));
}

TEST_F(Portal, ADamagedAnswerShowsTheOwnDialog) {
    start(true, true);
    if (IsSkipped()) return;
    // In turn a remote address, a path that is not absolute, and a success that names no file;
    // each must fail the request rather than be taken as a choice.
    for (const QStringList& uris : {QStringList{QStringLiteral("http://example.org/house.klv3")},
                                    QStringList{QStringLiteral("file:relative.klv3")}, QStringList{}}) {
        SCOPED_TRACE(uris.join(QLatin1Char(' ')).toStdString());
        portal.uris = uris;
        // One scripted OK for each round, since the own dialog shows every time.
        pushModalAnswer(IDOK);
        FileDialogChoice choice;
        ASSERT_TRUE(fileDialog(saveOptions(), &choice));
        EXPECT_EQ(kvsys::nativePath(choice.result), ownDialogChoice());
    }
    // A damaged answer does not turn the portal off: it is asked anew in each round.
    EXPECT_EQ(portal.asked.size(), 3u);
}

TEST_F(Portal, ABusWithoutTheChooserShowsTheOwnDialog) {
    start(true, true);
    if (IsSkipped()) return;
    // Still in time after start(), because the version is asked for by the first dialog and not
    // when the backend starts.
    portal.offersChooser = false;
    pushModalAnswer(IDOK);
    FileDialogChoice choice;
    ASSERT_TRUE(fileDialog(saveOptions(), &choice));
    EXPECT_EQ(kvsys::nativePath(choice.result), ownDialogChoice());
    EXPECT_TRUE(portal.asked.empty());
}

TEST_F(Portal, NoBusShowsTheOwnDialog) {
    // Neither the environment nor the runtime folder gives an address, so choose() declines
    // without a D-Bus call.
    start(false, false);
    if (IsSkipped()) return;
    pushModalAnswer(IDOK);
    FileDialogChoice choice;
    ASSERT_TRUE(fileDialog(saveOptions(), &choice));
    EXPECT_EQ(kvsys::nativePath(choice.result), ownDialogChoice());
}

}  // namespace
