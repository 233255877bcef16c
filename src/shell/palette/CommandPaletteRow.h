#pragma once

#include "shell/palette/CommandPaletteItem.h"

#include <QWidget>

class ThemeManager;

// One result of the palette: badge, title and subtitle, hint key caps. The
// highlighted row is filled and outlined in its theme's colour.
class CommandPaletteRow : public QWidget {
    Q_OBJECT
public:
    CommandPaletteRow(const CommandPaletteItem& item, ThemeManager& themeManager, QWidget* parent = nullptr);

    const QString& itemID() const { return itemID_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    static constexpr double cornerRadius = 10;
    // The highlight's fill and border: the theme's primary at 20 % and 50 %.
    QColor highlightFill() const;
    QColor highlightBorder() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor primaryColor() const;

    QString itemID_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    bool highlighted_ = false;
    bool pressed_ = false;
};
