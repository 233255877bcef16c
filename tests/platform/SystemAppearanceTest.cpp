// The desktop's colour scheme and accent reach Brimora from the settings portal:
// a fake portal on the private session bus, the real program on the private display.
#include "platform/linux/PortalAppearance.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <memory>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace SystemAppearanceTestFile {

namespace {

// The fake portal program, built next to this test program.
class FakePortalProcess {
public:
    explicit FakePortalProcess(const QStringList& arguments)
    {
        process_.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_fake_portal"));
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        ready_ = process_.waitForStarted(5000)
            && waitUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; })
            && process_.readLine().trimmed() == "ready";
    }
    ~FakePortalProcess()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    bool ready() const { return ready_; }
    void send(const QByteArray& line)
    {
        process_.write(line + '\n');
        process_.waitForBytesWritten(1000);
    }

private:
    QProcess process_;
    bool ready_ = false;
};

// Mean lightness (0…255) of a 6 × 6 grid of points inside the window, as the X server shows it.
int meanLightness(quint32 window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return -1;
    }
    int total = 0, count = 0;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    if (geometry) {
        for (int gy = 1; gy <= 6; ++gy) {
            for (int gx = 1; gx <= 6; ++gx) {
                const int16_t x = int16_t(geometry->width * gx / 7);
                const int16_t y = int16_t(geometry->height * gy / 7);
                std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
                    xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u),
                                        nullptr),
                    &std::free);
                if (!image || xcb_get_image_data_length(image.get()) < 3)
                    continue;
                const uint8_t* bgr = xcb_get_image_data(image.get());
                total += QColor(bgr[2], bgr[1], bgr[0]).lightness();
                ++count;
            }
        }
    }
    xcb_disconnect(c);
    return count ? total / count : -1;
}

} // namespace

TEST(SystemAppearance, StudioFollowsThePortalColourSchemeBothWays)
{
    X11Probe x11;
    ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
    FakePortalProcess portal({QStringLiteral("1")});
    ASSERT_TRUE(portal.ready());
    TempHome home;
    home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
    home.setSetting(QStringLiteral("brimora.appearance"), QStringLiteral("system"));
    BrimoraProcess app(home);
    app.start();
    ASSERT_TRUE(waitUntil([&] { return !x11.viewableClientWindows(app.pid()).isEmpty(); }));
    const quint32 studio = x11.viewableClientWindows(app.pid()).first();

    // The portal's first answer says dark.
    EXPECT_TRUE(waitUntil([&] { return meanLightness(studio) >= 0 && meanLightness(studio) < 80; }))
        << meanLightness(studio);
    portal.send("scheme 2");
    EXPECT_TRUE(waitUntil([&] { return meanLightness(studio) > 180; })) << meanLightness(studio);
    portal.send("scheme 1");
    EXPECT_TRUE(waitUntil([&] { return meanLightness(studio) >= 0 && meanLightness(studio) < 80; }))
        << meanLightness(studio);
}

TEST(SystemAppearance, AccentFromThePortalAndItsChanges)
{
    FakePortalProcess portal({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0.5"), QStringLiteral("0")});
    ASSERT_TRUE(portal.ready());
    PortalAppearance source;
    QSignalSpy accentChanged(&source, &SystemAppearanceSource::accentColorChanged);
    ASSERT_TRUE(waitUntil([&] { return source.accentColor().has_value(); }));
    EXPECT_EQ(source.accentColor()->rgb(), QColor(255, 128, 0).rgb());
    EXPECT_FALSE(source.prefersDark());

    portal.send("accent 0 0 1");
    ASSERT_TRUE(waitUntil([&] { return source.accentColor() && source.accentColor()->rgb() == QColor(0, 0, 255).rgb(); }));
    // Out of range means "no accent": back to the desktop palette's highlight.
    portal.send("accent -1 -1 -1");
    EXPECT_TRUE(waitUntil([&] { return !source.accentColor().has_value(); }));
    EXPECT_EQ(accentChanged.count(), 3);
}

// Hears every SettingChanged on the test's bus connection, whoever sends it.
class SettingChangedSpy : public QObject {
    Q_OBJECT
public:
    QStringList senders;
public Q_SLOTS:
    void heard(const QDBusMessage& message) { senders.append(message.service()); }
};

TEST(SystemAppearance, ChangesCountOnlyFromThePortalItself)
{
    auto portal = std::make_unique<FakePortalProcess>(QStringList{QStringLiteral("2")});
    ASSERT_TRUE(portal->ready());
    PortalAppearance source;
    QSignalSpy schemeChanged(&source, &SystemAppearanceSource::prefersDarkChanged);
    SettingChangedSpy spy;
    QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/org/freedesktop/portal/desktop"),
                                          QStringLiteral("org.freedesktop.portal.Settings"),
                                          QStringLiteral("SettingChanged"), &spy, SLOT(heard(QDBusMessage)));
    portal->send("scheme 1");
    ASSERT_TRUE(waitUntil([&] { return source.prefersDark(); }));

    // Another program on the bus sends the portal's signal, saying light: nothing changes.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    ASSERT_TRUE(other.isConnected());
    QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    forged << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(2))));
    ASSERT_TRUE(other.send(forged));
    // The spy shares the source's connection, so once it has heard the forgery the source has too.
    const QString forger = other.baseService();
    ASSERT_TRUE(waitUntil([&] { return spy.senders.contains(forger); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(source.prefersDark());
    EXPECT_EQ(schemeChanged.count(), 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));

    // A portal started again owns the name under a new unique name; its changes count.
    portal.reset();
    portal = std::make_unique<FakePortalProcess>(QStringList{QStringLiteral("1")});
    ASSERT_TRUE(portal->ready());
    portal->send("scheme 2");
    EXPECT_TRUE(waitUntil([&] { return !source.prefersDark(); }));
}

} // namespace SystemAppearanceTestFile

#include "SystemAppearanceTest.moc"
