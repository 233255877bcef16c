// The numbers of the controls: button metrics and font sizes, chip metrics, and
// the flow layout's rows and placements for given child sizes.
#include "ui/controls/StudioButtonStyles.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioIconButton.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioControlMetricsTestFile {

namespace {

using Flow = StudioFlowLayout;

// Children of given ideal sizes. A fixed child always answers its ideal size (as a
// chip does); any other answers a narrower proposal with that width and twice the
// height (as a wrapping text would).
struct Children {
    QList<QSizeF> sizes;
    bool fixed = false;
    mutable QList<std::optional<double>> asked;

    Flow::Measure measure() const
    {
        return [this](int index, std::optional<double> width) {
            asked << width;
            const QSizeF ideal = sizes[index];
            if (fixed || !width || *width >= ideal.width())
                return ideal;
            return QSizeF(*width, ideal.height() * 2);
        };
    }
};

QList<QList<double>> rowWidths(const std::vector<Flow::Row>& rows)
{
    QList<QList<double>> result;
    for (const auto& row : rows) {
        QList<double> widths;
        for (const auto& item : row.items)
            widths << item.size.width();
        result << widths;
    }
    return result;
}

} // namespace

TEST(StudioControlMetrics, ButtonMetricsAndFontSizesByControlSize)
{
    struct Case {
        StudioControlSize size;
        StudioButtonMetrics metrics;
        double small, medium, large;
    };
    const Case cases[] = {
        {StudioControlSize::mini, {12, 6, 10, 5}, 10.5, 12, 13.5},
        {StudioControlSize::small, {13, 6, 13, 6.5}, 11.5, 13, 15},
        {StudioControlSize::regular, {14, 7, 16, 8}, 12.5, 14, 16},
        {StudioControlSize::large, {15, 8, 20, 10}, 13, 15, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(studioButtonMetrics(c.size), c.metrics);
        EXPECT_DOUBLE_EQ(studioButtonFontSize(c.size, 0.88), c.small);
        EXPECT_DOUBLE_EQ(studioButtonFontSize(c.size, 1.0), c.medium);
        EXPECT_DOUBLE_EQ(studioButtonFontSize(c.size, 1.14), c.large);
    }
    // Never below 8.5, whatever the scale.
    EXPECT_DOUBLE_EQ(studioButtonFontSize(StudioControlSize::mini, 0.5), 8.5);
}

TEST(StudioControlMetrics, ChipAndIconButtonMeasures)
{
    EXPECT_EQ(StudioChipButton::metrics(true), (StudioChipButton::Metrics{6.5, 13, 11, 6.5}));
    EXPECT_EQ(StudioChipButton::metrics(false), (StudioChipButton::Metrics{7.5, 13.5, 14, 8}));
    EXPECT_DOUBLE_EQ(StudioIconButton::symbolSize(28), 12.32);
    EXPECT_DOUBLE_EQ(StudioIconButton::cornerRadius, 6);
}

TEST(StudioFlowLayoutRows, WrapsWhenTheWidthRunsOutWithHalfAPointOfTolerance)
{
    struct Case {
        const char* name;
        QList<double> widths;
        std::optional<double> proposed;
        QList<QList<double>> rows;
        QList<double> rowWidths;
    };
    const Case cases[] = {
        {"open width: one row", {40, 40, 30}, std::nullopt, {{40, 40, 30}}, {126}},
        {"infinite width: one row", {40, 40, 30}, std::numeric_limits<double>::infinity(), {{40, 40, 30}}, {126}},
        {"not a number: one row", {40, 40, 30}, std::numeric_limits<double>::quiet_NaN(), {{40, 40, 30}}, {126}},
        {"third child wraps", {40, 40, 30}, 100, {{40, 40}, {30}}, {88, 30}},
        {"100.5 fits", {46, 46.5}, 100, {{46, 46.5}}, {100.5}},
        {"100.6 breaks", {46, 46.6}, 100, {{46}, {46.6}}, {46, 46.6}},
        {"zero width: a row each", {40, 40, 30}, 0, {{40}, {40}, {30}}, {40, 40, 30}},
        {"negative width: a row each", {10, 10}, -5, {{10}, {10}}, {10, 10}},
        {"no children", {}, 100, {}, {}},
    };
    for (const Case& c : cases) {
        Children children;
        children.fixed = true;
        for (double w : c.widths)
            children.sizes << QSizeF(w, 20);
        const auto rows = Flow::rows(c.proposed, int(c.widths.size()), children.measure(), 8);
        EXPECT_EQ(rowWidths(rows), c.rows) << c.name;
        QList<double> widths;
        for (const auto& row : rows)
            widths << row.width;
        EXPECT_EQ(widths, c.rowWidths) << c.name;
    }
}

TEST(StudioFlowLayoutRows, AChildWiderThanTheLimitIsMeasuredAgainAndNeverGetsMore)
{
    Children children;
    children.sizes = {{30, 10}, {150, 12}};
    const auto rows = Flow::rows(100, 2, children.measure(), 8);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].items[0].size, QSizeF(100, 24));
    // One open measure each, and one more at the limit for the wide child only.
    EXPECT_EQ(children.asked, (QList<std::optional<double>>{std::nullopt, std::nullopt, 100.0}));

    // Placed at most as wide as the bounds.
    const QList<QRectF> places =
        Flow::placements(QRectF(0, 0, 100, 200), 2, children.measure(), 8, 4, Flow::Alignment::leading);
    EXPECT_EQ(places[1], QRectF(0, 14, 100, 24));
}

TEST(StudioFlowLayoutRows, SizeIsTheWidestRowAndRowsPlusRowSpacing)
{
    Children children;
    children.sizes = {{40, 20}, {40, 30}, {30, 10}};
    EXPECT_EQ(Flow::sizeThatFits(100, 3, children.measure(), 8, 6), QSizeF(88, 30 + 6 + 10));
    EXPECT_EQ(Flow::sizeThatFits(std::nullopt, 3, children.measure(), 8, 6), QSizeF(126, 30));
    EXPECT_EQ(Flow::sizeThatFits(100, 0, children.measure(), 8, 6), QSizeF(0, 0));
    // The width is not clamped to the proposal.
    children.fixed = true;
    children.sizes = {{40, 20}};
    EXPECT_EQ(Flow::sizeThatFits(0, 1, children.measure(), 8, 6), QSizeF(40, 20));
}

TEST(StudioFlowLayoutRows, PlacesRowsByAlignmentAndCentresItemsInTheirRow)
{
    Children children;
    children.sizes = {{40, 20}, {40, 30}, {30, 10}};
    const QRectF bounds(10, 5, 100, 100);
    struct Case {
        Flow::Alignment alignment;
        double firstRowX;
        double secondRowX;
    };
    for (const Case& c : {Case{Flow::Alignment::leading, 10, 10}, Case{Flow::Alignment::center, 16, 45},
                          Case{Flow::Alignment::trailing, 22, 80}}) {
        const QList<QRectF> places = Flow::placements(bounds, 3, children.measure(), 8, 6, c.alignment);
        // The shorter child is centred in the 30-point row; the second row starts 6 below it.
        EXPECT_EQ(places[0], QRectF(c.firstRowX, 10, 40, 20));
        EXPECT_EQ(places[1], QRectF(c.firstRowX + 48, 5, 40, 30));
        EXPECT_EQ(places[2], QRectF(c.secondRowX, 41, 30, 10));
    }
    // A row wider than the bounds never moves left of the leading edge.
    children.sizes = {{150, 10}};
    for (auto alignment : {Flow::Alignment::center, Flow::Alignment::trailing})
        EXPECT_EQ(Flow::placements(QRectF(0, 0, 100, 50), 1, children.measure(), 8, 6, alignment)[0].left(), 0);
    // Zero width: each child on its own row at its own width.
    children.fixed = true;
    children.sizes = {{40, 20}, {30, 10}};
    const QList<QRectF> stacked =
        Flow::placements(QRectF(0, 0, 0, 0), 2, children.measure(), 8, 6, Flow::Alignment::trailing);
    EXPECT_EQ(stacked[0], QRectF(0, 0, 40, 20));
    EXPECT_EQ(stacked[1], QRectF(0, 26, 30, 10));
}

} // namespace StudioControlMetricsTestFile
