// The permission banner over the real probes on a real desktop, their places
// aimed at folders and displays the test controls: a camera folder with or
// without a node, this desktop's display, a display nobody serves and a second
// X server without XTEST and without a window manager.
#include "ClickWhenPlaced.h"
#include "PermissionsFixture.h"
#include "recording/overlay/OtherApplication.h"

#include "framework/PermissionProbe.h"
#include "framework/permissions/PrivateXServer.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/ToolPage.h"
#include "ui/permissions/PermissionBanner.h"
#include "ui/permissions/PermissionBannerRow.h"

#include <QDir>
#include <QFile>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PermissionBannerOnDesktopTestFile {

namespace {

// The fixture's folder probe stands in until a test puts the real ones in place.
class PermissionBannerOnDesktop : public PermissionsFixture {
protected:
    QTemporaryDir devices;

    // The real probes, on `display` (empty: this desktop's), with the camera folder of the test.
    void probeOn(const QByteArray& display)
    {
        PermissionProbe::Places places = PermissionProbe::defaultPlaces();
        places.xDisplay = display;
        places.deviceFolder = devices.path();
        PermissionProbe::setShared(std::make_shared<PermissionProbe>(places));
    }

    void addCamera()
    {
        QFile node(QDir(devices.path()).filePath(QStringLiteral("video0")));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    }
};

// A display number nobody serves: the server refuses by not being there.
const QByteArray unservedDisplay = ":9317";

} // namespace

TEST_F(PermissionBannerOnDesktop, CameraOnlyWithoutANodeIsOneOptionalRow)
{
    probeOn({});
    auto p = page({Permission::camera});
    PermissionBanner& b = *banner(*p);
    ASSERT_TRUE(waitUntil([&] { return b.isVisible(); }));
    EXPECT_EQ(b.titleLabel()->text(), QStringLiteral("Optional System Permissions"));
    EXPECT_EQ(rowPermissions(b), QList<Permission>{Permission::camera});
}

TEST_F(PermissionBannerOnDesktop, ARefusingDisplayIsRequiredAndRefreshDropsTheCameraOnceItAppears)
{
    probeOn(unservedDisplay);
    auto p = page({Permission::screenRecording, Permission::camera});
    PermissionBanner& b = *banner(*p);
    ASSERT_TRUE(waitUntil([&] { return b.isVisible(); }));
    EXPECT_EQ(b.titleLabel()->text(), QStringLiteral("Required System Permissions"));
    EXPECT_EQ(rowPermissions(b), (QList<Permission>{Permission::screenRecording, Permission::camera}));

    addCamera();
    int refreshes = 0;
    QObject::connect(&b, &PermissionBanner::refreshed, &b, [&] { ++refreshes; });
    clickWhenPlaced(b.refreshButton());
    ASSERT_TRUE(waitUntil([&] { return refreshes > 0; }));
    EXPECT_EQ(rowPermissions(b), QList<Permission>{Permission::screenRecording});
    EXPECT_EQ(b.titleLabel()->text(), QStringLiteral("Required System Permissions"));
}

TEST_F(PermissionBannerOnDesktop, InputControlIsMissingOnAServerWithoutXTestAndHeldHere)
{
    // No window manager runs on it either.
    PrivateXServer bare({QStringLiteral("-extension"), QStringLiteral("XTEST")});
    ASSERT_TRUE(bare.running()) << "Xvfb without XTEST did not start";
    addCamera();
    probeOn(bare.display());
    auto p = page({Permission::accessibility, Permission::camera});
    PermissionBanner& b = *banner(*p);
    ASSERT_TRUE(waitUntil([&] { return b.isVisible(); }));
    EXPECT_EQ(b.titleLabel()->text(), QStringLiteral("Required System Permissions"));
    EXPECT_EQ(rowPermissions(b), QList<Permission>{Permission::accessibility});

    // This desktop has a window manager and both extensions: nothing is missing, no card.
    probeOn({});
    auto here = page({Permission::screenRecording, Permission::accessibility, Permission::camera}, false);
    PermissionBanner& card = *banner(*here);
    int refreshes = 0;
    QObject::connect(&card, &PermissionBanner::refreshed, &card, [&] { ++refreshes; });
    here->show();
    ASSERT_TRUE(waitUntil([&] { return refreshes > 0; }, 15000));
    EXPECT_TRUE(card.missing().isEmpty());
    EXPECT_FALSE(card.isVisible());
}

TEST_F(PermissionBannerOnDesktop, BecomingActiveAgainChecksAnew)
{
    addCamera();
    probeOn({});
    auto p = page({Permission::camera}, false);
    PermissionBanner& b = *banner(*p);
    int refreshes = 0;
    QObject::connect(&b, &PermissionBanner::refreshed, &b, [&] { ++refreshes; });
    p->show();
    ASSERT_TRUE(waitUntil([&] { return refreshes > 0; }));
    EXPECT_FALSE(b.isVisible());
    quint32 ours = 0;
    ASSERT_TRUE(desktop::activateFoundWindow({QStringLiteral("--pid"),
                                              QString::number(QCoreApplication::applicationPid())},
                                             ours));
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));

    // The camera goes away while the user is in another application.
    desktop::OtherApplication other;
    ASSERT_TRUE(other.bringToFront());
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    QFile::remove(QDir(devices.path()).filePath(QStringLiteral("video0")));
    const int before = refreshes;
    EXPECT_TRUE(holdsFor(300, [&] { return refreshes == before; }));

    desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), desktop::hex(ours)});
    ASSERT_TRUE(waitUntil([&] { return b.isVisible(); }));
    EXPECT_EQ(rowPermissions(b), QList<Permission>{Permission::camera});
}

} // namespace PermissionBannerOnDesktopTestFile
