// Studio buttons with a leading symbol: a sheet of buttons in both schemes and
// every control size is compared with the reference pictures kept beside this
// test (BRIMORA_UPDATE_REFERENCES=1 rewrites them; look at them before keeping
// them), and the symbol's place, tint and dimming are probed on their own.
#include "ControlsFixture.h"
#include "support/ReviewPictures.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/StatusColors.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QIcon>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>


namespace {

// Both the style and its tint come from this one theme in the sheet's first two columns; the other
// buttons use default styles or a colour of their own.
const ToolTheme pdf = ToolTheme::forKey(ToolThemeKey::pdfStudio);

// The bundled drawings, whatever icon theme the machine has.
struct BundledSymbols {
    // Member initialisers run before the constructor's body, so these hold the names in force
    // before the body replaces them.
    QString theme = QIcon::themeName();
    QString fallback = QIcon::fallbackThemeName();
    BundledSymbols()
    {
        // Both names are replaced, because Qt tries the fallback theme when the current one lacks
        // an icon.
        QIcon::setThemeName(QStringLiteral("brimora-no-theme"));
        QIcon::setFallbackThemeName(QStringLiteral("brimora-no-theme"));
    }
    // Runs at the end of the test's scope, even when a failed ASSERT returns early, so later tests
    // find the icon themes they started with.
    ~BundledSymbols()
    {
        QIcon::setThemeName(theme);
        QIcon::setFallbackThemeName(fallback);
    }
};

// Shows the widget, lets events settle its polish and layout, then shrinks it to its size hint and
// lets the new layout arrive before grabbing. The filled background puts the window colour behind
// the buttons, and the RGB32 format leaves every pixel opaque, so colours can be compared channel
// by channel.
QImage grabOnWindow(QWidget& root)
{
    root.setAutoFillBackground(true);
    root.show();
    QApplication::processEvents();
    root.adjustSize();
    QApplication::processEvents();
    return root.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One row per control size: plain, with a symbol, disabled, secondary, active, disabled secondary.
QImage renderSheet(ControlsFixture& f)
{
    QWidget root;
    auto* grid = new QGridLayout(&root);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const StudioControlSize sizes[] = {StudioControlSize::mini, StudioControlSize::small, StudioControlSize::regular,
                                       StudioControlSize::large};
    for (int row = 0; row < 4; ++row) {
        int column = 0;
        // Each call takes the next column, so the order of the calls below is the order in the
        // sheet and must match the reference pictures. An empty name means no symbol. Adding the
        // button to the grid makes it a child of root, which deletes it.
        const auto add = [&](StudioButton* button, const char* symbol, bool enabled) {
            button->setSymbol(QString::fromLatin1(symbol));
            button->setControlSize(sizes[row]);
            button->setEnabled(enabled);
            grid->addWidget(button, row, column++, Qt::AlignLeft | Qt::AlignVCenter);
        };
        add(new StudioButton(QStringLiteral("Save"), StudioPrimaryButtonStyle{pdf, false}, f.theme), "", true);
        add(new StudioButton(QStringLiteral("Save"), StudioPrimaryButtonStyle{pdf, false}, f.theme),
            "square.and.arrow.down", true);
        add(new StudioButton(QStringLiteral("Record"), StudioPrimaryButtonStyle{}, f.theme), "record.circle.fill", false);
        add(new StudioButton(QStringLiteral("Copy Image"), StudioSecondaryButtonStyle{}, f.theme), "doc.on.doc", true);
        add(new StudioButton(QStringLiteral("Copied!"), StudioSecondaryButtonStyle{true, QColor(52, 199, 89), false},
                             f.theme),
            "checkmark.circle.fill", true);
        add(new StudioButton(QStringLiteral("Folder"), StudioSecondaryButtonStyle{}, f.theme), "folder", false);
    }
    return grabOnWindow(root);
}

// The first counts pixels over the tolerance; the second is the largest channel step met anywhere,
// even within the tolerance, and only serves the failure message.
struct Difference {
    int differing = 0;
    int worst = 0;
};

// A pixel's difference is its largest channel step, not the sum: steps of 10, 50 and 3 give 50,
// which counts once at a tolerance of 48, while exactly 48 does not count. It walks the size of a
// and reads b at the same places, so the caller checks first that the sizes are equal.
Difference compare(const QImage& a, const QImage& b, int tolerance)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int delta = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q))});
            d.worst = std::max(d.worst, delta);
            if (delta > tolerance)
                ++d.differing;
        }
    return d;
}

// A button alone on the window colour, and where its pixels lie in the picture.
struct Shot {
    QImage image;
    QRect button;
};

Shot shoot(StudioButton& button)
{
    QWidget root;
    auto* grid = new QGridLayout(&root);
    grid->setContentsMargins(10, 10, 10, 10);
    button.setParent(&root);
    grid->addWidget(&button);
    // Braced initialisers run left to right, so the grab lays the window out before the button's
    // place and size are read. Swapped, the rectangle would describe the button before its layout.
    Shot shot{grabOnWindow(root), QRect(button.mapTo(&root, QPoint(0, 0)), button.size())};
    // The button belongs to the caller, often on its stack. It must leave root before root is
    // destroyed, or root would delete it as its child.
    button.setParent(nullptr);
    return shot;
}

// Columns of the button's middle band whose pixels stand off the fill.
QList<bool> inkColumns(const Shot& shot, const QColor& fill)
{
    QList<bool> ink;
    const QRect& b = shot.button;
    // Three pixels are left off at each side to keep the button's edges out, so entry 0 is the
    // column at left + 3. A button 80 wide gives 74 entries.
    for (int x = b.left() + 3; x <= b.right() - 3; ++x) {
        // Only the middle half of the height is searched: at a height of 32, rows 8 to 23. One
        // pixel more than 40 off the fill in some channel is enough to mark the column.
        bool any = false;
        for (int y = b.top() + b.height() / 4; y <= b.bottom() - b.height() / 4; ++y)
            any = any || !near(shot.image.pixelColor(x, y), fill, 40);
        ink.append(any);
    }
    return ink;
}

// The pixel of the range of columns (from the button's left + 3) that differs most from the fill.
QColor strongestInk(const Shot& shot, const QColor& fill, int from, int to)
{
    // Starting below zero lets the first pixel replace the fill; an empty range returns the fill
    // itself.
    QColor best = fill;
    int bestDelta = -1;
    const QRect& b = shot.button;
    // The range counts as inkColumns does and leaves out its end, so a run's start and end can be
    // passed straight in. The rows reach further up and down than the band searched there.
    for (int x = b.left() + 3 + from; x < b.left() + 3 + to; ++x)
        for (int y = b.top() + 2; y <= b.bottom() - 2; ++y) {
            const QColor c = shot.image.pixelColor(x, y);
            const int delta = std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green())
                + std::abs(c.blue() - fill.blue());
            if (delta > bestDelta) {
                bestDelta = delta;
                best = c;
            }
        }
    return best;
}

// Where the symbol's and the title's runs of ink lie among the ink columns; none without both.
struct InkRuns {
    // symbolEnd is the first blank column after the symbol, but titleEnd is the title's last inked
    // column, so callers add 1 to titleEnd to use it as the end of a range.
    int symbolStart, symbolEnd, titleStart, titleEnd;
};
// For the columns 0 0 1 1 0 0 1 0 1 the result is 2, 4, 6 and 8: gaps between letters do not end
// the title, because its end is the last ink of all.
std::optional<InkRuns> inkRuns(const QList<bool>& ink)
{
    const int symbolStart = int(ink.indexOf(true));
    if (symbolStart < 0)
        return std::nullopt;
    const int symbolEnd = int(ink.indexOf(false, symbolStart));
    const int titleStart = symbolEnd < 0 ? -1 : int(ink.indexOf(true, symbolEnd));
    // Covers both ways of finding a single run: ink up to the last column leaves both values at
    // -1, and ink followed by blanks alone leaves titleStart at -1.
    if (titleStart <= symbolEnd)
        return std::nullopt;
    return InkRuns{symbolStart, symbolEnd, titleStart, int(ink.lastIndexOf(true))};
}

// Sums the three channel steps, so it ranges from 0 to 765. (255, 149, 0) against (245, 140, 20)
// gives 39, within the 60 the tests allow.
int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

TEST(StudioButtonSymbol, SheetsInBothSchemesAndEveryControlSizeMatchTheReferences)
{
    ControlsFixture f;
    BundledSymbols bundled;
    f.theme.setAccentColor(AppAccentColor::blue);
    const QString references = QStringLiteral(BRIMORA_SOURCE_DIR "/tests/ui/controls/reference");
    const bool update = qEnvironmentVariableIntValue("BRIMORA_UPDATE_REFERENCES") == 1;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        f.setScheme(scheme);
        const QImage sheet = renderSheet(f);
        const QString name = QStringLiteral("button-symbols-%1.png").arg(toString(scheme));
        SCOPED_TRACE(name.toStdString());
        // Saved before the comparison, so a failing run still leaves its picture to look at.
        ASSERT_TRUE(sheet.save(reviewFolder(QStringLiteral("ui")) + QLatin1Char('/') + name));
        if (update) {
            QDir().mkpath(references);
            ASSERT_TRUE(sheet.save(references + QLatin1Char('/') + name));
            // An updating run compares nothing for this scheme, as the sheet would only meet
            // itself.
            continue;
        }
        // A picture that cannot be loaded stays null through the conversion, so the next check
        // catches it.
        const QImage reference = QImage(references + QLatin1Char('/') + name).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull()) << "no reference picture";
        ASSERT_EQ(sheet.size(), reference.size());
        // Anti-aliased edges may move a little between font and renderer builds.
        const Difference d = compare(sheet, reference, 48);
        // At most one pixel in 200 may differ: for a sheet of 600 by 200, that is 600 pixels.
        EXPECT_LE(d.differing, sheet.width() * sheet.height() / 200) << "worst channel step " << d.worst;
    }
}

TEST(StudioButtonSymbol, TheSymbolLeadsTheTitleInItsColourAndDimsWithIt)
{
    ControlsFixture f;
    BundledSymbols bundled;
    f.setScheme(ColorScheme::light);
    const QColor orange(255, 149, 0);
    for (const StudioControlSize size : {StudioControlSize::mini, StudioControlSize::regular, StudioControlSize::large}) {
        SCOPED_TRACE(int(size));
        StudioButton button(QStringLiteral("Pin"), StudioSecondaryButtonStyle{true, orange, false}, f.theme);
        button.setControlSize(size);
        // Taken before the symbol is set, so the growth measured below comes from the symbol
        // alone.
        const QSize plain = button.sizeHint();
        button.setSymbol(QStringLiteral("folder.fill"));
        const StudioButtonSymbolMetrics metrics = studioButtonSymbolMetrics(size, f.theme.fontScale());
        // Wider by the symbol and its gap, never taller; the name stays the title.
        EXPECT_NEAR(button.sizeHint().width(), plain.width() + metrics.side + metrics.spacing, 1);
        EXPECT_EQ(button.sizeHint().height(), plain.height());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), QStringLiteral("Pin"));

        const Shot shot = shoot(button);
        // Just inside the left edge at mid height, where the centred contents leave the fill bare.
        const QColor fill = shot.image.pixelColor(shot.button.left() + 3, shot.button.center().y());
        const QList<bool> ink = inkColumns(shot, fill);
        // Two runs of ink, symbol then title, with the gap between them.
        const std::optional<InkRuns> runs = inkRuns(ink);
        ASSERT_TRUE(runs);
        const auto [symbolStart, symbolEnd, titleStart, titleEnd] = *runs;
        EXPECT_LE(symbolEnd - symbolStart, metrics.side + 1);
        EXPECT_GE(titleStart - symbolEnd, metrics.spacing - 1);
        // Centred as one: the margins either side match.
        EXPECT_NEAR(symbolStart, ink.size() - 1 - titleEnd, 3);

        const QColor symbolInk = strongestInk(shot, fill, symbolStart, symbolEnd);
        const QColor titleInk = strongestInk(shot, fill, titleStart, titleEnd + 1);
        EXPECT_LE(distance(symbolInk, titleInk), 60) << rgb(symbolInk) << " vs " << rgb(titleInk);
        EXPECT_LE(distance(symbolInk, button.foregroundColor()), 60) << rgb(symbolInk);

        // Disabled, both fade to 0.45 of their contrast with what is behind.
        button.setEnabled(false);
        // The runs found while enabled are used again for this shot, which relies on the button
        // keeping its layout when disabled.
        const Shot off = shoot(button);
        // This point lies in the grid's margin of 10 pixels, so it shows the window colour and not
        // the button.
        const QColor behind = off.image.pixelColor(3, 3);
        const QColor offFill = off.image.pixelColor(off.button.left() + 3, off.button.center().y());
        const QColor offSymbol = strongestInk(off, offFill, symbolStart, symbolEnd);
        const QColor offTitle = strongestInk(off, offFill, titleStart, titleEnd + 1);
        const QColor onBehind = shot.image.pixelColor(3, 3);
        for (const auto& [on, dim] : {std::pair{symbolInk, offSymbol}, std::pair{titleInk, offTitle}}) {
            // If ink stood 400 from the window colour and now stands 180, the ratio is 0.45; 0.33
            // to 0.57 passes. The lower bound of 1 avoids dividing by zero.
            const double ratio = double(distance(dim, behind)) / std::max(1, distance(on, onBehind));
            EXPECT_NEAR(ratio, 0.45, 0.12) << rgb(on) << " → " << rgb(dim);
        }
    }
}

TEST(StudioButtonSymbol, ADestructiveButtonDrawsItsTitleAndSymbolInTheSchemesRed)
{
    ControlsFixture f;
    BundledSymbols bundled;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(int(scheme));
        f.setScheme(scheme);
        // A twin without the role, to show that the role changes the foreground but neither the
        // fill nor the stroke.
        StudioButton neutral(QStringLiteral("Delete Mask"), StudioSecondaryButtonStyle{}, f.theme);
        StudioButton button(QStringLiteral("Delete Mask"), StudioSecondaryButtonStyle{}, f.theme);
        button.setSymbol(QStringLiteral("trash"));
        neutral.setSymbol(QStringLiteral("trash"));
        button.setRole(StudioButton::Role::destructive);
        const QColor red = StatusColors::red(scheme);
        EXPECT_EQ(button.foregroundColor(), red);
        EXPECT_EQ(button.fillColor(), neutral.fillColor()) << "the same neutral surface";
        EXPECT_EQ(button.strokeColor(), neutral.strokeColor());

        const Shot shot = shoot(button);
        const QColor fill = shot.image.pixelColor(shot.button.left() + 3, shot.button.center().y());
        EXPECT_EQ(fill.alpha(), 255);
        const std::optional<InkRuns> runs = inkRuns(inkColumns(shot, fill));
        ASSERT_TRUE(runs);
        for (const QColor& drawn : {strongestInk(shot, fill, runs->symbolStart, runs->symbolEnd),
                                    strongestInk(shot, fill, runs->titleStart, runs->titleEnd + 1)}) {
            EXPECT_EQ(drawn.alpha(), 255);
            EXPECT_LE(distance(drawn, red), 60) << rgb(drawn) << " for " << rgb(red);
        }

        // Shown active, the accent's tint wins as for any button.
        button.setStyle(StudioSecondaryButtonStyle{true, QColor(255, 149, 0), false});
        // The destructive role is still set here, so this shows that an active style's tint goes
        // before the role's red.
        EXPECT_EQ(button.foregroundColor(), QColor(255, 149, 0));
    }
}

TEST(StudioButtonSymbol, TheSpinnerTakesTheSymbolsPlaceAndTurnsOnlyWhileShown)
{
    ControlsFixture f;
    StudioButton button(QStringLiteral("Downloading update…"), StudioPrimaryButtonStyle{}, f.theme);
    button.setControlSize(StudioControlSize::small);
    button.setSymbol(QStringLiteral("arrow.down.circle"));
    const QSize withSymbol = button.sizeHint();
    button.setShowsSpinner(true);
    EXPECT_EQ(button.sizeHint(), withSymbol);
    button.setSymbol(QString());
    // With the symbol gone, the spinner alone holds the same room, so the width does not jump when
    // one replaces the other.
    EXPECT_EQ(button.sizeHint(), withSymbol);

    // Its timer turns it: hidden, the timer is off.
    const auto* turning = button.findChild<QTimer*>();
    ASSERT_TRUE(turning);
    // The spinner is switched on, but the button has not been shown yet.
    EXPECT_FALSE(turning->isActive());

    button.show();
    EXPECT_TRUE(turning->isActive());
    const int start = button.spinnerStep();
    // Waiting runs the event loop, which the timer needs to fire; the wait ends at the first new
    // step or after two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.spinnerStep() != start; }, 2000));
    // The timer has to stop for either reason, so each is tried alone: first the spinner goes
    // while the button is visible, then the button hides with its spinner on.
    button.setShowsSpinner(false);
    EXPECT_FALSE(turning->isActive());
    button.setShowsSpinner(true);
    button.hide();
    EXPECT_FALSE(turning->isActive());
    button.show();
    button.setShowsSpinner(false);
    // Neither symbol nor spinner is left, so the room kept for them is given back.
    EXPECT_LT(button.sizeHint().width(), withSymbol.width());
}
