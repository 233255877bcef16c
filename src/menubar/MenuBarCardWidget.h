#pragma once

#include "menubar/MenuBarCardPrimitives.h"

#include <QWidget>

#include <functional>
#include <vector>

// What the drawn tray cards share: the rule that skips a render when nothing it
// depends on changed, lazy layout, the rounded card behind everything, and
// plain-text tooltips for the texts drawn on it.
class MenuBarCardWidget : public QWidget {
public:
    explicit MenuBarCardWidget(QWidget* parent = nullptr);

    // The height the content wants: 60 until the first model.
    virtual double intrinsicHeight() const = 0;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override;

    double fontScale() const { return fontScale_; }
    bool isDark() const { return isDark_; }
    double preferredWidth() const { return preferredWidth_; }
    // Full renders and layout requests so far.
    int renderCount() const { return renderCount_; }
    int layoutRequestCount() const { return layoutRequestCount_; }

protected:
    // Renders when the key changed, the scale differs from the last render or
    // the appearance does (or none was rendered yet): storeModel keeps the new
    // model first. Otherwise only a width change of more than half a
    // point relays the card out.
    void applyUpdate(bool keyChanged, double fontScale, bool isDark, double preferredWidth,
                     const std::function<void()>& storeModel);
    virtual bool hasModel() const = 0;
    virtual void renderModel() = 0;
    virtual void layoutContents() = 0;
    virtual void paintContents(QPainter& painter) const = 0;
    // The texts that may show a tooltip, topmost last.
    virtual std::vector<const MenuBarCardLabel*> toolTipLabels() const = 0;
    void layoutIfNeeded();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    MenuBarCardLayer card_;

private:
    void requestLayout();

    double fontScale_ = 1;
    bool isDark_ = true;
    double preferredWidth_;
    bool needsLayout_ = false;
    bool layoutPosted_ = false;
    int renderCount_ = 0;
    int layoutRequestCount_ = 0;
};

// A button's frame in whole pixels: the origin rounded, the size rounded up.
QRect cardPixelFrame(double x, double y, QSizeF size);
