#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/metadata/MetadataCategory.h"

#include <QList>
#include <QRectF>
#include <QWidget>

// The removed-metadata box: "Removed:" and one chip per category, wrapping.
class RemovedMetadataBox : public QWidget {
public:
    RemovedMetadataBox(QList<MetadataCategory> categories, ToolTheme theme, double scale, QWidget* parent);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    QFont chipFont() const;
    // The label first, then the chips, wrapped into rows inside 10 / 9 margins.
    QList<QRectF> layoutItems(double width) const;

    QList<MetadataCategory> categories_;
    ToolTheme theme_;
    double scale_;
};
