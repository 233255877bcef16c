// Renders a page holding every control in light and dark at the three font
// sizes, writes the pictures for a person to look at
// (<build dir>/review/ui/controls-<scheme>-<size>.png) and probes their pixels.
#include "ControlsFixture.h"
#include "ui/controls/KeycapBadge.h"
#include "ui/controls/QueuedFileChip.h"
#include "ui/controls/QueuedFilesCard.h"
#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/controls/ToolIconBadge.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioControlsReviewTestFile {

namespace {

// These constants supply both the themes given to the controls and the colours expected in the
// probes, so the two cannot drift apart.
const ToolTheme pdf = ToolTheme::forKey(ToolThemeKey::pdfStudio);
const ToolTheme windows = ToolTheme::forKey(ToolThemeKey::windowManager);
const ToolTheme video = ToolTheme::forKey(ToolThemeKey::convertVideo);

// Every control on one page, with the ones the test probes kept by name.
struct Page {
    // Owns every control on the page through the layouts. The pointers below are only views into
    // it and are valid as long as the page lives.
    QWidget root;
    ToolIconBadge* badge = nullptr;
    StudioButton* primaryTool = nullptr;
    StudioButton* primaryDisabled = nullptr;
    StudioButton* secondary = nullptr;
    StudioButton* secondaryActive = nullptr;
    StudioButton* fullWidth = nullptr;
    StudioIconButton* iconDisabled = nullptr;
    StudioChipButton* chipSelected = nullptr;
    StudioChipButton* chipCompact = nullptr;
    KeycapBadge* keys = nullptr;
    StudioCard* card = nullptr;
    StudioToggleRow* toggleOn = nullptr;
    StudioActionTile* tileActive = nullptr;
    QueuedFilesCard* queued = nullptr;

    // Builds the page from top to bottom in one column. The fixture has to outlive the page, since
    // the controls are given its theme and the queued card its l10n as well.
    explicit Page(ControlsFixture& f)
    {
        // Paints the palette's window colour behind the controls. The probes blend translucent
        // fills over that same colour, so they rely on it being there.
        root.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&root);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(14);
        // Adds a new horizontal line to the column and hands it back for filling. The column takes
        // ownership of the line, and adding widgets to it makes them children of the root.
        const auto row = [column] {
            auto* line = new QHBoxLayout;
            line->setSpacing(10);
            column->addLayout(line);
            return line;
        };

        QHBoxLayout* badges = row();
        badge = new ToolIconBadge(QStringLiteral("doc.fill"), pdf, 34, false, f.theme);
        badges->addWidget(badge);
        badges->addWidget(new ToolIconBadge(QStringLiteral("pin.fill"), windows, 34, false, f.theme));
        badges->addWidget(new ToolIconBadge(QStringLiteral("play.fill"), ToolTheme::accent(), 28, false, f.theme));
        badges->addWidget(new ToolIconBadge(QStringLiteral("bolt.fill"), video, 44, true, f.theme));
        // The stretch takes the spare width, so the controls before it stay at the left at their
        // own size. The other lines end the same way.
        badges->addStretch(1);

        QHBoxLayout* primaries = row();
        primaries->addWidget(new StudioButton(QStringLiteral("Start"), StudioPrimaryButtonStyle{}, f.theme));
        primaryTool = new StudioButton(QStringLiteral("Compress PDF"), StudioPrimaryButtonStyle{pdf, false}, f.theme);
        primaries->addWidget(primaryTool);
        // Same style as the enabled tool button, so a probe of the two differs only by the fading
        // of the disabled state.
        primaryDisabled = new StudioButton(QStringLiteral("Disabled"), StudioPrimaryButtonStyle{pdf, false}, f.theme);
        primaryDisabled->setEnabled(false);
        primaries->addWidget(primaryDisabled);
        primaries->addStretch(1);

        QHBoxLayout* secondaries = row();
        secondary = new StudioButton(QStringLiteral("Choose…"), StudioSecondaryButtonStyle{}, f.theme);
        secondaries->addWidget(secondary);
        // Given the placeholder, so its tint is the theme's accent. The orange button after it has
        // a colour of its own, for comparison by eye.
        secondaryActive = new StudioButton(QStringLiteral("Active"),
                                           StudioSecondaryButtonStyle{true, accentPlaceholderColor(), false}, f.theme);
        secondaries->addWidget(secondaryActive);
        secondaries->addWidget(
            new StudioButton(QStringLiteral("Orange"), StudioSecondaryButtonStyle{true, QColor(255, 149, 0), false},
                             f.theme));
        auto* secondaryOff = new StudioButton(QStringLiteral("Off"), StudioSecondaryButtonStyle{}, f.theme);
        secondaryOff->setEnabled(false);
        secondaries->addWidget(secondaryOff);
        secondaries->addStretch(1);

        QHBoxLayout* sizes = row();
        const std::pair<StudioControlSize, const char*> controlSizes[] = {{StudioControlSize::mini, "Mini"},
                                                                         {StudioControlSize::small, "Small"},
                                                                         {StudioControlSize::regular, "Regular"},
                                                                         {StudioControlSize::large, "Large"}};
        for (const auto& [size, name] : controlSizes) {
            auto* button = new StudioButton(QString::fromLatin1(name), StudioSecondaryButtonStyle{}, f.theme);
            // The control size is set after construction and not through the style, so the four
            // buttons share one style and differ in metrics only.
            button->setControlSize(size);
            // Centred in the line, so each button keeps its own height and the four sizes can be
            // compared.
            sizes->addWidget(button, 0, Qt::AlignVCenter);
        }
        sizes->addStretch(1);

        fullWidth = new StudioButton(QStringLiteral("Export all pages as one document"),
                                     StudioPrimaryButtonStyle{ToolTheme::accent(), true}, f.theme);
        // Added to the column itself and not to a line with a stretch, so it can take the whole
        // width between the margins.
        column->addWidget(fullWidth);

        QHBoxLayout* icons = row();
        icons->addWidget(new StudioIconButton(QStringLiteral("magnifyingglass"), 28, false, accentPlaceholderColor(),
                                              QStringLiteral("Search"), f.theme));
        icons->addWidget(new StudioIconButton(QStringLiteral("pin.fill"), 28, true, accentPlaceholderColor(),
                                              std::nullopt, f.theme));
        icons->addWidget(new StudioIconButton(QStringLiteral("trash.fill"), 40, false, accentPlaceholderColor(),
                                              std::nullopt, f.theme));
        iconDisabled = new StudioIconButton(QStringLiteral("gearshape.fill"), 28, false, accentPlaceholderColor(),
                                            std::nullopt, f.theme);
        iconDisabled->setEnabled(false);
        icons->addWidget(iconDisabled);
        icons->addSpacing(20);
        keys = new KeycapBadge({QStringLiteral("Super"), QStringLiteral("Shift"), QStringLiteral("V")}, f.theme);
        icons->addWidget(keys, 0, Qt::AlignVCenter);
        icons->addStretch(1);

        auto* chips = new QWidget;
        // Passing the widget as parent installs the flow as its layout. The widget itself has no
        // parent until the column takes it in below.
        auto* flow = new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, chips);
        // Creates a chip, adds it to the flow and returns it. The flow's parent widget takes
        // ownership, so callers that do not probe the chip can ignore the result.
        const auto chip = [&](const char* title, std::optional<QString> subtitle, bool selected,
                              const ToolTheme& theme, bool compact) {
            auto* button = new StudioChipButton(QString::fromUtf8(title), std::move(subtitle), selected, theme, compact,
                                                f.theme);
            flow->addWidget(button);
            return button;
        };
        chip("All", std::nullopt, true, ToolTheme::accent(), false);
        chipSelected = chip("PDF", QStringLiteral("Portable"), true, pdf, false);
        chip("Images", QStringLiteral("PNG, JPEG"), false, pdf, false);
        chipCompact = chip("Compact", std::nullopt, false, pdf, true);
        chip("Selected compact", std::nullopt, true, video, true);
        chip("A rather long chip title", std::nullopt, false, pdf, false);
        column->addWidget(chips);

        card = new StudioCard(QStringLiteral("Behaviour"), QStringLiteral("gearshape.fill"), pdf.primary, 14, f.theme);
        // Kept by name because its switch starts on. The two rows after it cover a subtitle and an
        // accessory and are there for the picture.
        toggleOn = new StudioToggleRow(QStringLiteral("Open the editor after a capture"), std::nullopt, true,
                                       accentPlaceholderColor(), nullptr, f.theme);
        card->contentLayout()->addWidget(toggleOn);
        card->contentLayout()->addWidget(new StudioToggleRow(
            QStringLiteral("Play a sound"), QStringLiteral("A short click when the picture is taken, in the system volume"),
            false, accentPlaceholderColor(), nullptr, f.theme));
        card->contentLayout()->addWidget(new StudioToggleRow(
            QStringLiteral("Shortcut"), std::nullopt, true, accentPlaceholderColor(),
            new KeycapBadge({QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("4")}, f.theme), f.theme));
        column->addWidget(card);

        tileActive = new StudioActionTile(QStringLiteral("Compress"), QStringLiteral("Make the file smaller"),
                                          QStringLiteral("arrow.down.circle.fill"), pdf, true, std::nullopt, f.theme);
        column->addWidget(tileActive);
        // A fixed height of 44 next to the natural height of the tile above, so that the picture
        // shows both.
        column->addWidget(new StudioActionTile(QStringLiteral("Protect with a password"), std::nullopt,
                                               QStringLiteral("lock.shield.fill"), windows, false, 44.0, f.theme));

        queued = new QueuedFilesCard({QUrl::fromLocalFile(QStringLiteral("/tmp/report.pdf")),
                                      QUrl::fromLocalFile(QStringLiteral("/tmp/scan 2024-03-01.pdf")),
                                      QUrl::fromLocalFile(QStringLiteral("/tmp/invoice.pdf"))},
                                     QStringLiteral("3 files queued"), QStringLiteral("doc.fill"), pdf, f.theme, f.l10n);
        column->addWidget(queued);
        // Takes any height left over, so the controls are not stretched when the root is taller
        // than they need.
        column->addStretch(1);
    }

    // Sizes the root in two passes and returns what it paints as an opaque image. It can be called
    // again on the same page, and the second test does so after each change.
    QImage render()
    {
        // heightForWidth is negative when a widget's height does not depend on its width, and then
        // the size hint is used instead.
        root.resize(560, root.heightForWidth(560) > 0 ? root.heightForWidth(560) : root.sizeHint().height());
        root.show();
        QApplication::processEvents();
        root.layout()->activate();
        // Once shown, the page may need more height than first asked for. Taking the larger value
        // keeps the lowest controls from being squeezed, and the events after it let the new size
        // settle before the grab.
        root.resize(560, std::max(root.height(), root.layout()->totalHeightForWidth(560)));
        QApplication::processEvents();
        return root.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The pixel of the image at a point of a control.
    static QColor at(const QImage& image, const QWidget* control, QPoint point, const QWidget& root)
    {
        // mapTo gives logical coordinates and pixelColor takes image pixels. The two agree only at
        // a device pixel ratio of 1, which the probes depend on.
        return image.pixelColor(control->mapTo(&root, point));
    }
};

// Gives a folder beside the one that holds the program: with the program in /b/bin, the result is
// /b/review/ui. An application object must exist, since the path is taken from it.
QString reviewFolder()
{
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/ui")).absolutePath();
    // Creates missing parents too, and an existing folder is no error. The result is not looked
    // at: a folder that cannot be made shows up as a failed save in the test.
    QDir().mkpath(folder);
    return folder;
}

} // namespace

// Builds a fresh page for each scheme and font size, saves its picture, then compares single
// pixels with colours worked out by blending. The probe points lie near a control's left edge,
// where no label or symbol should cover the fill.
TEST(StudioControlsReview, EveryControlInLightAndDarkAtEachFontSize)
{
    ControlsFixture f;
    // The expected blues below are written out as numbers, so the accent must not be left to the
    // fixture's default.
    f.theme.setAccentColor(AppAccentColor::blue);
    QMap<AppFontSize, int> buttonHeights;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const AppFontSize size : allAppFontSizes()) {
            // Scheme and size are set before the page is built, so this test covers controls that
            // start in a state. The next test covers controls that have to follow a change.
            f.setScheme(scheme);
            f.theme.setFontSize(size);
            Page page(f);
            const QImage image = page.render();
            const QString name = QStringLiteral("controls-%1-%2.png").arg(toString(scheme), toString(size));
            // Saved before the probes, so the picture is there to look at even when a probe fails.
            // A failed save ends the whole test.
            ASSERT_TRUE(image.save(reviewFolder() + QLatin1Char('/') + name)) << name.toStdString();
            SCOPED_TRACE(name.toStdString());

            const bool dark = scheme == ColorScheme::dark;
            // Read from the page's palette and not written as a number, since most expected
            // colours below are blends over it.
            const QColor bg = page.root.palette().color(QPalette::Window);
            const auto at = [&](const QWidget* control, QPoint point) { return Page::at(image, control, point, page.root); };
            // Half the height keeps the point clear of the rounded corners, so only the distance
            // from the left edge has to be chosen.
            const auto middleLeft = [](const QWidget* w, int x) { return QPoint(x, w->height() / 2); };

            // Badge: the tool's fill, corners cut round.
            EXPECT_EQ(page.badge->size(), QSize(34, 34));
            EXPECT_TRUE(near(at(page.badge, {0, 0}), bg, 3)) << rgb(at(page.badge, {0, 0}));
            EXPECT_TRUE(near(at(page.badge, {4, 17}), pdf.badgeFill, 14)) << rgb(at(page.badge, {4, 17}));

            // Primary: the tool's colour; disabled, the same at 0.45.
            EXPECT_TRUE(near(at(page.primaryTool, middleLeft(page.primaryTool, 5)), pdf.primary, 3));
            // 0.45 of 255 is 114.75, so the alpha is 115. The faded button is expected to equal
            // its plain colour laid over the page at that alpha.
            const QColor faded = over(QColor(pdf.primary.red(), pdf.primary.green(), pdf.primary.blue(), 115), bg);
            EXPECT_TRUE(near(at(page.primaryDisabled, middleLeft(page.primaryDisabled, 5)), faded, 4))
                << rgb(at(page.primaryDisabled, middleLeft(page.primaryDisabled, 5))) << " vs " << rgb(faded);

            // Secondary: the surface with a 0.75 border inside its edge.
            const QColor surface = dark ? over(QColor::fromRgbF(1, 1, 1, 0.1f), bg) : QColor(Qt::white);
            EXPECT_TRUE(near(at(page.secondary, middleLeft(page.secondary, 5)), surface, 4))
                << rgb(at(page.secondary, middleLeft(page.secondary, 5))) << " vs " << rgb(surface);
            // The line is 0.75 wide and covers three quarters of the edge pixel, so its alpha
            // shrinks by that much: 0.14 becomes 0.105 in dark and 0.15 becomes 0.1125 in light.
            const QColor stroke = dark ? QColor::fromRgbF(1, 1, 1, 0.14f * 0.75f) : QColor::fromRgbF(0, 0, 0, 0.15f * 0.75f);
            // Column 0 is the edge itself, while the probe at 5 is past the border. The line lies
            // on the button's own fill, so it is blended over the surface and not over the page.
            EXPECT_TRUE(near(at(page.secondary, middleLeft(page.secondary, 0)), over(stroke, surface), 8))
                << rgb(at(page.secondary, middleLeft(page.secondary, 0))) << " vs " << rgb(over(stroke, surface));
            const QColor blue = dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
            // The alphas are 0.22 and 0.12 of 255, rounded to 56 and 31. The tint is blended over
            // the page directly, because the active fill replaces the button's surface.
            const QColor tint = over(QColor(blue.red(), blue.green(), blue.blue(), dark ? 56 : 31), bg);
            EXPECT_TRUE(near(at(page.secondaryActive, middleLeft(page.secondaryActive, 5)), tint, 4))
                << rgb(at(page.secondaryActive, middleLeft(page.secondaryActive, 5))) << " vs " << rgb(tint);

            // The full-width button spans the page between its margins.
            EXPECT_EQ(page.fullWidth->width(), 560 - 40);
            EXPECT_TRUE(near(at(page.fullWidth, middleLeft(page.fullWidth, 5)), blue, 3));

            // A disabled icon button: its surface at 0.4.
            const QColor iconSurface = dark ? QColor::fromRgbF(1, 1, 1, 0.1f * 0.4f) : QColor::fromRgbF(1, 1, 1, 0.4f);
            EXPECT_EQ(page.iconDisabled->size(), QSize(28, 28));
            // Four points in and halfway down the 28-point button, clear of the corners and of the
            // symbol in the middle. In dark the surface's 0.1 fades to 0.04.
            EXPECT_TRUE(near(at(page.iconDisabled, {4, 14}), over(iconSurface, bg), 4))
                << rgb(at(page.iconDisabled, {4, 14})) << " vs " << rgb(over(iconSurface, bg));

            // Selected tool chip: pale tint in light, primary at 0.2 in dark.
            const QColor chip = dark ? over(QColor(pdf.primary.red(), pdf.primary.green(), pdf.primary.blue(), 51), bg)
                                     : pdf.pastelLight;
            // The dark expectation uses alpha 51, which is 0.2 of 255. In light the tint is
            // opaque, so nothing is blended.
            EXPECT_TRUE(near(at(page.chipSelected, middleLeft(page.chipSelected, 5)), chip, 4))
                << rgb(at(page.chipSelected, middleLeft(page.chipSelected, 5))) << " vs " << rgb(chip);

            // Key caps on the raised surface.
            const QColor cap = dark ? over(QColor::fromRgbF(1, 1, 1, 0.09f), bg) : QColor(Qt::white);
            // Only 2 points in, which falls inside the first cap but before its text.
            EXPECT_TRUE(near(at(page.keys, middleLeft(page.keys, 2)), cap, 4)) << rgb(at(page.keys, middleLeft(page.keys, 2)));

            // Card body and its one-point border.
            const QRect body = page.card->bodyRect();
            const QColor cardFill = over(StudioCard::bodyFill(scheme), bg);
            // Six points in is past the one-point border and still short of the contents, which
            // leaves bare card fill.
            const QPoint inside(body.left() + 6, body.center().y());
            EXPECT_TRUE(near(at(page.card, inside), cardFill, 3)) << rgb(at(page.card, inside)) << " vs " << rgb(cardFill);
            const QPoint edge(body.left(), body.center().y());
            // The border is blended over the fill, which is itself already blended over the page.
            // Leaving out a layer would give a wrong colour wherever a fill is translucent.
            EXPECT_TRUE(near(at(page.card, edge), over(StudioCard::bodyBorder(scheme), cardFill), 4))
                << rgb(at(page.card, edge)) << " vs " << rgb(over(StudioCard::bodyBorder(scheme), cardFill));
            // The header sits above the body.
            EXPECT_GT(body.top(), 10);

            // The switch that is on: the user's accent left of its knob.
            const StudioSwitch* toggle = page.toggleOn->toggle();
            EXPECT_TRUE(near(at(toggle, {7, StudioSwitch::trackHeight / 2}), blue, 4))
                << rgb(at(toggle, {7, StudioSwitch::trackHeight / 2}));

            // The active tile: the surface tinted with the accent at 0.22 / 0.12.
            const QColor tileSurface = dark ? over(QColor::fromRgbF(1, 1, 1, 0.09f), bg) : QColor(Qt::white);
            // Two layers, unlike the active secondary button: the tile keeps its surface, and the
            // accent is laid on top of it.
            const QColor tileTint = over(QColor(blue.red(), blue.green(), blue.blue(), dark ? 56 : 31), tileSurface);
            EXPECT_TRUE(near(at(page.tileActive, middleLeft(page.tileActive, 5)), tileTint, 4))
                << rgb(at(page.tileActive, middleLeft(page.tileActive, 5))) << " vs " << rgb(tileTint);

            // A queued chip: the text colour at 0.06 over the card.
            auto* chipWidget = static_cast<QueuedFileChip*>(page.queued->chips().first());
            // Three layers from the bottom up: the page, the card's body and the capsule.
            const QColor capsule = over(chipWidget->capsuleFill(), over(StudioCard::bodyFill(scheme), bg));
            // The capsule's ends are half circles with a radius of half its height, so the top
            // edge turns straight at that x. With a height of 30 the point is 15, 2: inside the
            // shape and above the text.
            const QPoint capsulePoint(chipWidget->height() / 2, 2);
            EXPECT_TRUE(near(at(chipWidget, capsulePoint), capsule, 3))
                << rgb(at(chipWidget, capsulePoint)) << " vs " << rgb(capsule);

            EXPECT_LT(page.chipCompact->height(), page.chipSelected->height());
            // Heights are recorded in the light pass only, one for each font size, and compared
            // after both loops. A size that was never recorded would read as 0 from the map and
            // fail the comparison.
            if (scheme == ColorScheme::light)
                buttonHeights[size] = page.primaryTool->height();
        }
    }
    EXPECT_LT(buttonHeights[AppFontSize::small], buttonHeights[AppFontSize::medium]);
    EXPECT_LT(buttonHeights[AppFontSize::medium], buttonHeights[AppFontSize::large]);
}

// Keeps one page alive and renders it again after each change, which shows that existing controls
// repaint and that nothing has to be rebuilt.
TEST(StudioControlsReview, AShownPageRepaintsForTheSchemeTheFontSizeAndHover)
{
    ControlsFixture f;
    f.setScheme(ColorScheme::light);
    Page page(f);
    // Not const, because later renders are assigned to it. The pixel lambda below holds it by
    // reference and so reads the latest picture.
    QImage image = page.render();
    const QRect body = page.card->bodyRect();
    const QPoint inside(body.left() + 6, body.center().y());
    const auto pixel = [&](const QWidget* control, QPoint point) { return Page::at(image, control, point, page.root); };
    // An exact comparison works here because the light surfaces are opaque white and nothing is
    // blended.
    EXPECT_EQ(pixel(page.card, inside), QColor(Qt::white));
    const QPoint secondaryFill(5, page.secondary->height() / 2);
    EXPECT_EQ(pixel(page.secondary, secondaryFill), QColor(Qt::white));

    // Hovered, the secondary button turns grey 0.96.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(page.secondary, &enter);
    image = page.render();
    // 0.96 of 255 is 244.8, so the painted grey is 245. The tolerance of 1 covers rounding in
    // painting.
    EXPECT_TRUE(near(pixel(page.secondary, secondaryFill), QColor(245, 245, 245), 1))
        << rgb(pixel(page.secondary, secondaryFill));
    QEvent leave(QEvent::Leave);
    // Ends the hover, so the switch to dark starts from a button at rest.
    QCoreApplication::sendEvent(page.secondary, &leave);

    // The same widgets follow a switch to dark and to the large font size.
    const int mediumHeight = page.primaryTool->height();
    f.setScheme(ColorScheme::dark);
    f.theme.setFontSize(AppFontSize::large);
    // One render covers both changes. It measures the page again, so the root can grow for the
    // larger text.
    image = page.render();
    // Measured again, because the larger font moves and resizes the card. The old point could fall
    // on something else.
    const QRect darkBody = page.card->bodyRect();
    const QPoint darkInside(darkBody.left() + 6, darkBody.center().y());
    // Read after the switch, when the palette is the dark one. The card's dark fill is then
    // blended over the right background.
    const QColor bg = page.root.palette().color(QPalette::Window);
    EXPECT_TRUE(near(pixel(page.card, darkInside), over(StudioCard::bodyFill(ColorScheme::dark), bg), 3))
        << rgb(pixel(page.card, darkInside));
    EXPECT_GT(page.primaryTool->height(), mediumHeight);
    EXPECT_DOUBLE_EQ(page.primaryTool->fontSize(), 16);
}

} // namespace StudioControlsReviewTestFile
