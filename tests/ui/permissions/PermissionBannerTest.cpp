// The tool page's permission banner over a probe the test controls: what it
// lists, Dismiss, Grant through the guidance, Show App, and which of two
// overlapping refreshes is believed.
#include "ClickWhenPlaced.h"
#include "PermissionsFixture.h"

#include "services/futures/SettleBackgroundWork.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/ToolPage.h"
#include "ui/permissions/PermissionBanner.h"
#include "ui/permissions/PermissionBannerRow.h"
#include "ui/permissions/PermissionGuidanceDialog.h"
#include "ui/permissions/PermissionRequests.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PermissionBannerTestFile {

namespace {

class PermissionBannerTest : public PermissionsFixture {
protected:
    // Waits for the banner's next refresh to land.
    static bool refreshed(PermissionBanner& b, int before)
    {
        return waitUntil([&] { return b.property("refreshes").toInt() > before; });
    }

    static PermissionGuidanceDialog* guidance(QWidget& window)
    {
        PermissionGuidanceDialog* found = nullptr;
        waitUntil([&] {
            found = window.findChild<PermissionGuidanceDialog*>();
            return found && found->isVisible();
        });
        return found;
    }
};

// Counts refreshes on the banner itself so a wait can tell a new one landed.
void countRefreshes(PermissionBanner& b)
{
    QObject::connect(&b, &PermissionBanner::refreshed, &b,
                     [&b] { b.setProperty("refreshes", b.property("refreshes").toInt() + 1); });
}

} // namespace

TEST_F(PermissionBannerTest, NoPermissionsNoBannerAndAllGrantedShowsNothing)
{
    auto plain = page({});
    EXPECT_EQ(plain->bannerSlot()->count(), 0);
    EXPECT_EQ(banner(*plain), nullptr);

    grant(Permission::camera);
    grant(Permission::microphone);
    auto p = page({Permission::camera, Permission::microphone});
    PermissionBanner* b = banner(*p);
    ASSERT_NE(b, nullptr);
    // Coming into view probes: every listed permission once.
    ASSERT_TRUE(waitUntil([&] { return probe->answered >= 2; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(b->missing().isEmpty());
    EXPECT_FALSE(b->isVisible());
    // Nothing shown takes no room: the content starts under the padding.
    EXPECT_EQ(p->content()->mapTo(p->scrollArea()->widget(), QPoint(0, 0)), QPoint(20, 20));

    // Revoked meanwhile: the next refresh brings the card back.
    revoke(Permission::microphone);
    countRefreshes(*b);
    b->refresh();
    ASSERT_TRUE(refreshed(*b, 0));
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(rowPermissions(*b), QList<Permission>{Permission::microphone});
    EXPECT_EQ(b->titleLabel()->text(), QStringLiteral("Optional System Permissions"));
    EXPECT_GT(p->content()->mapTo(p->scrollArea()->widget(), QPoint(0, 0)).y(), b->geometry().bottom());
}

TEST_F(PermissionBannerTest, ListsTheMissingInManifestOrderAndNamesScreenAndInputRequired)
{
    grant(Permission::camera);
    auto p = page({Permission::microphone, Permission::camera, Permission::accessibility});
    PermissionBanner* b = banner(*p);
    ASSERT_TRUE(waitUntil([&] { return b->isVisible(); }));
    EXPECT_EQ(rowPermissions(*b), (QList<Permission>{Permission::microphone, Permission::accessibility}));
    EXPECT_EQ(b->titleLabel()->text(), QStringLiteral("Required System Permissions"));
    PermissionBannerRow* row = b->rows().first();
    EXPECT_EQ(row->titleLabel()->text(), QStringLiteral("Microphone"));
    EXPECT_EQ(row->reasonLabel()->text(), QStringLiteral("Needed to record microphone audio."));
    EXPECT_EQ(row->grantButton()->text(), QStringLiteral("Check Again"));
    EXPECT_EQ(row->openSettingsButton()->text(), QStringLiteral("How to Enable"));

    // The card follows the language: Dismiss has a Vietnamese row already.
    l10n.setLanguage(AppLanguage::vietnamese);
    EXPECT_EQ(b->dismissButton()->text(), QStringLiteral("Bỏ qua"));
    l10n.setLanguage(AppLanguage::english);
    EXPECT_EQ(b->dismissButton()->text(), QStringLiteral("Dismiss"));

    // Screen access missing alone is required too.
    EXPECT_EQ(PermissionBanner::cardTitle({Permission::screenRecording}),
              QStringLiteral("Required System Permissions"));
    EXPECT_EQ(PermissionBanner::cardTitle({Permission::camera, Permission::fullDiskAccess}),
              QStringLiteral("Optional System Permissions"));
}

TEST_F(PermissionBannerTest, DismissHidesWhileMissingAndANewPageShowsItAgain)
{
    auto p = page({Permission::camera});
    PermissionBanner* b = banner(*p);
    ASSERT_TRUE(waitUntil([&] { return b->isVisible(); }));
    const int probes = probe->calls;

    clickWhenPlaced(b->dismissButton());
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(b->isDismissed());
    EXPECT_EQ(b->missing(), QList<Permission>{Permission::camera});
    // The page coming into view again neither probes nor brings the card back.
    p->hide();
    p->show();
    EXPECT_TRUE(holdsFor(200, [&] { return !b->isVisible() && probe->calls == probes; }));
    b->dismiss();
    EXPECT_FALSE(b->isVisible());

    auto again = page({Permission::camera});
    EXPECT_TRUE(waitUntil([&] { return banner(*again)->isVisible(); }));
}

TEST_F(PermissionBannerTest, GrantShowsTheGuidanceThenRefreshes)
{
    auto p = page({Permission::camera, Permission::microphone});
    PermissionBanner* b = banner(*p);
    // The window's activation asks again, at a moment of its own: counting starts
    // once it is active and every probe asked so far has answered.
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.get()));
    settleBackgroundWork();
    ASSERT_EQ(b->rows().size(), 2);
    countRefreshes(*b);

    // Still missing: the guidance for the row's permission opens over the page.
    clickWhenPlaced(b->rows().first()->grantButton());
    PermissionGuidanceDialog* dialog = guidance(*p);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->permission(), Permission::camera);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(b->property("refreshes").toInt(), 0);
    // The user does what it says, then closes it: the card checks again.
    grant(Permission::camera);
    clickWhenPlaced(dialog->doneButton());
    ASSERT_TRUE(refreshed(*b, 0));
    EXPECT_EQ(rowPermissions(*b), QList<Permission>{Permission::microphone});

    // Already held when Grant is pressed: no guidance, just the refresh.
    grant(Permission::microphone);
    clickWhenPlaced(b->rows().first()->grantButton());
    ASSERT_TRUE(refreshed(*b, 1));
    EXPECT_FALSE(b->isVisible());
    for (PermissionGuidanceDialog* shown : p->findChildren<PermissionGuidanceDialog*>())
        EXPECT_FALSE(shown->isVisible());
}

TEST_F(PermissionBannerTest, OpenSettingsShowsTheGuidanceAndShowAppRevealsTheProgram)
{
    auto p = page({Permission::speechRecognition});
    PermissionBanner* b = banner(*p);
    ASSERT_TRUE(waitUntil([&] { return b->isVisible(); }));
    RecordingReveal reveal;
    b->setReveal(&reveal);

    clickWhenPlaced(b->showAppButton());
    EXPECT_EQ(reveal.requests,
              QList<QList<QUrl>>{{QUrl::fromLocalFile(QCoreApplication::applicationFilePath())}});

    const int probes = probe->calls;
    clickWhenPlaced(b->rows().first()->openSettingsButton());
    PermissionGuidanceDialog* dialog = guidance(*p);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->permission(), Permission::speechRecognition);
    // Opening the guidance is not a request: nothing is probed for it.
    EXPECT_EQ(probe->calls, probes);
    dialog->reject();
}

TEST_F(PermissionBannerTest, AnOlderRefreshAnsweringLateDoesNotUndoANewerOne)
{
    auto p = page({Permission::camera});
    PermissionBanner* b = banner(*p);
    ASSERT_TRUE(waitUntil([&] { return b->isVisible(); }));
    countRefreshes(*b);

    // The first refresh sees the camera missing and is held before answering.
    probe->holdNext = true;
    b->refresh();
    ASSERT_TRUE(probe->gate.waitEntered());
    // Meanwhile the camera arrives and a second refresh sees it.
    grant(Permission::camera);
    b->refresh();
    ASSERT_TRUE(refreshed(*b, 0));
    EXPECT_TRUE(b->missing().isEmpty());
    EXPECT_FALSE(b->isVisible());

    const int answered = probe->answered;
    probe->gate.open();
    ASSERT_TRUE(waitUntil([&] { return probe->answered > answered; }));
    EXPECT_TRUE(holdsFor(200, [&] { return b->missing().isEmpty() && !b->isVisible(); }));
}

TEST_F(PermissionBannerTest, ARequestAnswersWhatTheProbeSeesAndEndsWhenItsPageGoes)
{
    auto p = page({});
    // Closing the guidance while still missing answers false: nothing is granted by asking.
    QFuture<bool> refused = PermissionRequests::request(Permission::camera, p.get());
    PermissionGuidanceDialog* dialog = guidance(*p);
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return refused.isFinished(); }));
    ASSERT_EQ(refused.resultCount(), 1);
    EXPECT_FALSE(refused.result());

    // Done after doing what it says: the probe decides, and it now sees the camera.
    QFuture<bool> granted = PermissionRequests::request(Permission::camera, p.get());
    dialog = guidance(*p);
    ASSERT_NE(dialog, nullptr);
    grant(Permission::camera);
    dialog->accept();
    ASSERT_TRUE(waitUntil([&] { return granted.isFinished(); }));
    ASSERT_EQ(granted.resultCount(), 1);
    EXPECT_TRUE(granted.result());

    // The page goes away with its guidance still open: the request ends, with no answer.
    QFuture<bool> orphaned = PermissionRequests::request(Permission::microphone, p.get());
    ASSERT_NE(guidance(*p), nullptr);
    p.reset();
    ASSERT_TRUE(waitUntil([&] { return orphaned.isFinished(); }));
    EXPECT_EQ(orphaned.resultCount(), 0);

    // Gone before the first probe answers: likewise.
    auto q = page({});
    probe->holdNext = true;
    QFuture<bool> early = PermissionRequests::request(Permission::microphone, q.get());
    ASSERT_TRUE(probe->gate.waitEntered());
    q.reset();
    probe->gate.open();
    ASSERT_TRUE(waitUntil([&] { return early.isFinished(); }));
    EXPECT_EQ(early.resultCount(), 0);
}

TEST_F(PermissionBannerTest, RefreshRunsTheAccessibilityHooksInOrderWhileGranted)
{
    std::vector<int> ran;
    QObject owner;
    auto gone = std::make_unique<QObject>();
    PermissionBanner::setAccessibilityRefreshHook(PermissionBanner::AccessibilityDependent::displays, &owner,
                                                  [&] { ran.push_back(2); });
    PermissionBanner::setAccessibilityRefreshHook(PermissionBanner::AccessibilityDependent::moveAndResize, &owner,
                                                  [&] { ran.push_back(0); });
    PermissionBanner::setAccessibilityRefreshHook(PermissionBanner::AccessibilityDependent::fileManagerCutPaste,
                                                  gone.get(), [&] { ran.push_back(1); });
    gone.reset();

    auto p = page({Permission::accessibility});
    PermissionBanner* b = banner(*p);
    ASSERT_NE(b, nullptr);
    countRefreshes(*b);
    b->refresh();
    ASSERT_TRUE(refreshed(*b, 0));
    EXPECT_TRUE(ran.empty());

    grant(Permission::accessibility);
    b->refresh();
    ASSERT_TRUE(waitUntil([&] { return ran.size() >= 2; }));
    EXPECT_EQ(ran, (std::vector<int>{0, 2}));
}

} // namespace PermissionBannerTestFile
