// The file manager's D-Bus interface as a desktop session has it: a stand-in
// owns org.freedesktop.FileManager1 on the private session bus of
// scripts/with-display, over a connection of its own; with none, on a bus that
// can start none.
#include "platform/linux/FileManagerReveal.h"
#include "support/Fixtures.h"
#include "support/TempHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FileManagerRevealDesktopTestFile {

namespace {

// Records each call instead of opening anything. The class info gives the interface name and the
// slot gives the method name, so both must match what callers send.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
    QStringList startupIDs;
public Q_SLOTS:
    // The parameter types give the D-Bus signature, a string array and a string; other types here
    // would no longer match the call.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        shown.append(uris);
        startupIDs.append(startupId);
    }
};

// A session bus of the test's own that can start no service: the desktop's
// bus may start a file manager installed on the machine when it is called.
class BusWithoutServices {
public:
    // Writes the configuration, starts the daemon, reads its address and connects. Each failure
    // leaves connection_ unconnected rather than reporting anything, so a test has to check
    // isConnected() first.
    BusWithoutServices()
    {
        QFile config(folder_.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        // The configuration names no service directory, so the daemon knows of nothing it could
        // start. The socket goes into this object's own temporary folder.
        config.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)").arg(folder_.path()).toUtf8());
        // Closing writes out what is buffered, so the daemon finds the whole configuration when it
        // starts.
        config.close();
        // Without forking, the daemon stays the direct child of daemon_, which is what lets the
        // destructor kill it. Its address is printed on standard output, read below.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                       QStringLiteral("--config-file=") + config.fileName()});
        if (!daemon_.waitForStarted(10000))
            return;
        // Waits for a whole line. If the daemon exits or stays silent for 10 s the loop ends, and
        // the address comes out empty.
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
        }
        const QString address = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (!address.isEmpty())
            connection_ = QDBusConnection::connectToBus(address, QStringLiteral("bus-without-services"));
    }
    ~BusWithoutServices()
    {
        // Qt keeps a named connection until it is disconnected, and connecting again under the
        // same name would return the old one.
        QDBusConnection::disconnectFromBus(QStringLiteral("bus-without-services"));
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    BusWithoutServices(const BusWithoutServices&) = delete;
    BusWithoutServices& operator=(const BusWithoutServices&) = delete;

    QDBusConnection connection() const { return connection_; }

private:
    // Declared before daemon_, so the folder with the socket is removed after the process is gone.
    QTemporaryDir folder_;
    QProcess daemon_;
    // QDBusConnection has no default constructor. A name that nobody has connected gives a value
    // that reports itself as not connected.
    QDBusConnection connection_{QStringLiteral("bus-without-services-unset")};
};

class FileManagerRevealOnDesktop : public ::testing::Test {
protected:
    TempHome home;
    QList<QUrl> opened;

    void SetUp() override { ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under scripts/with-display"; }
    // The callback holds a pointer to the fixture, and records the folder instead of opening it.
    FileManagerReveal::OpenFolder recordOpen()
    {
        return [this](const QUrl& folder) { opened.append(folder); };
    }
};

} // namespace

TEST_F(FileManagerRevealOnDesktop, TheFileManagerIsAskedToShowTheItems)
{
    // A second connection to the same bus, so the call travels over the bus as it would to another
    // process.
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-fm"));
    ASSERT_TRUE(service.isConnected());
    FakeFileManager fileManager;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    const QString folder = Fixtures::folder(home.path(), QStringLiteral("a folder"));
    // The spaces, and the "ü" in the next name, make the test cover the encoding of the URIs.
    const QString first = Fixtures::png(folder, QStringLiteral("a b.png"));
    const QString second = Fixtures::text(folder, QStringLiteral("ü.txt"));
    FileManagerReveal reveal(QDBusConnection::sessionBus(), recordOpen());
    QSignalSpy finished(&reveal, &FileManagerReveal::finished);
    reveal.showItems({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});

    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(finished.first().first().toBool());
    ASSERT_EQ(fileManager.shown.size(), 1);
    EXPECT_EQ(fileManager.shown.first(),
              (QStringList{QString::fromUtf8(QUrl::fromLocalFile(first).toEncoded()),
                           QString::fromUtf8(QUrl::fromLocalFile(second).toEncoded())}));
    // Both sides of the comparison above come from toEncoded(); this one checks the escaped text
    // literally.
    EXPECT_TRUE(fileManager.shown.first().first().contains(QStringLiteral("a%20folder/a%20b.png")));
    EXPECT_EQ(fileManager.startupIDs, QStringList{QString()});
    EXPECT_TRUE(opened.isEmpty());

    service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-fm"));
}

TEST_F(FileManagerRevealOnDesktop, WithNoFileManagerOnTheBusTheFolderIsOpened)
{
    // Declared before the reveal object, so the bus is still there when that object is destroyed.
    const BusWithoutServices bus;
    ASSERT_TRUE(bus.connection().isConnected());
    const QString folder = Fixtures::folder(home.path(), QStringLiteral("out"));
    const QString file = Fixtures::png(folder, QStringLiteral("a.png"));
    FileManagerReveal reveal(bus.connection(), recordOpen());
    QSignalSpy finished(&reveal, &FileManagerReveal::finished);
    reveal.showItems({QUrl::fromLocalFile(file)});
    ASSERT_TRUE(finished.wait(5000));
    // False tells that no file manager took the call. What gets opened is then the folder holding
    // the file, not the file itself.
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
}

#include "FileManagerRevealDesktopTest.moc"

} // namespace FileManagerRevealDesktopTestFile
