#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QAbstractButton>

class ThemeManager;

// One sub-tab of the Video Studio: the symbol and the title on a rounded pill
// as large as its label. Selected, it takes the tool's pastel (light) or its
// colour at 0.2 (dark); otherwise the raised surface.
class VideoSuiteTabButton : public QAbstractButton {
    Q_OBJECT
public:
    VideoSuiteTabButton(QString symbol, ToolTheme theme, ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double fontBaseSize = 13;
    static constexpr double horizontalPadding = 12;
    static constexpr double verticalPadding = 7;
    static constexpr double cornerRadius = 8;
    static constexpr double symbolSpacing = 6;

    const QString& symbol() const { return symbol_; }
    // The shown title, also the accessible name.
    void setTitle(const QString& title);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    ColorScheme colorScheme() const;
    QColor fillColor() const;
    QColor borderColor() const;
    QColor textColor() const;
    QFont labelFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Only the store selects a tab; a click asks it to.
    void nextCheckState() override {}

private:
    QString symbol_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    bool selected_ = false;
};
