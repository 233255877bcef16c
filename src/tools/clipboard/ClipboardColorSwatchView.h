#pragma once

#include "tools/clipboard/ClipboardColorInfo.h"

#include <QColor>
#include <QWidget>

// A square sample of a colour found in copied text, with a 1-point outline
// inside its rounded edge. Translucent colours show what lies behind.
class ClipboardColorSwatchView : public QWidget {
    Q_OBJECT
public:
    ClipboardColorSwatchView(ClipboardColorInfo color, double size, double cornerRadius, QColor borderColor,
                             QWidget* parent = nullptr);

    const ClipboardColorInfo& color() const { return color_; }
    void setBorderColor(const QColor& color);
    static QColor fillColor(const ClipboardColorInfo& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClipboardColorInfo color_;
    double size_;
    double cornerRadius_;
    QColor borderColor_;
};
