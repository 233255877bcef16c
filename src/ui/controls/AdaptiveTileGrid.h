#pragma once

#include <QList>
#include <QWidget>

// Tiles in as many equal columns as fit at a minimum column width, filled row by
// row; one column when even that does not fit. Rows are as far apart as columns
// unless given a row spacing of their own.
class AdaptiveTileGrid : public QWidget {
    Q_OBJECT
public:
    AdaptiveTileGrid(double minimumColumnWidth, double spacing, QWidget* parent = nullptr);
    AdaptiveTileGrid(double minimumColumnWidth, double spacing, double rowSpacing, QWidget* parent = nullptr);

    static int columnCount(double width, double minimumColumnWidth, double spacing);

    void addTile(QWidget* tile);
    const QList<QWidget*>& tiles() const { return tiles_; }
    int columns() const { return columnCount(width(), minimumColumnWidth_, spacing_); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowHeight() const;
    void place();

    double minimumColumnWidth_;
    double spacing_;
    double rowSpacing_;
    QList<QWidget*> tiles_;
};
