/*
 * Declares a button that paints its own field, icon and title and leaves the shortcut to a child
 * widget, with the measurements that its layout and painting share.
 */
#pragma once

#include "services/theme/Appearance.h"

#include <QAbstractButton>

class KeycapBadge;
class ThemeManager;

// "Search tools" with its shortcut's key caps, on a light rounded field: the
// sidebar's way into the command palette.
class SidebarSearchButton : public QAbstractButton {
    Q_OBJECT
public:
    SidebarSearchButton(const QString& title, ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double horizontalPadding = 10;
    static constexpr double verticalPadding = 7;
    static constexpr double spacing = 8;
    static constexpr double cornerRadius = 7;
    static constexpr double borderWidth = 0.75;

    KeycapBadge* keycaps() const { return keycaps_; }
    ColorScheme colorScheme() const;
    // Both colours depend on the scheme alone, so they can be asked for without a button.
    static QColor fillColor(ColorScheme scheme);
    static QColor borderColor(ColorScheme scheme);
    QFont titleFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double symbolSide() const;
    void refresh();

    ThemeManager& themeManager_;
    // Created in the constructor as a child of the button, so Qt deletes it with the button.
    KeycapBadge* keycaps_ = nullptr;
};
