// Renders the quick-action stages light and dark (<build dir>/review/dropshelf/):
// option cards plain, recommended and hovered, the running and failed stages,
// and the compact and full completed cards with their metadata chips; probes
// the recommended border and the failure symbol.
#include "tools/dropshelf/DropShelfFixture.h"

#include "framework/jobs/Job.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "support/TempHome.h"
#include "tools/dropshelf/views/DropShelfCompletedView.h"
#include "tools/dropshelf/views/DropShelfFailedView.h"
#include "tools/dropshelf/views/DropShelfQuickOptionsView.h"
#include "tools/dropshelf/views/DropShelfRunningView.h"
#include "tools/dropshelf/views/QuickDropOptionCard.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "tools/dropshelf/views/ScreenDropShelfView.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace QuickDropStagesRenderTestFile {

namespace {

// Distance around the colour circle in degrees: a hue of 350 against 0 gives 350 first, then 10
// the short way round. Qt reports a hue of -1 for greys, which would come out as distance 0 here,
// so callers must drop colourless pixels first.
double hueDistance(const QColor& a, double degrees)
{
    const double d = std::abs(a.hsvHueF() * 360 - degrees);
    return std::min(d, 360 - d);
}

// The compact flag goes in as clipboardFilesCopied, and the completed view picks its compact form
// from that. The five removed categories are there to fill the metadata chips.
QuickDropResult resultWithChips(bool compact, const QUrl& file)
{
    QuickDropResult result;
    result.title = QStringLiteral("Stripped metadata from 1 image");
    result.summary = file.fileName();
    result.symbol = QStringLiteral("shield.lefthalf.filled");
    result.theme = ToolTheme::forKey(ToolThemeKey::optimizeImages);
    Artifact artifact;
    artifact.url = file;
    result.artifacts = {artifact};
    result.clipboardFilesCopied = compact;
    result.openInStudioTitleKey = QStringLiteral("Open in Studio");
    result.removedCategories = {MetadataCategory::exif, MetadataCategory::gps, MetadataCategory::xmp,
                                MetadataCategory::deviceAndSoftware, MetadataCategory::creationDate};
    return result;
}

} // namespace

TEST(QuickDropStagesRender, CardsRunningFailedAndCompletedInBothSchemes)
{
    DropShelfFixture fixture;
    fixture.autoReveal = false;
    ScreenDropShelfController shelf(fixture.services());
    ThemeManager& theme = ThemeManager::shared();
    // The theme manager is shared by the whole process, so its appearance is kept here and put
    // back after the loop.
    const AppAppearance before = theme.appearance();
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/dropshelf")).absolutePath();
    // QImage::save does not create folders, so without this the pictures could not be written.
    QDir().mkpath(folder);
    const QUrl png = fixture.image(QStringLiteral("photo.png"));
    const ToolManifest convert = fixture.registry.module(QStringLiteral("images.convert"))->manifest();
    const ToolManifest removeBackground = fixture.registry.module(QStringLiteral("images.remove-background"))->manifest();
    // The running stage holds a pointer to this job, so it is created outside the loop and serves
    // both schemes.
    Job job(QUuid::createUuid(), QStringLiteral("Convert Images → PNG"), QStringLiteral("images.convert"),
            QDateTime::currentDateTimeUtc());
    job.setProgress(0.125);

    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        const bool dark = appearance == AppAppearance::dark;
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(scheme.toStdString());
        theme.setAppearance(appearance);
        // Draws the panel as it stands, saves it as name-scheme.png and returns the image for the
        // pixel checks. The panel is asked for on each call, and its palette is set first so that
        // the picture uses the scheme under test.
        const auto grab = [&](const QString& name) {
            ScreenDropShelfPanel* panel = shelf.placement().panel();
            panel->setPalette(theme.themePalette());
            // The panel slides and grows to the stage's frame before it is drawn.
            EXPECT_TRUE(waitUntil([&] {
                const auto running = [](const QAbstractAnimation* a) { return a->state() == QAbstractAnimation::Running; };
                const QList<QAbstractAnimation*> moves = panel->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly);
                // With no animation at all none_of is true, so a panel that does not move passes
                // at once.
                return std::none_of(moves.begin(), moves.end(), running);
            }));
            const QImage image = panel->grab().toImage();
            EXPECT_TRUE(image.save(QStringLiteral("%1/%2-%3.png").arg(folder, name, scheme)));
            return image;
        };
        // Must be called again after each stage change, since the view belongs to the stage being
        // shown. The casts that follow give null when another stage is up, and the asserts catch
        // that.
        const auto stageView = [&] {
            return qobject_cast<ScreenDropShelfView*>(shelf.placement().panel()->contentView())->stageView();
        };

        // Four cards in a row, the first recommended: its border is the theme's primary at 0.42.
        shelf.quickOptions().presentToolQuickOptions(removeBackground, {png});
        auto* options = qobject_cast<DropShelfQuickOptionsView*>(stageView());
        ASSERT_TRUE(options);
        const QImage row = grab(QStringLiteral("options-row"));
        QuickDropOptionCard* recommended = options->cards().first();
        ASSERT_TRUE(recommended->option().isRecommended);
        const QRect card = recommended->cardRect().toRect();
        // The middle of the left edge stays clear of the card's corners. Widget coordinates are
        // used directly as image coordinates, which holds at a device pixel ratio of 1.
        const QPoint edge = recommended->mapTo(shelf.placement().panel(), QPoint(card.left(), card.center().y()));
        const QColor border = row.pixelColor(edge);
        // One pixel further in lies the card's fill, the colour the translucent border is blended
        // over.
        const QColor inside = row.pixelColor(edge + QPoint(1, 0));
        const QColor primary = ToolTheme::forKey(removeBackground.themeKey).primary;
        // Plain alpha blending, channel by channel: with a primary of 100 over a fill of 200, the
        // border should be 0.42 * 100 + 0.58 * 200 = 158. The tolerance of 8 absorbs rounding and
        // antialiasing.
        EXPECT_NEAR(border.red(), 0.42 * primary.red() + 0.58 * inside.red(), 8) << border.name().toStdString();
        EXPECT_NEAR(border.green(), 0.42 * primary.green() + 0.58 * inside.green(), 8);
        EXPECT_NEAR(border.blue(), 0.42 * primary.blue() + 0.58 * inside.blue(), 8);

        // Five cards in the grid, one hovered.
        shelf.quickOptions().presentToolQuickOptions(convert, {png});
        options = qobject_cast<DropShelfQuickOptionsView*>(stageView());
        // The options view has a grid only in its grid layout, so this also checks that Convert's
        // cards did not end up in a row.
        ASSERT_TRUE(options && options->grid());
        options->cards().at(2)->setHovered(true);
        // Hovering fades in; the picture has to wait for its end, or it would show some state in
        // between.
        ASSERT_TRUE(waitUntil([&] { return options->cards().at(2)->hoverProgress() == 1; }));
        const QImage grid = grab(QStringLiteral("options-grid-hovered"));
        // Convert's graphite would vanish on the dark card: its symbol reads, in the pastel there.
        {
            QuickDropOptionCard* first = options->cards().first();
            // Start of a 16 by 16 pixel patch over the card's symbol, inset from the card's top
            // left corner.
            const QPoint corner = first->mapTo(shelf.placement().panel(), first->cardRect().topLeft().toPoint() + QPoint(10, 9));
            // Both start at the opposite extreme, so the first pixel read replaces them. Only one
            // is judged per scheme: a light symbol must stand out on the dark card, a dark one on
            // the light card.
            int lightest = 0;
            int darkest = 255;
            for (int y = corner.y(); y < corner.y() + 16; ++y)
                for (int x = corner.x(); x < corner.x() + 16; ++x) {
                    lightest = std::max(lightest, grid.pixelColor(x, y).lightness());
                    darkest = std::min(darkest, grid.pixelColor(x, y).lightness());
                }
            const QColor expected = dark ? ToolTheme::forKey(convert.themeKey).pastelDark
                                         : ToolTheme::forKey(convert.themeKey).primary;
            // The tint is compared exactly, while the pixels are only held to a lightness limit,
            // because antialiasing blends the symbol with the card.
            EXPECT_EQ(first->tint(), expected);
            if (dark)
                EXPECT_GT(lightest, 150) << "the symbol shows on the dark card";
            else
                EXPECT_LT(darkest, 100) << "the symbol shows on the light card";
        }

        QuickDropRunningState running;
        running.title = QStringLiteral("Convert Images");
        running.subtitle = QStringLiteral("PNG");
        running.symbol = QStringLiteral("photo.fill");
        running.theme = ToolTheme::forKey(convert.themeKey);
        running.job = &job;
        shelf.placement().show(ShelfStage::running(running), false);
        auto* runningView = qobject_cast<DropShelfRunningView*>(stageView());
        ASSERT_TRUE(runningView);
        // The job stands at 0.125, or 12.5 percent, which is shown rounded up and not cut to 12.
        EXPECT_EQ(runningView->shownPercent(), QStringLiteral("13%"));
        grab(QStringLiteral("running"));

        QuickDropFailure failure;
        failure.title = QStringLiteral("Quick Action Failed");
        failure.message = QStringLiteral("No readable text found on selected pages.");
        failure.theme = ToolTheme::forKey(ToolThemeKey::screenshot);
        // Dereferenced without a check, so a quick session must exist by now; the options
        // presented above are what leaves one behind.
        failure.retrySession = *shelf.jobs().lastQuickSession();
        shelf.placement().show(ShelfStage::failed(failure), false);
        auto* failedView = qobject_cast<DropShelfFailedView*>(stageView());
        ASSERT_TRUE(failedView);
        const QImage failed = grab(QStringLiteral("failed"));
        // The symbol's rectangle is in the failed view's coordinates and has to be moved into the
        // panel's, because the picture is of the panel.
        const QRect symbol(failedView->mapTo(shelf.placement().panel(), failedView->symbolRect().topLeft()),
                           failedView->symbolRect().size());
        int inked = 0;
        // bottom() and right() of a QRect are the last pixels inside it, hence the inclusive
        // bounds.
        for (int y = symbol.top(); y <= symbol.bottom(); ++y)
            for (int x = symbol.left(); x <= symbol.right(); ++x) {
                const QColor c = failed.pixelColor(x, y);
                // Skips the background and pale antialiased edges, whose hue says little. It also
                // removes greys, which hueDistance would count as a perfect red.
                if (c.hsvSaturationF() < 0.5 || c.valueF() < 0.5)
                    continue;
                ++inked;
                // Hue 0 is red: the symbol is held to the failure colour, not to the tool theme
                // set on the failure.
                EXPECT_LE(hueDistance(c, 0), 15) << x << "," << y << " " << c.name().toStdString();
            }
        // Without a minimum the loop would pass on a symbol that was never drawn, since no pixel
        // would reach the hue check.
        EXPECT_GT(inked, 40);

        // Same result twice, differing only in the copied flag: first the compact card, then the
        // full one.
        shelf.placement().show(ShelfStage::completed(resultWithChips(true, png)), false);
        ASSERT_TRUE(qobject_cast<DropShelfCompletedView*>(stageView())->isCompact());
        grab(QStringLiteral("completed-compact-chips"));
        shelf.placement().show(ShelfStage::completed(resultWithChips(false, png)), false);
        ASSERT_FALSE(qobject_cast<DropShelfCompletedView*>(stageView())->isCompact());
        grab(QStringLiteral("completed-full-chips"));
        // The dark round starts from a hidden shelf, just as the light one did.
        shelf.placement().hide(false);
    }
    theme.setAppearance(before);
}

// Every tool's option cards carry their whole title ("Extract Audio (M4A)", not "Extract Audio (M4…").
TEST(QuickDropStagesRender, EveryOptionTitleIsWholeInBothLanguages)
{
    DropShelfFixture fixture;
    ScreenDropShelfController shelf(fixture.services());
    LocalizationCenter& l10n = LocalizationCenter::shared();
    const QUrl png = fixture.image(QStringLiteral("photo.png"));
    // A few bytes under a video name are enough, as the options are only presented and no
    // conversion is started.
    const QUrl movie = fixture.file(QStringLiteral("clip.mp4"), "movie");
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/dropshelf")).absolutePath();
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::vietnamese}) {
        // Set before the options are presented, so the cards are built and measured with the
        // titles of this language.
        l10n.setLanguage(language);
        // Each tool comes with a file of the kind it accepts. The manifest and file together
        // decide which cards are offered.
        for (const auto& [tool, files] : QList<std::pair<QString, QList<QUrl>>>{
                 {QStringLiteral("video.convert-video"), {movie}},
                 {QStringLiteral("images.convert"), {png}},
                 {QStringLiteral("images.optimize"), {png}},
                 {QStringLiteral("images.remove-background"), {png}}}) {
            SCOPED_TRACE(tool.toStdString());
            const ToolManifest manifest = fixture.registry.module(tool)->manifest();
            shelf.quickOptions().presentToolQuickOptions(manifest, files);
            auto* view = qobject_cast<ScreenDropShelfView*>(shelf.placement().panel()->contentView());
            auto* options = qobject_cast<DropShelfQuickOptionsView*>(view->stageView());
            ASSERT_TRUE(options);
            // Whether a title fits depends on the card's width, which is 0 until the layout has
            // run; checking earlier would judge cards without a size.
            ASSERT_TRUE(waitUntil([&] { return !options->cards().isEmpty() && options->cards().first()->width() > 0; }));
            // Lets layout events still in the queue finish, so that all the cards have their final
            // width and not just the first.
            QCoreApplication::processEvents();
            // Reports the title and the card's width on failure, which tells at once which
            // translation is too long and for how much room.
            for (const QuickDropOptionCard* card : options->cards())
                EXPECT_TRUE(card->titleIsWhole()) << localized(card->option().title).toStdString() << " in "
                                                  << card->cardRect().width();
            // One picture per language is kept for the video tool alone; the other tools are
            // checked without one.
            if (tool == QStringLiteral("video.convert-video"))
                shelf.placement().panel()->grab().save(QStringLiteral("%1/options-video-%2.png")
                                               .arg(folder, language == AppLanguage::english ? QStringLiteral("en")
                                                                                             : QStringLiteral("vi")));
        }
    }
    // The language is shared by the process too, so the tests that follow get English again.
    l10n.setLanguage(AppLanguage::english);
}

} // namespace QuickDropStagesRenderTestFile
