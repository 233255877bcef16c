/*
 * Checks that the panel's brightness is read from files in a backlight directory and changed by a
 * D-Bus call to the login manager. The test has to own the login manager's bus name, so its body
 * runs in a child process on a private bus, and the first process returns once reranInChild
 * reports true. The device files, the name and the session object are in place before the manager
 * starts.
 */
#include "DisplayManagerFixture.h"
#include "support/RerunInChild.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplayBacklightTestFile {

namespace {

// The login manager's session object, as far as brightness goes.
class FakeLogindSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
public:
    QStringList calls;
public Q_SLOTS:
    // The slot's name and argument types form the D-Bus method: two strings and an unsigned
    // integer.
    void SetBrightness(const QString& subsystem, const QString& name, uint brightness)
    {
        calls << QStringLiteral("%1 %2 %3").arg(subsystem, name).arg(brightness);
    }
};

// A failed assertion leaves this helper but not the calling test, which goes on to its own checks.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class DisplayBacklight : public DisplayManagerTest {};

TEST_F(DisplayBacklight, PanelBrightnessGoesThroughTheLoginManager)
{
    // Runs again on a private bus standing in for the system one, where it can be the login manager.
    if (reranInChild("BRIMORA_PRIVATE_SYSTEM_BUS",
                     {QStringLiteral("dbus-run-session"), QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=\"$DBUS_SESSION_BUS_ADDRESS\" exec \"$0\" \"$@\"")}))
        return;
    const QString device = dir.filePath(QStringLiteral("backlight/acpi_video0"));
    ASSERT_TRUE(QDir().mkpath(device));
    writeFile(device + QStringLiteral("/max_brightness"), "1000\n");
    writeFile(device + QStringLiteral("/actual_brightness"), "500\n");
    writeFile(device + QStringLiteral("/type"), "firmware\n");
    FakeLogindSession session;
    QDBusConnection bus = QDBusConnection::systemBus();
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.login1")));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/login1/session/auto"), &session,
                                   QDBusConnection::ExportAllSlots));

    addStandardDisplays();
    started();
    EXPECT_EQ(shown(panel).brightnessMode, BrightnessControlMode::appleNative);
    // 500 of 1000 from the device files.
    EXPECT_DOUBLE_EQ(shown(panel).brightness, 0.5);
    manager->setBrightness(0.8, panel, false);
    // The fraction is scaled by the device's own maximum: 0.8 of 1000 is 800.
    EXPECT_EQ(session.calls, QStringList{QStringLiteral("backlight acpi_video0 800")});
    EXPECT_DOUBLE_EQ(shown(panel).brightness, 0.8);
    bus.unregisterObject(QStringLiteral("/org/freedesktop/login1/session/auto"));
    bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
}

#include "DisplayBacklightTest.moc"

} // namespace DisplayBacklightTestFile
