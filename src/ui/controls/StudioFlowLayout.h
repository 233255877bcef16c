#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

// Places its items left to right and wraps them onto further rows when the width
// runs out, like words in a paragraph; each row is aligned leading, centred or
// trailing and items are centred vertically in their row. The numeric rules are
// pure static functions so they can be checked in tables.
class StudioFlowLayout : public QLayout {
    Q_OBJECT
public:
    enum class Alignment { leading, center, trailing };

    struct RowItem {
        int index = 0;
        QSizeF size;
    };
    struct Row {
        QList<RowItem> items;
        double width = 0;
        double height = 0;
    };
    // The size a child answers: its ideal size with no width, else its size for the width proposed.
    using Measure = std::function<QSizeF(int index, std::optional<double> proposedWidth)>;

    StudioFlowLayout(double spacing, double rowSpacing, Alignment alignment, QWidget* parent = nullptr);
    ~StudioFlowLayout() override;

    static std::vector<Row> rows(std::optional<double> proposedWidth, int count, const Measure& measure,
                                 double spacing);
    static QSizeF sizeThatFits(std::optional<double> proposedWidth, int count, const Measure& measure,
                               double spacing, double rowSpacing);
    // The rectangle of each child, by index, inside the bounds.
    static QList<QRectF> placements(const QRectF& bounds, int count, const Measure& measure, double spacing,
                                    double rowSpacing, Alignment alignment);

    double flowSpacing() const { return spacing_; }
    void setFlowSpacing(double spacing);
    double rowSpacing() const { return rowSpacing_; }
    void setRowSpacing(double rowSpacing);
    Alignment flowAlignment() const { return alignment_; }
    void setFlowAlignment(Alignment alignment);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> shownItems() const;
    static Measure measureOf(const QList<QLayoutItem*>& items);

    QList<QLayoutItem*> items_;
    double spacing_;
    double rowSpacing_;
    Alignment alignment_;
};
