#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QAbstractButton>

class ThemeManager;

// One workflow tab of the PDF Studio: the symbol and the title side by side on
// a rounded tile that fills its grid cell; selected, the tile is the tool's
// gradient and the content white.
class PDFWorkflowTabButton : public QAbstractButton {
    Q_OBJECT
public:
    PDFWorkflowTabButton(const QString& title, QString symbol, ToolTheme theme, ThemeManager& themeManager,
                         QWidget* parent = nullptr);

    static constexpr double cornerRadius = 10;
    static constexpr double contentSpacing = 6;
    static constexpr double horizontalPadding = 9;
    static constexpr double verticalPadding = 4;
    static constexpr double minimumScale = 0.78;

    const QString& symbol() const { return symbol_; }
    // The shown title, also read as written by assistive technologies: a
    // button's text alone would lose the "&" of "Protect & Unlock".
    void setTitle(const QString& title);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovered() const { return hovered_; }

    ColorScheme colorScheme() const;
    // The tile's fill when not selected, and the border in each state.
    static QColor unselectedFill(ColorScheme scheme, bool hovered);
    static QColor borderColor(bool selected, bool hovered, const QColor& primaryText);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Only the store selects a tab; a click asks it to.
    void nextCheckState() override {}

private:
    QFont labelFont() const;

    QString symbol_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    bool selected_ = false;
    bool hovered_ = false;
};
