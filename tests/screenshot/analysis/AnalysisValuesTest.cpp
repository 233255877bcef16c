/*
 * Pins the exact results of the small value types and functions behind screenshot analysis: kind
 * names, equality and hashing, strip geometry, barcode text and links, and box snapping. Inputs
 * are written out by hand, with no image or recogniser involved. Tests share no state and can run
 * in any order.
 */
#include "screenshot/analysis/AnalysisTiling.h"
#include "screenshot/analysis/DetectedBarcode.h"
#include "screenshot/analysis/RecognizedTextLine.h"
#include "screenshot/analysis/SensitiveFinding.h"

#include <QSet>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace AnalysisValuesTestFile {

TEST(AnalysisValues, FindingKindsKeepTheirRawValuesInOrder)
{
    // Collecting the names in loop order lets one comparison pin spelling, order and count
    // together, so adding or moving a kind fails here.
    QStringList raw;
    for (const SensitiveFinding::Kind kind : SensitiveFinding::allKinds) {
        raw.append(toString(kind));
        EXPECT_EQ(sensitiveKindFromString(toString(kind)), kind);
    }
    EXPECT_EQ(raw, (QStringList{QStringLiteral("Email"), QStringLiteral("Phone"), QStringLiteral("Card"),
                                QStringLiteral("IP Address"), QStringLiteral("API Key"), QStringLiteral("URL"),
                                QStringLiteral("Face")}));
    // Parsing needs the whole name exactly: wrong case, a shortened name, an empty string and a
    // trailing space each give no kind.
    for (const char* other : {"email", "IP", "", "Face "})
        EXPECT_FALSE(sensitiveKindFromString(QLatin1String(other)).has_value()) << other;
}

TEST(AnalysisValues, RecordsCompareRectanglesExactlyAndHashAlike)
{
    const QUuid id = QUuid::createUuid();
    const RecognizedTextLine a{id, QStringLiteral("x"), QRectF(0.1, 0.2, 0.3, 0.4)};
    RecognizedTextLine b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // QRectF's own == is fuzzy and would accept a difference this small, so the record has to
    // compare the coordinates itself.
    b.normRect.setWidth(0.3 + 1e-15);
    EXPECT_NE(a, b) << "no fuzzy comparison";
    const SensitiveFinding f{id, SensitiveFinding::Kind::card, QStringLiteral("4111"), a.normRect};
    SensitiveFinding g = f;
    g.kind = SensitiveFinding::Kind::phone;
    EXPECT_NE(f, g);
    // The repeated f collapses into one entry, while g stays apart though it differs only in kind.
    EXPECT_EQ(QSet<SensitiveFinding>({f, f, g}).size(), 2);
}

TEST(AnalysisValues, TallImagesAreCutIntoOverlappingStrips)
{
    const auto rects = [](int w, int h) { return ocrTileRects(w, h, ocrMaxTileHeight, ocrTileOverlap); };
    // Each strip starts 1820 below the last, 2000 less an overlap of 180. The third starts at 3640
    // and gets the 1360 rows that remain.
    EXPECT_EQ(rects(1000, 5000),
              (std::vector<QRect>{QRect(0, 0, 1000, 2000), QRect(0, 1820, 1000, 2000), QRect(0, 3640, 1000, 1360)}));
    EXPECT_EQ(rects(2000, 4000), (std::vector<QRect>{QRect(0, 0, 2000, 4000)})) << "2.0 is not above 2.2";
    // 2000 / 900 is about 2.22, above the ratio limit, so it is the height alone that keeps this
    // image whole.
    EXPECT_EQ(rects(900, 2000), (std::vector<QRect>{QRect(0, 0, 900, 2000)})) << "not taller than a strip";
    // The second strip ends at 1820 + 2000 = 3820, exactly the bottom. A third from 3640 would
    // only repeat rows already covered.
    EXPECT_EQ(rects(1000, 3820), (std::vector<QRect>{QRect(0, 0, 1000, 2000), QRect(0, 1820, 1000, 2000)}))
        << "a strip that reaches the bottom is the last";
    EXPECT_TRUE(rects(0, 5000).empty());
    EXPECT_TRUE(rects(100, -1).empty());
    // A tiny step is held at 200 pixels.
    EXPECT_EQ(ocrTileRects(100, 700, 250, 200).at(1), QRect(0, 200, 100, 250));

    // A box in the middle strip, in whole-image terms.
    const QRectF mapped = tileBoxInImage(QRectF(0.1, 0.5, 0.2, 0.01), QRect(0, 1820, 1000, 2000), 5000, true);
    // Halfway down the strip is 1000 pixels, plus its offset of 1820, giving 2820 / 5000 = 0.564.
    // Strips span the full width, so x needs no conversion.
    EXPECT_DOUBLE_EQ(mapped.y(), (1820 + 1000) / 5000.0);
    EXPECT_DOUBLE_EQ(mapped.height(), 0.01 * 2000 / 5000);
    EXPECT_EQ(mapped.x(), 0.1);
    EXPECT_EQ(tileBoxInImage(QRectF(0.1, 0.5, 0.2, 0.01), QRect(0, 0, 10, 10), 10, false), QRectF(0.1, 0.5, 0.2, 0.01));
}

TEST(AnalysisValues, BarcodeDisplayTextAndLink)
{
    const auto barcode = [](const QString& payload) { return DetectedBarcode{QUuid::createUuid(), payload, {}, {}}; };
    const QString of44(44, QLatin1Char('a'));
    EXPECT_EQ(barcode(of44).displayText(), of44);
    // One character over the limit of 44 leaves 42 plus the ellipsis, 43 in all.
    EXPECT_EQ(barcode(of44 + QLatin1Char('b')).displayText(), QString(42, QLatin1Char('a')) + QChar(0x2026));
    // Outer whitespace is removed before counting, otherwise these 47 characters would be
    // shortened.
    EXPECT_EQ(barcode(QStringLiteral("  ") + of44 + QStringLiteral("\n")).displayText(), of44);
    // Characters as a reader counts them: 44 flags are 88 code points.
    QString flags;
    for (int i = 0; i < 44; ++i)
        flags += QString::fromUtf8("\U0001F1FB\U0001F1F3");
    // Each flag takes four UTF-16 units, so flags.size() is 176. Counting by units or code points
    // would cut this text.
    EXPECT_EQ(barcode(flags).displayText(), flags);

    EXPECT_EQ(barcode(QStringLiteral("  https://example.org/a?b=1 \n")).linkURL(),
              QUrl(QStringLiteral("https://example.org/a?b=1")));
    EXPECT_TRUE(barcode(QStringLiteral("HTTP://Example.org")).linkURL().has_value());
    // Rejected in turn are an inner space, other schemes, a missing host, blank text and a missing
    // scheme.
    for (const char* none : {"https://example.org/a b", "ftp://example.org/", "mailto:a@b.c", "https://", "", "   ",
                             "example.org", "http:///path"})
        EXPECT_FALSE(barcode(QLatin1String(none)).linkURL().has_value()) << none;
}

TEST(AnalysisValues, SnappingABoxToTheLinesItTouches)
{
    const std::vector<RecognizedTextLine> lines{
        {QUuid::createUuid(), QStringLiteral("upper"), QRectF(0.1, 0.10, 0.5, 0.03)},
        {QUuid::createUuid(), QStringLiteral("lower"), QRectF(0.1, 0.15, 0.5, 0.04)},
        {QUuid::createUuid(), QStringLiteral("far"), QRectF(0.1, 0.80, 0.5, 0.04)},
    };
    const QRectF away(0.7, 0.5, 0.1, 0.1);
    EXPECT_EQ(snapRectToTextLines(away, lines), away);
    // The box covers 0.12 to 0.17 vertically, touching "upper" (0.10 to 0.13) and "lower" (0.15 to
    // 0.19) but not "far". It grows to their joint span, 0.10 to 0.19. Horizontally it keeps its
    // own x instead of the lines' 0.1, and its width of 0.02 is raised to 0.06.
    const QRectF snapped = snapRectToTextLines(QRectF(0.3, 0.12, 0.02, 0.05), lines);
    EXPECT_DOUBLE_EQ(snapped.x(), 0.3);
    EXPECT_DOUBLE_EQ(snapped.width(), 0.06);
    EXPECT_DOUBLE_EQ(snapped.top(), 0.10);
    EXPECT_DOUBLE_EQ(snapped.bottom(), 0.19);
    // Here the line is only 0.005 high and the box 0.01, so the height comes from the minimum of
    // 0.015, while a width of 0.2 is left alone.
    const QRectF thin = snapRectToTextLines(QRectF(0.3, 0.8, 0.2, 0.01), {{QUuid(), QString(), QRectF(0, 0.8, 1, 0.005)}});
    EXPECT_DOUBLE_EQ(thin.height(), 0.015);
    EXPECT_DOUBLE_EQ(thin.width(), 0.2);
}

} // namespace AnalysisValuesTestFile
