#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QAbstractButton>

class ThemeManager;
class ToolIconBadge;

// The look the sidebar's rows share: a leading item, the title and an optional
// trailing item on a rounded highlight that takes the accent while selected and
// a faint tint while hovered. The leading item is the tool badge unless a row
// shows something else there.
class SidebarRowButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double horizontalPadding = 9;
    static constexpr double verticalPadding = 6;
    static constexpr double spacing = 10;
    static constexpr double cornerRadius = 6.5;
    static constexpr double badgeSize = 26;

    QString title() const { return text(); }
    void setTitle(const QString& title);
    const QString& symbol() const { return symbol_; }
    const ToolTheme& theme() const { return theme_; }
    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);
    bool isHovered() const { return isHovered_; }

    ToolIconBadge* iconBadge() const { return badge_; }
    QWidget* leadingItem() const { return leading_; }

    ColorScheme colorScheme() const;
    // The user's accent for the scheme, and the colour of text on it.
    QColor accent() const;
    QColor accentForeground() const;
    QColor backgroundColor() const;
    QColor titleColor() const;
    QFont titleFont() const;
    // Where the title is drawn, for the row's current size.
    QRectF titleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    SidebarRowButton(QString title, QString symbol, ToolTheme theme, bool isSelected, ThemeManager& themeManager,
                     QWidget* parent);

    ThemeManager& themeManager() const { return themeManager_; }
    // Puts the widget in the leading place (the badge when null).
    void setLeadingItem(QWidget* item);
    // The trailing item's size (empty when there is none) and its drawing.
    virtual QSizeF trailingSize() const { return {}; }
    virtual void paintTrailing(QPainter&, const QRectF&) const {}
    // Selection, palette or theme changed: colours of child items may follow.
    virtual void lookDidChange() {}
    void refresh();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeLeadingItem();
    // The leading item's room: at least the badge's.
    QSize leadingBox() const;

    QString symbol_;
    ToolTheme theme_;
    bool isSelected_;
    bool isHovered_ = false;
    ThemeManager& themeManager_;
    ToolIconBadge* badge_ = nullptr;
    QWidget* leading_ = nullptr;
};
