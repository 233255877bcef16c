#pragma once

#include "tools/dropshelf/ShelfStage.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// One option of a quick-options list as a clickable card.
class QuickDropOptionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 12;
    static constexpr double hoverScale = 1.02;
    static constexpr int hoverMs = 140;
    // Title and subtitle shrink to this share of their size before they are cut.
    static constexpr double smallestTextScale = 0.85;

    QuickDropOptionCard(QuickDropOption option, ToolTheme theme, double fontScale, QWidget* parent = nullptr);

    const QuickDropOption& option() const { return option_; }
    bool isHovered() const { return hovered_; }
    // 0 at rest, 1 hovered; eased in between.
    double hoverProgress() const { return hoverProgress_; }
    void setHovered(bool hovered);
    // The card's shape: the widget less its contents margins, the room it grows into.
    QRectF cardRect() const;
    QColor fillColor() const;
    // The symbol's and the Recommended capsule's colour: the pastel on dark.
    QColor tint() const;
    // The title fits the card whole at its width now (shrunk at most to smallestTextScale).
    bool titleIsWhole() const;
    QColor borderColor() const;
    double borderWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont fittedFont(const QString& text, double base, QFont::Weight weight, double width) const;

    QuickDropOption option_;
    ToolTheme theme_;
    double fontScale_;
    bool hovered_ = false;
    double hoverProgress_ = 0;
    QVariantAnimation* hoverAnimation_ = nullptr;
};
