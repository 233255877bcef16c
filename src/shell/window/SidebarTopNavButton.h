#pragma once

#include "shell/window/SidebarRowButton.h"

class MiniSpinner;

// Home and History at the top of the sidebar: the row look with a count
// capsule while the count is at least 1, and a spinner in place of the badge
// while work runs.
class SidebarTopNavButton : public SidebarRowButton {
    Q_OBJECT
public:
    SidebarTopNavButton(QString title, QString symbol, ToolTheme theme, int badgeCount, bool isRunning,
                        bool isSelected, ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double countHorizontalPadding = 6.5;
    static constexpr double countVerticalPadding = 1.5;

    int badgeCount() const { return badgeCount_; }
    void setBadgeCount(int count);
    bool isRunning() const { return isRunning_; }
    void setRunning(bool running);
    MiniSpinner* spinner() const { return spinner_; }

    QString countText() const;
    QFont countFont() const;
    QColor countColor() const;
    QColor countFill() const;
    QColor spinnerTint() const;
    // The count capsule's size; empty while the count is 0.
    QSizeF trailingSize() const override;

protected:
    void paintTrailing(QPainter& painter, const QRectF& box) const override;
    void lookDidChange() override;

private:
    int badgeCount_;
    bool isRunning_;
    MiniSpinner* spinner_ = nullptr;
};
