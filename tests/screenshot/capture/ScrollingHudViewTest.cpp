// The scrolling capture HUD's content, offscreen: what it shows for a session
// that has not started, what assistive technologies read, the language it
// follows, and the preview column that keeps its end in view.
#include "screenshot/capture/ScrollingCaptureHUDButton.h"
#include "screenshot/capture/ScrollingCaptureHUDView.h"
#include "screenshot/capture/ScrollingCapturePreviewView.h"
#include "screenshot/capture/ScrollingCaptureSessionController.h"
#include "screenshot/capture/ScrollingCaptureStatusBadge.h"
#include "support/Printers.h"
#include "support/ViewServices.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

QString accessibleText(QObject* object, QAccessible::Text kind)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(kind) : QString();
}

ScrollingPreviewTile tile(int height, QColor color = Qt::gray)
{
    QImage image(220, height, QImage::Format_RGB32);
    image.fill(color);
    return ScrollingPreviewTile::fromImage(image);
}

class ScrollingHudView : public ::testing::Test {
protected:
    ViewServices services;
    ScrollingCaptureSessionController controller;
    ScrollingCaptureHUDView view{controller, services.theme, services.l10n,
                                 ToolTheme::forToolID(QStringLiteral("images.screenshot"))};

    void SetUp() override { view.resize(268, 440); }
};

TEST_F(ScrollingHudView, AnIdleSessionReadsReadyWithNothingStitched)
{
    EXPECT_EQ(view.sizeLabel()->text(), QStringLiteral("0×0"));
    EXPECT_EQ(view.framesLabel()->text(), QStringLiteral("0 frames"));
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
    EXPECT_EQ(accessibleText(status, QAccessible::Name), QStringLiteral("Status"));
    EXPECT_EQ(accessibleText(status, QAccessible::Description), QStringLiteral("Scroll down slowly…"));
}

TEST_F(ScrollingHudView, FollowsTheLanguage)
{
    services.l10n.setLanguage(AppLanguage::vietnamese);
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
    EXPECT_FALSE(card.contains(QPoint(267, 439)));
    EXPECT_TRUE(card.contains(QPoint(16, 0)));
    EXPECT_TRUE(card.contains(QPoint(134, 220)));
    QImage shot(view.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    view.render(&shot);
    EXPECT_EQ(qAlpha(shot.pixel(5, 220)), 255);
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
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Tiles are stretched to the column's width, their aspect kept.
    const double width = preview.viewport()->width();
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
    EXPECT_EQ(bar->maximum() + preview.viewport()->height(),
              int(std::ceil(ScrollingCapturePreviewView::contentHeight(tiles, preview.viewport()->width()))) + 1);
}

TEST(ScrollingHudPreview, DrawsTheTilesInViewAtTheEnd)
{
    ScrollingCapturePreviewView preview;
    preview.resize(220, 200);
    preview.setColorScheme(ColorScheme::light);
    QList<ScrollingPreviewTile> tiles{tile(400, Qt::red), tile(400, Qt::blue)};
    preview.setTiles(tiles);
    QImage shot(preview.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    preview.render(&shot);
    // Scrolled to the end: the blue tile fills the middle, the red one is out of view.
    const QColor middle = shot.pixelColor(preview.viewport()->width() / 2, 100);
    EXPECT_GT(middle.blue(), 200) << middle.name().toStdString();
    EXPECT_LT(middle.red(), 60) << middle.name().toStdString();
}

} // namespace
