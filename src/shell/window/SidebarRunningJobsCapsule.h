#pragma once

#include <QAbstractButton>

class MiniSpinner;
class ThemeManager;

// The footer's capsule while jobs run: a spinner and the running count on the
// accent; a click shows the task history.
class SidebarRunningJobsCapsule : public QAbstractButton {
    Q_OBJECT
public:
    SidebarRunningJobsCapsule(ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double horizontalPadding = 7;
    static constexpr double verticalPadding = 4;
    static constexpr double spacing = 4;

    int count() const { return count_; }
    void setCount(int count);
    QFont countFont() const;
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    ThemeManager& themeManager_;
    MiniSpinner* spinner_ = nullptr;
    int count_ = 0;
};
