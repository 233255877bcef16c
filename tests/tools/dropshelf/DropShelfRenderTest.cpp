// Renders the drop targets at the top and at a side, light and dark, one tile
// under a drag (<build dir>/review/dropshelf/), and probes the borders; and the
// tiles' titles in both languages (<build dir>/review/first-use/).
#include "tools/dropshelf/DropShelfFixture.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "support/ReviewPictures.h"
#include "support/TempHome.h"
#include "tools/dropshelf/views/DropShelfStashView.h"
#include "tools/dropshelf/views/DropShelfTileView.h"
#include "tools/dropshelf/QuickDropPresetRecord.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "tools/dropshelf/views/ScreenDropShelfView.h"
#include "ui/controls/StudioButton.h"
#include "ui/drops/StudioFileDropReceiver.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QMimeData>
#include <QVariantAnimation>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropShelfRenderTestFile {

namespace {

// A file drag entering the widget, as Qt delivers it.
void dragOver(QWidget& target, const QUrl& file)
{
    // The mime data lives on the stack, and the event only points to it. That works because
    // sendEvent() delivers before it returns; a posted event would outlive the data.
    QMimeData mime;
    mime.setUrls({file});
    QDragEnterEvent enter(QPoint(target.width() / 2, target.height() / 2), Qt::CopyAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
}

// Ends what dragOver() began. The tests send it to the same receiver before they target another
// one, so that only one highlight is lit at a time.
void dragAway(QWidget& target)
{
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&target, &leave);
}

// Distance in degrees the short way round the colour circle: hues of 350 and 10 differ by 340,
// which becomes 20. A grey has no hue (hueF() gives -1), so callers must rule greys out with
// isGrey().
double hueDistance(const QColor& a, const QColor& b)
{
    const double d = std::abs(a.hueF() - b.hueF()) * 360;
    return std::min(d, 360 - d);
}

// Slightly tinted greys count too: 200, 200, 220 has a saturation of 20 / 220 = 0.09 and passes,
// while 200, 200, 230 has 0.13 and does not.
bool isGrey(const QColor& c) { return c.hsvSaturationF() < 0.12; }

} // namespace

TEST(DropShelfRender, BothLayoutsInBothSchemesWithATargetedTile)
{
    DropShelfFixture fixture;
    ScreenDropShelfController shelf(fixture.services());
    ThemeManager& theme = ThemeManager::shared();
    // The theme manager is shared by the whole process, so its appearance is put back at the end
    // for the tests that run after this one.
    const AppAppearance before = theme.appearance();
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/dropshelf")).absolutePath();
    // QImage::save() does not create folders, so the folder must exist before the first picture is
    // written.
    QDir().mkpath(folder);
    const QList<QUrl> pngs = {fixture.image(QStringLiteral("a.png")), fixture.image(QStringLiteral("b.png"))};

    for (const DropShelfPosition position : {DropShelfPosition::topCenter, DropShelfPosition::rightEdge}) {
        for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
            const bool side = position == DropShelfPosition::rightEdge;
            const bool dark = appearance == AppAppearance::dark;
            SCOPED_TRACE(std::string(side ? "side " : "top ") + (dark ? "dark" : "light"));
            theme.setAppearance(appearance);
            // Position, actions and summary are all set before the shelf is shown, so the panel
            // comes up with this round's layout and tiles.
            fixture.shelfSettings.setScreenDropShelfPosition(position);
            shelf.routing().setActions(shelf.routing().tileList(pngs));
            shelf.routing().setDraggedFileSummary(QStringLiteral("2 items"));
            shelf.placement().showDropTargets(false);
            ScreenDropShelfPanel* panel = shelf.placement().panel();
            ASSERT_TRUE(panel);
            panel->setPalette(theme.themePalette());
            auto* view = qobject_cast<ScreenDropShelfView*>(panel->contentView());
            ASSERT_TRUE(view);
            // The size is tested first, as first() needs a tile to exist. Tiles are horizontal at
            // the top and not at a side, so the second test also waits out a view still in the
            // other layout.
            ASSERT_TRUE(waitUntil([&] { return view->tiles().size() == 6 && view->tiles().first()->isHorizontal() != side; }));

            // The second tile gets the drag; the fourth stays at rest and serves as the comparison
            // further down.
            DropShelfTileView* targeted = view->tiles().at(1);
            dragOver(*targeted->dropReceiver(), pngs.first());
            ASSERT_TRUE(targeted->isTargeted());
            EXPECT_EQ(targeted->secondLine(), QStringLiteral("Drop here"));
            // The spring has settled.
            const auto* spring = targeted->findChild<QVariantAnimation*>();
            ASSERT_TRUE(spring);
            // A picture taken while the tile is still growing would put its border somewhere
            // between the resting and the full size, and the probe would miss it.
            ASSERT_TRUE(waitUntil([&] { return spring->state() == QAbstractAnimation::Stopped; }));
            // The probes below use widget coordinates as image pixels, which agree at a device
            // pixel ratio of 1.
            const QImage image = panel->grab().toImage();
            ASSERT_TRUE(image.save(QStringLiteral("%1/drop-targets-%2-%3.png")
                                       .arg(folder, side ? QStringLiteral("side") : QStringLiteral("top"),
                                            dark ? QStringLiteral("dark") : QStringLiteral("light"))));

            // Mid-edge of the targeted tile, grown by 1.04 about its centre: the theme's hue.
            const QRect t = targeted->geometry().marginsRemoved(targeted->contentsMargins());
            const double centre = t.left() + t.width() / 2.0;
            // A tile 100 wide starting at x 20 has its centre at 70; half its width times 1.04 is
            // 52, so its left border moves to 18. The probe then reads pixel int(18.9) = 18.
            const double left = centre - t.width() / 2.0 * DropShelfTileView::targetedScale;
            // The action's theme may name the accent only by a placeholder, so it is resolved for
            // the current scheme before the hues are compared.
            const QColor primary = theme.resolvingAccentPlaceholder(targeted->action().theme().primary,
                                                                    dark ? ColorScheme::dark : ColorScheme::light, false);
            const QColor border = image.pixelColor(int(left + 0.9), t.center().y());
            EXPECT_LE(hueDistance(border, primary), 8) << border.name().toStdString();
            // Needed beside the hue check, which means nothing for a colour without a hue.
            EXPECT_FALSE(isGrey(border));
            // The resting tile is not scaled, so its border is read right at the left edge inside
            // its margins.
            const QRect o = view->tiles().at(3)->geometry().marginsRemoved(view->tiles().at(3)->contentsMargins());
            const QColor rest = image.pixelColor(o.left(), o.center().y());
            EXPECT_TRUE(isGrey(rest)) << rest.name().toStdString();

            // A drag over a gap: the panel's outer 2 px in the accent at 0.85 over the body.
            dragAway(*targeted->dropReceiver());
            // Taken from the earlier picture, 6 px down and so below the 2 px highlight: this is
            // the bare body colour that the accent is blended with.
            const QColor body = image.pixelColor(panel->width() / 2, 6);
            // The drag now enters the view's own receiver and not a tile's, which is what a drag
            // over a gap amounts to.
            dragOver(*view->dropReceiver(), pngs.first());
            ASSERT_TRUE(view->isShelfTargeted());
            const QImage lit = panel->grab().toImage();
            ASSERT_TRUE(lit.save(QStringLiteral("%1/drop-targets-%2-%3-gap.png")
                                     .arg(folder, side ? QStringLiteral("side") : QStringLiteral("top"),
                                          dark ? QStringLiteral("dark") : QStringLiteral("light"))));
            // Ordinary blending per channel, in the range 0 to 1. With a body red of 240, the
            // expected red is 0.85 * 59 + 0.15 * 240, about 86. The tolerance of 6 below leaves
            // room for rounding.
            const QColor expected = QColor::fromRgbF(float(0.85 * 59 / 255 + 0.15 * body.redF()),
                                                     float(0.85 * 130 / 255 + 0.15 * body.greenF()),
                                                     float(0.85 * 247 / 255 + 0.15 * body.blueF()));
            // Both rows of the 2 px edge are probed, so a highlight only one pixel thick fails at
            // row 1.
            for (const int y : {0, 1}) {
                const QColor edge = lit.pixelColor(panel->width() / 2, y);
                EXPECT_NEAR(edge.red(), expected.red(), 6) << y << " " << edge.name().toStdString() << " body "
                                                           << body.name().toStdString();
                EXPECT_NEAR(edge.green(), expected.green(), 6) << y;
                EXPECT_NEAR(edge.blue(), expected.blue(), 6) << y;
            }
            dragAway(*view->dropReceiver());
            EXPECT_FALSE(view->isShelfTargeted());
            const QImage plain = panel->grab().toImage();
            // With the drag gone, the top row is grey again, and row 1 already matches row 3: the
            // resting border is no more than one pixel thick.
            EXPECT_TRUE(isGrey(plain.pixelColor(panel->width() / 2, 0)));
            EXPECT_EQ(plain.pixelColor(panel->width() / 2, 1).rgb(), plain.pixelColor(panel->width() / 2, 3).rgb());
            // Hidden without a fade, so the next combination starts from a closed shelf.
            shelf.placement().hide(false);
        }
    }
    theme.setAppearance(before);
}

TEST(DropShelfRender, TileTitlesAreWholeInOneFontSizeInBothLanguages)
{
    DropShelfFixture fixture;
    ScreenDropShelfController shelf(fixture.services());
    ThemeManager& theme = ThemeManager::shared();
    LocalizationCenter& l10n = LocalizationCenter::shared();
    // Both the theme and the language are shared by the process; each is set again after the
    // loops.
    const AppAppearance before = theme.appearance();
    const QList<QUrl> pngs = {fixture.image(QStringLiteral("a.png")), fixture.image(QStringLiteral("b.png"))};

    for (const DropShelfPosition position : {DropShelfPosition::topCenter, DropShelfPosition::rightEdge}) {
        const bool side = position == DropShelfPosition::rightEdge;
        fixture.shelfSettings.setScreenDropShelfPosition(position);
        for (const AppLanguage language : {AppLanguage::english, AppLanguage::vietnamese}) {
            SCOPED_TRACE(std::string(side ? "side " : "top ") + (language == AppLanguage::english ? "en" : "vi"));
            // The language changes before the tiles are made and shown, so their titles are fitted
            // to the words of this round.
            l10n.setLanguage(language);
            shelf.routing().setActions(shelf.routing().tileList(pngs));
            shelf.routing().setDraggedFileSummary(QStringLiteral("2 item(s)"));
            shelf.placement().showDropTargets(false);
            ScreenDropShelfPanel* panel = shelf.placement().panel();
            ASSERT_TRUE(panel);
            auto* view = qobject_cast<ScreenDropShelfView*>(panel->contentView());
            ASSERT_TRUE(view);
            ASSERT_TRUE(waitUntil([&] { return view->tiles().size() == 6 && view->tiles().first()->isHorizontal() != side; }));
            // Lets pending layout and paint events run, so that the titles are read at the tiles'
            // final sizes.
            QCoreApplication::processEvents();
            // The first tile sets the measure for the rest. Point and pixel size are both compared
            // because a QFont set by one of them reports -1 for the other.
            const QFont first = view->tiles().first()->shownTitle().font();
            for (const DropShelfTileView* tile : view->tiles()) {
                const FittedText title = tile->shownTitle();
                EXPECT_TRUE(title.whole()) << title.lines().join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(title.font().pointSizeF(), first.pointSizeF()) << title.lines().join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(title.font().pixelSize(), first.pixelSize());
            }
            // The appearance changes on the panel already up: the titles have been checked by now,
            // and this loop only takes their pictures.
            for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
                theme.setAppearance(appearance);
                panel->setPalette(theme.themePalette());
                QCoreApplication::processEvents();
                const QString name = QStringLiteral("drop-shelf-%1-%2-%3.png")
                                         .arg(side ? QStringLiteral("side") : QStringLiteral("top"),
                                              appearance == AppAppearance::light ? QStringLiteral("light")
                                                                                 : QStringLiteral("dark"),
                                              language == AppLanguage::english ? QStringLiteral("en")
                                                                               : QStringLiteral("vi"));
                EXPECT_TRUE(saveReviewPicture(*panel, QStringLiteral("first-use"), name));
            }
            shelf.placement().hide(false);
        }
    }
    l10n.setLanguage(AppLanguage::english);
    theme.setAppearance(before);
}

// The repeat tile's badge is whole beside the centred icon, never under it; the
// stash's count keeps its corner.
TEST(DropShelfRender, TheRepeatBadgeIsNeverUnderTheIcon)
{
    DropShelfFixture fixture;
    ScreenDropShelfController shelf(fixture.services());
    fixture.shelfSettings.setScreenDropShelfPosition(DropShelfPosition::topCenter);
    const QList<QUrl> pngs = {fixture.image(QStringLiteral("a.png")), fixture.image(QStringLiteral("b.png"))};
    QList<DropShelfAction> actions = shelf.routing().tileList(pngs);
    // Put in front so that it becomes the first tile, which is the one measured below.
    actions.prepend(DropShelfAction::smartRepeat(QuickDropPresetRecord::make(QuickDropPresetKind::imagesToPDFA4, {})));
    shelf.routing().setActions(actions);
    shelf.placement().showDropTargets(false);
    auto* view = qobject_cast<ScreenDropShelfView*>(shelf.placement().panel()->contentView());
    ASSERT_TRUE(view);
    // Only one tile and its direction are awaited, not a fixed number, since the repeat tile adds
    // to the usual list.
    ASSERT_TRUE(waitUntil([&] { return !view->tiles().isEmpty() && view->tiles().first()->isHorizontal(); }));
    QCoreApplication::processEvents();
    const DropShelfTileView* repeat = view->tiles().first();
    const QList<QRectF> badges = repeat->badgeRects();
    // Asserted before first() is used, which needs a badge to exist; a second badge would leave
    // the checks below incomplete.
    ASSERT_EQ(badges.size(), 1);
    const QRectF icon = QRectF(repeat->iconBadge()->geometry());
    // Rectangles that merely touch do not intersect, so the badge may sit right against the icon.
    EXPECT_FALSE(badges.first().intersects(icon)) << "REPEAT runs under the icon";
    EXPECT_TRUE(QRectF(repeat->contentsRect()).contains(badges.first()));
    EXPECT_TRUE(saveReviewPicture(*shelf.placement().panel(), QStringLiteral("dropshelf"), QStringLiteral("repeat-tile.png")));
    shelf.placement().hide(false);
}

// The stash of one file shows all its rows of buttons inside the panel.
TEST(DropShelfRender, TheStashOfOneFileShowsEveryButtonWhole)
{
    DropShelfFixture fixture;
    ScreenDropShelfController shelf(fixture.services());
    // The number of files may change the stash's layout and the panel's height, so the buttons are
    // checked for one, two and three.
    for (const int files : {1, 2, 3}) {
        SCOPED_TRACE(files);
        QList<QUrl> urls;
        for (int i = 0; i < files; ++i)
            urls << fixture.image(QStringLiteral("s%1.png").arg(i));
        // Files go in before the stash is presented, so the stage has something to show when it
        // comes up.
        shelf.stash().stashFiles(urls);
        shelf.stash().presentStash();
        ScreenDropShelfPanel* panel = shelf.placement().panel();
        ASSERT_TRUE(panel);
        auto* view = qobject_cast<ScreenDropShelfView*>(panel->contentView());
        ASSERT_TRUE(view);
        DropShelfStashView* stash = nullptr;
        // The cast gives null while another stage is up, so the poll goes on until the stash view
        // is there with its buttons. The pointer is set from inside the lambda and is valid once
        // this passes.
        ASSERT_TRUE(waitUntil([&] {
            stash = qobject_cast<DropShelfStashView*>(view->stageView());
            return stash && !stash->batchButtons().isEmpty() && panel->height() > 0;
        }));
        QCoreApplication::processEvents();
        const QRect inside = panel->rect();
        for (const auto& [id, button] : stash->batchButtons()) {
            // Button positions are relative to their parents, so each is mapped to the panel
            // before comparing. In a panel 200 high, a button 30 high fits at y 170, where it
            // covers rows 170 to 199, but not at 171.
            const QRect at(button->mapTo(panel, QPoint()), button->size());
            EXPECT_TRUE(inside.contains(at)) << id.toStdString() << " at " << at.y() << "+" << at.height() << " in "
                                             << inside.height();
        }
        // The clear button is reached through its own accessor, so it gets a check of its own.
        const QRect clear(stash->clearButton()->mapTo(panel, QPoint()), stash->clearButton()->size());
        EXPECT_TRUE(inside.contains(clear));
        if (files == 1) {
            EXPECT_TRUE(saveReviewPicture(*panel, QStringLiteral("dropshelf"), QStringLiteral("stash-one-file.png")));
        }
        // Emptied before the next round, whose count would otherwise include the files of this
        // one.
        shelf.stash().clearStash(false);
        shelf.placement().hide(false);
    }
}

} // namespace DropShelfRenderTestFile
