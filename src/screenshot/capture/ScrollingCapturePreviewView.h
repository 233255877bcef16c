#pragma once

#include "screenshot/capture/ScrollingPreviewTile.h"
#include "services/theme/Appearance.h"

#include <QAbstractScrollArea>
#include <QList>

// The HUD's live preview: the stitched page so far as one column of tiles, each
// stretched to the column's width with its aspect kept. Only the tiles in view
// are drawn. It scrolls to its end whenever the number of tiles changes.
class ScrollingCapturePreviewView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ScrollingCapturePreviewView(QWidget* parent = nullptr);

    void setTiles(const QList<ScrollingPreviewTile>& tiles);
    qsizetype tileCount() const { return tiles_.size(); }
    void setColorScheme(ColorScheme scheme);

    // The column's height at a width: the tiles' heights scaled to it.
    static double contentHeight(const QList<ScrollingPreviewTile>& tiles, double width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateRange();

    QList<ScrollingPreviewTile> tiles_;
    ColorScheme scheme_ = ColorScheme::dark;
};
