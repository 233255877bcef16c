#pragma once

#include "menubar/MenuBarCardPrimitives.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QSizeF>

#include <functional>
#include <optional>

// The small button every card button is made of: an optional symbol before and
// after a title, on an optional rounded or capsule background.
class MenuBarPillButton : public QAbstractButton {
public:
    explicit MenuBarPillButton(QWidget* parent = nullptr);

    struct Look {
        QString title;
        QFont font;
        std::optional<QString> leadingSymbol;
        std::optional<QString> trailingSymbol;
        QColor tint;
        // Negative: a capsule, half the smaller side.
        double cornerRadius = -1;
        double horizontalPadding = 7.5;
        double verticalPadding = 3;
        double iconSpacing = 3.5;
        std::optional<QColor> background;
        // Title against the left edge, trailing symbol against the right one.
        bool fullRowAlignment = false;
        bool isEnabled = true;
        std::optional<QString> toolTip;
    };
    void configure(const Look& look);

    // Run by a click while enabled.
    std::function<void()> onTap;

    // The size the content wants.
    QSizeF pillSize();

    QSize sizeHint() const override;
    const QString& pillTitle() const { return look_.title; }
    const Look& look() const { return look_; }
    // 0.72 while pressed.
    double opacity() const { return isDown() ? 0.72 : 1.0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void measureTextIfNeeded();
    void layoutContent();
    double symbolBox() const;

    Look look_;
    MenuBarCardImage leading_;
    MenuBarCardLabel label_;
    MenuBarCardImage trailing_;
    QSizeF cachedTextSize_;
    bool cachedMetricsValid_ = false;
    bool contentLaidOut_ = false;
};
