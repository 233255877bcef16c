// Rate and byte texts, the tray icon's line rectangles, the graph's points,
// the stored settings and the popover widths, each against its stated numbers.
#include "tools/network/NetworkFormatting.h"
#include "tools/network/NetworkSettings.h"
#include "tools/network/NetworkSpeedPopoverView.h"
#include "tools/network/NetworkSpeedStatusView.h"
#include "tools/network/NetworkStatusDrawing.h"

#include "platform/SettingsStore.h"
#include "support/ReviewPictures.h"
#include "support/ViewServices.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace NetworkFormattingTestFile {

// Rates come in as bytes per second whichever unit is shown. Bytes climb in steps of 1024 and bits
// in steps of 1000 after a multiplication by 8, so 125 becomes 1000 bits and reads 1.00Kb/s, while
// 124.9 becomes 999.2 and stays 999b/s. GB is the last step for a rate: 5'000'000'000'000 / 1024³
// is about 4656.6 and shows as 4657GB/s.
TEST(NetworkFormatting, RatesInBothUnitsAndBothSeparators)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The unit is chosen after rounding: 1023.4 stays 1023B/s, but 1023.6 would round to 1024 and
    // so moves up to 1.00KB/s. NaN, infinity and negative rates all read as zero in the unit asked
    // for.
    const struct {
        double rate;
        NetworkSpeedUnit unit;
        const char* separator;
        const char* text;
    } cases[] = {
        {0, NetworkSpeedUnit::bytesPerSecond, ".", "0B/s"},
        {1023.4, NetworkSpeedUnit::bytesPerSecond, ".", "1023B/s"},
        {1023.6, NetworkSpeedUnit::bytesPerSecond, ".", "1.00KB/s"},
        {1536, NetworkSpeedUnit::bytesPerSecond, ".", "1.50KB/s"},
        {1536, NetworkSpeedUnit::bytesPerSecond, ",", "1,50KB/s"},
        {12.3 * 1024 * 1024, NetworkSpeedUnit::bytesPerSecond, ",", "12,3MB/s"},
        {512 * 1024, NetworkSpeedUnit::bytesPerSecond, ".", "512KB/s"},
        {104'857'600, NetworkSpeedUnit::bytesPerSecond, ".", "100MB/s"},
        {5'000'000'000'000, NetworkSpeedUnit::bytesPerSecond, ".", "4657GB/s"},
        {nan, NetworkSpeedUnit::bytesPerSecond, ".", "0B/s"},
        {-5, NetworkSpeedUnit::bytesPerSecond, ".", "0B/s"},
        {infinity, NetworkSpeedUnit::bitsPerSecond, ".", "0b/s"},
        {100, NetworkSpeedUnit::bitsPerSecond, ".", "800b/s"},
        {124.9, NetworkSpeedUnit::bitsPerSecond, ".", "999b/s"},
        {125, NetworkSpeedUnit::bitsPerSecond, ".", "1.00Kb/s"},
        {1'250'000, NetworkSpeedUnit::bitsPerSecond, ".", "10.0Mb/s"},
        {1'250'000, NetworkSpeedUnit::bitsPerSecond, ",", "10,0Mb/s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNetworkRate(c.rate, c.unit, QString::fromLatin1(c.separator)), QString::fromUtf8(c.text)) << c.rate;
}

// Totals share the three-digit style of the rates but put a space before the unit and go one step
// further, to TB. Beyond that the number just grows: 2^50 bytes are 1024 TB. The cast of 12.3 MB
// drops a fraction of a byte, too little to change the text.
TEST(NetworkFormatting, ByteTotalsAndTheirNumberPart)
{
    const struct {
        uint64_t bytes;
        const char* separator;
        const char* text;
    } cases[] = {
        {0, ".", "0 B"},           {1023, ".", "1023 B"},        {1024, ".", "1.00 KB"},
        {1536, ".", "1.50 KB"},    {1536, ",", "1,50 KB"},       {1'073'741'824, ".", "1.00 GB"},
        {uint64_t(1) << 50, ".", "1024 TB"}, {uint64_t(12.3 * 1024 * 1024), ",", "12,3 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNetworkByteCount(c.bytes, QString::fromLatin1(c.separator)), QString::fromUtf8(c.text)) << c.bytes;

    // The number of decimals depends on the rounded value, not the raw one. 9.994 keeps two
    // decimals as 9.99, while 9.996 would round to 10.00 and so is written 10.0; in the same way
    // 99.96 becomes 100 rather than 100.0.
    const struct {
        double value;
        const char* text;
    } decimals[] = {{1.5, "1.50"}, {9.994, "9.99"}, {9.996, "10.0"}, {99.94, "99.9"}, {99.96, "100"}, {1023.4, "1023"}};
    for (const auto& d : decimals)
        EXPECT_EQ(formatNetworkDecimal(d.value), QString::fromLatin1(d.text)) << d.value;
}

// The separator is asked for again after each language change on the same object, so a value
// remembered from the first language would fail the second check.
TEST(NetworkFormatting, SeparatorFollowsTheLanguageInForce)
{
    ViewServices view;
    view.l10n.setLanguage(AppLanguage::english);
    EXPECT_EQ(networkDecimalSeparator(view.l10n), QStringLiteral("."));
    view.l10n.setLanguage(AppLanguage::vietnamese);
    EXPECT_EQ(networkDecimalSeparator(view.l10n), QStringLiteral(","));
}

TEST(NetworkStatusDrawing, LineRectsStackTwoOverlappingLinesCentredInTheItem)
{
    const struct {
        QRectF bounds;
        double ascender;
        double descender;
        QRectF upload;
        QRectF download;
    } cases[] = {
        // 12 high, a step of 10, centred in 22: top 0.
        {QRectF(0, 0, 60, 22), 9.2, -2.3, QRectF(2, 0, 55, 12), QRectF(2, 10, 55, 12)},
        {QRectF(0, 0, 60, 30), 9.2, -2.3, QRectF(2, 4, 55, 12), QRectF(2, 14, 55, 12)},
        // Small fonts keep 10 high and a step of 9.5; a narrow item keeps 20 wide.
        {QRectF(0, 0, 16, 40), 5, -2, QRectF(2, 10, 20, 10), QRectF(2, 19.5, 20, 10)},
        // Never above the top edge.
        {QRectF(0, 0, 60, 10), 9.2, -2.3, QRectF(2, 0, 55, 12), QRectF(2, 10, 55, 12)},
    };
    // The four heights differ, so the height in the message is enough to tell which row failed.
    for (const auto& c : cases) {
        const NetworkStatusLineRects rects = lineRects(c.bounds, c.ascender, c.descender);
        EXPECT_EQ(rects.upload, c.upload) << c.bounds.height();
        EXPECT_EQ(rects.download, c.download) << c.bounds.height();
    }
}

// Sixty slots across 118 px lie 118 / 59 = 2 px apart, and the newest value sits on the right
// edge. Heights run from 52 for zero up to 2 for the full scale, which keeps 2 px free at the top
// and bottom of the 54.
TEST(NetworkStatusDrawing, SeriesPointsAlignToTheRightEdge)
{
    // One value has no second point to draw a line to, so fewer than two values give no points at
    // all.
    EXPECT_TRUE(sparklinePoints({}, 60, 1024, 118, 54).isEmpty());
    EXPECT_TRUE(sparklinePoints({500}, 60, 1024, 118, 54).isEmpty());

    QList<double> thirty(30, 0.0);
    const QList<QPointF> short_ = sparklinePoints(thirty, 60, 1024, 118, 54);
    ASSERT_EQ(short_.size(), 30);
    // Thirty values fill only the last thirty slots: the first lands in slot 30, at x = 60, and
    // the left half stays empty.
    EXPECT_DOUBLE_EQ(short_.first().x(), 118.0 * 30 / 59);
    EXPECT_DOUBLE_EQ(short_.last().x(), 118.0);
    EXPECT_DOUBLE_EQ(short_.first().y(), 52.0) << "0 lies 2 above the bottom";

    QList<double> sixty(60, 2048.0);
    // Half of the 2048 scale lies half way up the 50 px range, at 52 - 25 = 27. The negative value
    // and the NaN after it are drawn as zero, so a bad sample can't put a point outside the graph.
    sixty[1] = 1024;
    sixty[2] = -5;
    sixty[3] = std::nan("");
    const QList<QPointF> full = sparklinePoints(sixty, 60, 2048, 118, 54);
    EXPECT_DOUBLE_EQ(full.first().x(), 0.0);
    EXPECT_DOUBLE_EQ(full.first().y(), 2.0) << "the scale lies 2 below the top";
    EXPECT_DOUBLE_EQ(full[1].y(), 27.0);
    EXPECT_DOUBLE_EQ(full[2].y(), 52.0);
    EXPECT_DOUBLE_EQ(full[3].y(), 52.0);
    EXPECT_DOUBLE_EQ(sparklinePoints({1e9, 0}, 60, 2048, 118, 54).first().y(), 2.0) << "above the scale: on the top line";
}

TEST(NetworkStatusDrawing, FilledSeriesShadesUnderItsLineOnly)
{
    // The image starts fully transparent, so any alpha read below was put there by the series.
    QImage image(118, 54, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Both values equal the scale, so the line runs along y = 2 from x = 116 to 118. Column 117
    // crosses the line and its shading, while column 50 is far left of both.
    drawSparklineSeries(painter, {1024, 1024}, Qt::red, 60, true, 1024, 118, 54);
    // The painter has to finish before the pixels are read back.
    painter.end();
    // Only the last slot (two points, 2 px apart) is drawn, right-aligned.
    EXPECT_EQ(qAlpha(image.pixel(50, 30)), 0);
    EXPECT_GT(qAlpha(image.pixel(117, 30)), 0) << "the area under the line";
    EXPECT_LT(qAlpha(image.pixel(117, 30)), 60) << "faint, 14 %";
    EXPECT_GT(qAlpha(image.pixel(117, 2)), 100) << "the line itself";
}

// The result of update tells whether anything shown has changed. A new view already holds 0B/s
// twice in amberEmerald, so passing the same again reports no change, while a new theme with equal
// texts does.
TEST(NetworkSpeedStatusView, UpdateReportsOnlyRealChangesAndDrawsInTheThemeColours)
{
    NetworkSpeedStatusView view;
    EXPECT_EQ(view.uploadText(), QStringLiteral("0B/s"));
    EXPECT_FALSE(view.update(QStringLiteral("0B/s"), QStringLiteral("0B/s"), NetworkColorTheme::amberEmerald));
    EXPECT_TRUE(view.update(QStringLiteral("1.50KB/s"), QStringLiteral("0B/s"), NetworkColorTheme::amberEmerald));
    EXPECT_TRUE(view.update(QStringLiteral("1.50KB/s"), QStringLiteral("0B/s"), NetworkColorTheme::skyMint));

    QImage image = view.icon(true).pixmap(QSize(60, 24)).toImage();
    const auto [upload, download] = statusColors(NetworkColorTheme::skyMint, true);
    // Looks for one nearly opaque pixel close to the colour in the rows from top up to, but not
    // including, bottom. The tolerance of 24 per channel allows for smoothed glyph edges that
    // never reach the pure colour.
    const auto hasColour = [&](int top, int bottom, const QColor& colour) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() >= 200 && std::abs(pixel.red() - colour.red()) < 24
                    && std::abs(pixel.green() - colour.green()) < 24 && std::abs(pixel.blue() - colour.blue()) < 24)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(hasColour(0, 12, upload)) << "upload on the first line";
    // Stops at row 10, not 12, because the two line boxes may overlap a little around the middle.
    EXPECT_FALSE(hasColour(0, 10, download));
    EXPECT_TRUE(hasColour(12, 24, download)) << "download on the second line";
}

TEST(NetworkSpeedStatusView, EveryGlyphLiesInsideTheIconAtEachTraySize)
{
    // Texts and rates are passed separately. In this test the rates matter for their order, which
    // decides the line that stays when only one fits, so they need only roughly match the texts.
    const struct {
        const char* upload;
        const char* download;
        double uploadRate;
        double downloadRate;
    } rates[] = {
        {"0B/s", "0B/s", 0, 0},
        {"1.9KB/s", "0B/s", 1950, 0},
        {"1023B/s", "12.3MB/s", 1023, 12.9e6},
        {"999Kb/s", "1,50Gb/s", 125e3, 187e6},
    };
    for (const int side : {16, 22, 24, 32, 48}) {
        // The row is taken by reference because its position in the table is worked out from its
        // address further down; a copy would break that.
        for (const auto& rate : rates) {
            SCOPED_TRACE(testing::Message() << side << " px, " << rate.upload << " / " << rate.download);
            NetworkSpeedStatusView view;
            view.update(QString::fromUtf8(rate.upload), QString::fromUtf8(rate.download),
                        NetworkColorTheme::amberEmerald, rate.uploadRate, rate.downloadRate);
            // Drawn unclipped into a larger canvas: ink outside the icon's square is a cut glyph.
            constexpr int around = 12;
            // A 16 px icon gets a 40 px canvas, with its square at 12 to 27 in both directions.
            QImage canvas(side + 2 * around, side + 2 * around, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            {
                // The inner block ends the painter before the canvas is read.
                QPainter painter(&canvas);
                painter.translate(around, around);
                view.draw(painter, QRectF(0, 0, side, side), true);
            }
            int outside = 0;
            int inside = 0;
            for (int y = 0; y < canvas.height(); ++y)
                for (int x = 0; x < canvas.width(); ++x) {
                    // Even the faintest smoothed edge counts as ink.
                    if (qAlpha(canvas.pixel(x, y)) == 0)
                        continue;
                    const bool in = x >= around && x < around + side && y >= around && y < around + side;
                    (in ? inside : outside)++;
                }
            EXPECT_EQ(outside, 0);
            // Without this an icon that draws nothing would pass the check above.
            EXPECT_GT(inside, 0);

            // Asks for the layout of the same square that was drawn, since pixels alone can't tell
            // which texts were chosen.
            const NetworkSpeedStatusView::Layout laid = view.layout(QRectF(0, 0, side, side));
            ASSERT_FALSE(laid.lines.isEmpty());
            // Each shown text is the rate, perhaps without "/s" and its unit letter, never cut mid-number.
            for (const auto& line : laid.lines) {
                const QString whole = QString::fromUtf8(line.isUpload ? rate.upload : rate.download);
                QString number = whole;
                // Strips the unit from the end: "12.3MB/s" leaves "12.3". The shown text must be a
                // beginning of the whole and contain at least that number, so "12.3M" passes and
                // "12." fails.
                while (!number.isEmpty() && !number.back().isDigit())
                    number.chop(1);
                EXPECT_TRUE(whole.startsWith(line.text) && line.text.startsWith(number)) << line.text.toStdString();
            }
            // The rates a new user sees at the usual 22 px show both; any pair does from 32 px.
            const bool everyday = &rate - rates < 2;
            // The first two table rows are the everyday ones and must show both lines at 22 and 24
            // px too. At 16 px either one or two lines will do.
            if (side >= 32 || (side >= 22 && everyday)) {
                EXPECT_EQ(laid.lines.size(), 2) << "both rates";
                EXPECT_GE(laid.font.pixelSize(), 7) << "readable";
            }
            if (laid.lines.size() == 1) {
                // On a tie the download stays, as 0 > 0 is false for the first row.
                EXPECT_EQ(laid.lines.first().isUpload, rate.uploadRate > rate.downloadRate) << "the larger rate alone";
            }
        }
    }

    // For a person: each rate pair at each size, on a dark and a light panel, four times larger.
    for (const bool dark : {true, false}) {
        // In icon pixels a row is 142 of icons plus 40 of gaps, 182 wide, and 48 high for the
        // tallest icon. Four times larger with four rows, that makes 728 by 768.
        QImage strip(4 * (16 + 22 + 24 + 32 + 48 + 5 * 8), 4 * 48 * int(std::size(rates)), QImage::Format_RGB32);
        strip.fill(dark ? QColor(40, 40, 44) : QColor(236, 236, 236));
        QPainter painter(&strip);
        painter.scale(4, 4);
        for (int row = 0; row < int(std::size(rates)); ++row) {
            NetworkSpeedStatusView view;
            view.update(QString::fromUtf8(rates[row].upload), QString::fromUtf8(rates[row].download),
                        NetworkColorTheme::amberEmerald, rates[row].uploadRate, rates[row].downloadRate);
            int x = 4;
            for (const int side : {16, 22, 24, 32, 48}) {
                painter.drawPixmap(x, row * 48, view.icon(dark).pixmap(QSize(side, side)));
                x += side + 8;
            }
        }
        painter.end();
        // Only the saving is checked; how the icons look is left to the person opening the
        // pictures.
        EXPECT_TRUE(strip.save(reviewFolder(QStringLiteral("first-use"))
                               + (dark ? QStringLiteral("/network-tray-icon-dark.png")
                                       : QStringLiteral("/network-tray-icon-light.png"))));
    }
}

// Runs on a settings file in a temporary folder, so the user's own settings are neither read nor
// changed. The folder is declared before the store and therefore outlives it.
TEST(NetworkSettings, StoredValuesReadWithTheirFallbacks)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("Brimora.conf")));
    NetworkMonitorSettings fresh = NetworkMonitorSettings::read(store);
    EXPECT_TRUE(fresh.isEnabled);
    EXPECT_EQ(fresh.unit, NetworkSpeedUnit::bytesPerSecond);
    EXPECT_EQ(fresh.refreshInterval, NetworkRefreshInterval::oneSecond);
    EXPECT_EQ(fresh.colorTheme, NetworkColorTheme::amberEmerald);
    EXPECT_FALSE(fresh.hideWhenIdle);

    // A missing value reads as enabled, so a stored false must be told apart from no value.
    store.setBool(NetworkMonitorSettings::enabledKey, false);
    EXPECT_FALSE(NetworkMonitorSettings::read(store).isEnabled) << "a stored false stays false";

    // Only 1, 2 and 3 are accepted. Others are not moved to the nearest choice: 4 gives one
    // second, not three.
    const struct {
        const char* stored;
        NetworkRefreshInterval interval;
    } intervals[] = {{"1", NetworkRefreshInterval::oneSecond}, {"2", NetworkRefreshInterval::twoSeconds},
                     {"3", NetworkRefreshInterval::threeSeconds}, {"0", NetworkRefreshInterval::oneSecond},
                     {"4", NetworkRefreshInterval::oneSecond}, {"-2", NetworkRefreshInterval::oneSecond},
                     {"two", NetworkRefreshInterval::oneSecond}};
    for (const auto& c : intervals)
        EXPECT_EQ(NetworkMonitorSettings::intervalFromStored(QString::fromLatin1(c.stored)), c.interval) << c.stored;

    EXPECT_EQ(NetworkMonitorSettings::unitFromStored(QStringLiteral("bitsPerSecond")), NetworkSpeedUnit::bitsPerSecond);
    // The match is exact and minds the case, so "BitsPerSecond" falls back to bytes.
    for (const char* other : {"bytesPerSecond", "bits", "BitsPerSecond", ""})
        EXPECT_EQ(NetworkMonitorSettings::unitFromStored(QString::fromLatin1(other)), NetworkSpeedUnit::bytesPerSecond);
    // Each theme must survive being written as text and read back, which also catches a new theme
    // that the reader doesn't know.
    for (NetworkColorTheme theme : allNetworkColorThemes())
        EXPECT_EQ(NetworkMonitorSettings::colorThemeFromStored(toString(theme)), theme);
    EXPECT_EQ(NetworkMonitorSettings::colorThemeFromStored(QStringLiteral("neon")), NetworkColorTheme::amberEmerald);

    // The checks above call the converters directly; this one goes through the store, so it also
    // proves that each key feeds its own field.
    store.setString(NetworkMonitorSettings::intervalKey, QStringLiteral("3"));
    store.setString(NetworkMonitorSettings::colorThemeKey, QStringLiteral("coralCyan"));
    store.setString(NetworkMonitorSettings::unitKey, QStringLiteral("bitsPerSecond"));
    const NetworkMonitorSettings stored = NetworkMonitorSettings::read(store);
    EXPECT_EQ(stored.refreshInterval, NetworkRefreshInterval::threeSeconds);
    EXPECT_EQ(stored.colorTheme, NetworkColorTheme::coralCyan);
    EXPECT_EQ(stored.unit, NetworkSpeedUnit::bitsPerSecond);
}

// The widths are fixed numbers per text size. The desktop test expects the medium one, 324, of the
// open popover as well, so a change here has to be made there too.
TEST(NetworkSpeedPopoverView, WidthFollowsTheTextSize)
{
    EXPECT_EQ(NetworkSpeedPopoverView::popoverWidth(AppFontSize::small), 311);
    EXPECT_EQ(NetworkSpeedPopoverView::popoverWidth(AppFontSize::medium), 324);
    EXPECT_EQ(NetworkSpeedPopoverView::popoverWidth(AppFontSize::large), 353);
}

} // namespace NetworkFormattingTestFile
