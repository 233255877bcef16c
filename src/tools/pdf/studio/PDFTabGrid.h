#pragma once

#include "tools/pdf/studio/PDFStudioLayout.h"

#include <QList>
#include <QWidget>

class ThemeManager;

// Lays its children out as the adaptive grid of the workflow tabs: as many
// columns as the width takes at the font size and the titles' widths, every
// cell filled by its child, the rows centred.
class PDFTabGrid : public QWidget {
    Q_OBJECT
public:
    explicit PDFTabGrid(ThemeManager& themeManager, QWidget* parent = nullptr);

    void addCell(QWidget* cell);
    const QList<QWidget*>& cells() const { return cells_; }
    int columnCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A column is never narrower than the widest tab's whole title needs.
    double cellMinimum() const;
    PDFGridColumns columnsFor(double width) const;
    int rowHeight() const;
    void place();

    ThemeManager& themeManager_;
    QList<QWidget*> cells_;
};
