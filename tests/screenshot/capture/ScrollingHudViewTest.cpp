// The scrolling capture HUD's content, offscreen: what it shows for a session
// that has not started and for one that runs and stitches, what assistive
// technologies read, the language and theme it follows, its own buttons
// closing it, and the preview column that keeps its end in view.
#include "ScrollingTestPage.h"

#include "screenshot/capture/ScrollingCaptureHUDButton.h"
#include "screenshot/capture/ScrollingCaptureHUDPanel.h"
#include "screenshot/capture/ScrollingCaptureHUDView.h"
#include "screenshot/capture/ScrollingCapturePreviewView.h"
#include "screenshot/capture/ScrollingCaptureSessionController.h"
#include "screenshot/capture/ScrollingCaptureStatusBadge.h"
#include "platform/FloatingPanelSystem.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/Printers.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/toast/StudioToastController.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ScrollingHudViewTestFile {

namespace {

// An object without an accessible interface gives an empty string, so a missing one shows up as a
// failed comparison and not as a crash. The interface belongs to Qt's own cache and must not be
// deleted here.
QString accessibleText(QObject* object, QAccessible::Text kind)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(kind) : QString();
}

// The width of 220 is the one the preview tests divide by when they work out scaled heights. A new
// QImage has undefined pixels, hence the fill.
ScrollingPreviewTile tile(int height, QColor color = Qt::gray)
{
    QImage image(220, height, QImage::Format_RGB32);
    image.fill(color);
    return ScrollingPreviewTile::fromImage(image);
}

// The view is built from the services and the controller, so it has to be declared after them;
// being destroyed in reverse order, it also goes before them. The controller gets no services and
// no test of this fixture starts it.
class ScrollingHudView : public ::testing::Test {
protected:
    ViewServices services;
    ScrollingCaptureSessionController controller;
    ScrollingCaptureHUDView view{controller, services.theme, services.l10n,
                                 ToolTheme::forKey(ToolThemeKey::screenshot)};

    // The pixel positions in the card tests are worked out from this size.
    void SetUp() override { view.resize(268, 440); }
};

TEST_F(ScrollingHudView, AnIdleSessionReadsReadyWithNothingStitched)
{
    EXPECT_EQ(view.sizeLabel()->text(), QStringLiteral("0×0"));
    EXPECT_EQ(view.framesLabel()->text(), QStringLiteral("0 frames"));
    // The view is not shown here, so isVisible() would be false for any child. The note may be
    // hidden itself or through its parent, and isVisibleTo() answers for the parent as if the view
    // were on screen.
    EXPECT_TRUE(view.filterNoteLabel()->isHidden() || !view.filterNoteLabel()->parentWidget()->isVisibleTo(&view));
    EXPECT_EQ(view.statusBadge()->text(), QStringLiteral("Scroll down slowly…"));
    for (ScrollingCaptureHUDButton* button : {view.autoScrollButton(), view.cancelButton(), view.doneButton()}) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->isBusy());
    }
    EXPECT_EQ(view.autoScrollButton()->symbol(), QStringLiteral("play.circle"));
    EXPECT_EQ(view.cancelButton()->toolTip(), QStringLiteral("Esc to cancel"));
}

TEST_F(ScrollingHudView, AssistiveTechnologiesReadTheButtonsAndTheStatus)
{
    EXPECT_EQ(accessibleText(view.autoScrollButton(), QAccessible::Name), QStringLiteral("Auto-Scroll"));
    EXPECT_EQ(accessibleText(view.cancelButton(), QAccessible::Name), QStringLiteral("Cancel"));
    EXPECT_EQ(accessibleText(view.doneButton(), QAccessible::Name), QStringLiteral("Done"));
    QLabel* status = view.statusBadge()->label();
    // The name stays a fixed word and the changing text goes into the description, so a reader
    // hears what the text is about as well as what it says.
    EXPECT_EQ(accessibleText(status, QAccessible::Name), QStringLiteral("Status"));
    EXPECT_EQ(accessibleText(status, QAccessible::Description), QStringLiteral("Scroll down slowly…"));
}

TEST_F(ScrollingHudView, FollowsTheLanguage)
{
    services.l10n.setLanguage(AppLanguage::vietnamese);
    // The expected text is looked up in the same catalogue, so a reworded translation does not
    // break the test. The next check is needed because a missing translation that fell back to the
    // English key would pass this one.
    EXPECT_EQ(view.cancelButton()->text(), services.l10n.localized(QStringLiteral("Cancel")));
    EXPECT_NE(view.cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(view.doneButton()->text(), services.l10n.localized(QStringLiteral("Done")));
    services.l10n.setLanguage(AppLanguage::english);
    EXPECT_EQ(view.cancelButton()->text(), QStringLiteral("Cancel"));
}

TEST_F(ScrollingHudView, TheCardIsOpaqueWithRoundedCornersCutAway)
{
    const QRegion card = view.cardRegion();
    EXPECT_FALSE(card.contains(QPoint(0, 0)));
    // The last pixel of a 268 × 440 view is (267, 439). The point (16, 0) below lies on the top
    // edge where the rounding must already be over.
    EXPECT_FALSE(card.contains(QPoint(267, 439)));
    EXPECT_TRUE(card.contains(QPoint(16, 0)));
    EXPECT_TRUE(card.contains(QPoint(134, 220)));
    QImage shot(view.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent pixels means that full opacity at (5, 220) can come only from what
    // the view renders.
    shot.fill(Qt::transparent);
    view.render(&shot);
    EXPECT_EQ(qAlpha(shot.pixel(5, 220)), 255);
}

TEST_F(ScrollingHudView, FollowsTheColourScheme)
{
    // Rendered anew on each call, so it shows the scheme in force at that moment. The point is
    // near the left edge at half height, where the card's plain fill shows.
    const auto cardFill = [&] {
        QImage shot(view.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        view.render(&shot);
        return shot.pixelColor(5, 220);
    };
    // Set explicitly so that the first reading does not depend on the appearance the theme starts
    // with.
    services.theme.setAppearance(AppAppearance::light);
    const QColor light = cardFill();
    EXPECT_EQ(light, services.theme.themePalette().color(QPalette::Window));
    services.theme.setAppearance(AppAppearance::dark);
    EXPECT_EQ(view.colorScheme(), ColorScheme::dark);
    const QColor dark = cardFill();
    EXPECT_EQ(dark, services.theme.themePalette().color(QPalette::Window));
    // Without this, both equalities above would also hold for a theme whose two palettes were the
    // same.
    EXPECT_LT(dark.lightness(), light.lightness()) << dark.name().toStdString() << " " << light.name().toStdString();
}

// A session whose area is 600 × 400 of a still page; the HUD it opens is the
// real panel with the process-wide theme and texts.
class ScrollingHudInSession : public ::testing::Test {
protected:
    ViewServices views;
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    StudioToastController toasts{views.theme, views.l10n, FloatingPanelSystem::create()};
    // As large as the one screen below, which has scale 1, so a grabbed rectangle can be cut
    // straight out of it.
    QImage page = ScrollingTestPage::make(1920, 1080);
    int delivered = 0;
    std::unique_ptr<ScrollingCaptureSessionController> session;

    void SetUp() override
    {
        ScrollingCaptureSessionController::Services services;
        services.selectArea = [](const QString&) {
            // The answer is ready before the call returns and names display 1, the id that the
            // screens service lists.
            return QtFuture::makeReadyFuture(
                std::optional<AreaSelectionResult>(AreaSelectionResult{1, QRectF(100, 100, 600, 400)}));
        };
        services.screens = [] {
            return QList<CaptureScreen>{{1, QSizeF(1920, 1080), 1, QRect(0, 0, 1920, 1080)}};
        };
        services.grab = [this](const QRect& rect, const QList<quint32>&) {
            return QtFuture::makeReadyFuture(page.copy(rect));
        };
        services.deliverCapture = [this](const QImage&, const QString&, bool) { ++delivered; };
        services.hideCaptureHUD = [] {};
        services.rememberArea = [](const AreaSelectionResult&) {};
        services.studioToasts = &toasts;
        services.purgeCenter = &purgeCenter;
        session = std::make_unique<ScrollingCaptureSessionController>(std::move(services));
    }
    void TearDown() override
    {
        // The session goes first because it was handed pointers to the toasts and the purge
        // centre. Deferred deletions are then delivered at once, while the fixture's members are
        // still alive.
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Null when the start does not finish in time or opens no panel, so callers have to check it
    // before use.
    ScrollingCaptureHUDView* startedHUD()
    {
        const QFuture<void> start = session->startScrollingCapture(true);
        if (!waitUntil([&] { return start.isFinished(); }) || !session->hudPanel())
            return nullptr;
        return session->hudPanel()->view();
    }
    // The panel reads the shared catalogue and not the fixture's own, so the expected texts must
    // come from there too.
    static QString text(const char* english) { return LocalizationCenter::shared().localized(QString::fromUtf8(english)); }
};

TEST_F(ScrollingHudInSession, WhileStitchingEveryButtonIsOffAndDoneReadsStitching)
{
    ScrollingCaptureHUDView* hud = startedHUD();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->sizeLabel()->text(), QStringLiteral("600×400"));
    EXPECT_EQ(hud->doneButton()->text(), text("Done"));
    EXPECT_EQ(hud->doneButton()->symbol(), QStringLiteral("checkmark"));

    session->finish();
    // No events are processed between finish() and these checks, so the buttons must have changed
    // within the call itself.
    ASSERT_TRUE(session->isFinalizing());
    // The same view has to stay in place while stitching; otherwise the pointer used in the next
    // lines would be stale.
    ASSERT_EQ(session->hudPanel() ? session->hudPanel()->view() : nullptr, hud);
    EXPECT_EQ(hud->doneButton()->text(), text("Stitching…"));
    EXPECT_TRUE(hud->doneButton()->isBusy());
    for (ScrollingCaptureHUDButton* button : {hud->autoScrollButton(), hud->cancelButton(), hud->doneButton()})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();

    EXPECT_TRUE(waitUntil([&] { return !session->isActive() && delivered == 1; }));
    EXPECT_EQ(session->hudPanel(), nullptr);
}

// The HUD's own buttons end the session that owns it: the click must be over
// before the window goes.
TEST_F(ScrollingHudInSession, ItsCancelAndDoneButtonsCloseIt)
{
    // The delivery count runs on through both rounds: Cancel first leaves it at 0, then Done
    // brings it to 1. The other order would leave 1 after Cancel and fail the last check.
    for (const bool done : {false, true}) {
        SCOPED_TRACE(done ? "Done" : "Cancel");
        ScrollingCaptureHUDView* hud = startedHUD();
        ASSERT_NE(hud, nullptr);
        // A QPointer turns null when the panel is destroyed, which a plain pointer could not show.
        const QPointer<ScrollingCaptureHUDPanel> panel = session->hudPanel();
        ScrollingCaptureHUDButton* button = done ? hud->doneButton() : hud->cancelButton();
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_TRUE(waitUntil([&] { return !session->isActive(); }));
        EXPECT_TRUE(waitUntil([&] {
            // Sent in every round of the wait, so the deletion goes through whatever else the wait
            // itself processes.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return panel.isNull();
        })) << "the panel is let go";
        EXPECT_EQ(delivered, done ? 1 : 0);
    }
}

TEST(ScrollingHudPreview, KeepsItsEndInViewWheneverTheTileCountChanges)
{
    ScrollingCapturePreviewView preview;
    preview.resize(246, 200);
    QList<ScrollingPreviewTile> tiles;
    for (int i = 0; i < 8; ++i)
        tiles.append(tile(110));
    preview.setTiles(tiles);
    QScrollBar* bar = preview.verticalScrollBar();
    // If everything fitted, value and maximum would both be 0 and the next check would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Tiles are stretched to the column's width, their aspect kept.
    const double width = preview.viewport()->width();
    // Each 220 × 110 tile becomes half as high as the column is wide, so eight make four widths:
    // 984 for a column of 246. No gaps between tiles are counted.
    EXPECT_DOUBLE_EQ(ScrollingCapturePreviewView::contentHeight(tiles, width), 8 * 110 * width / 220);

    // The user scrolls up; a new first tile (same count) leaves the place alone.
    bar->setValue(0);
    tiles[0] = tile(110, Qt::red);
    preview.setTiles(tiles);
    EXPECT_EQ(bar->value(), 0);

    // One more tile: back to the end.
    tiles.append(tile(300));
    preview.setTiles(tiles);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The scroll range covers the content rounded up, plus one pixel. In a column of 246, eight
    // tiles of 123 and one of 335.45 make 1319.45, so 1320 + 1 = 1321.
    EXPECT_EQ(bar->maximum() + preview.viewport()->height(),
              int(std::ceil(ScrollingCapturePreviewView::contentHeight(tiles, preview.viewport()->width()))) + 1);
}

TEST(ScrollingHudPreview, DrawsTheTilesInViewAtTheEnd)
{
    ScrollingCapturePreviewView preview;
    // At a width of 220 the tiles would keep their own size: 800 rows in all, of which the last
    // 200 lie well inside the blue tile.
    preview.resize(220, 200);
    preview.setColorScheme(ColorScheme::light);
    QList<ScrollingPreviewTile> tiles{tile(400, Qt::red), tile(400, Qt::blue)};
    preview.setTiles(tiles);
    QImage shot(preview.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    preview.render(&shot);
    // Scrolled to the end: the blue tile fills the middle, the red one is out of view.
    const QColor middle = shot.pixelColor(preview.viewport()->width() / 2, 100);
    // Both bounds are needed: the red tile would fail this one, while the white the image was
    // filled with would pass it and fail the next.
    EXPECT_GT(middle.blue(), 200) << middle.name().toStdString();
    EXPECT_LT(middle.red(), 60) << middle.name().toStdString();
}

} // namespace

} // namespace ScrollingHudViewTestFile
