#pragma once

#include <QIcon>
#include <QWidget>

class ThemeManager;

// The top of the sidebar: the application's icon, its name and the
// "STUDIO SUITE" line beneath.
class SidebarHeader : public QWidget {
    Q_OBJECT
public:
    SidebarHeader(const QString& caption, ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double horizontalPadding = 14;
    // The window manager's title bar sits above the content, not over it, so
    // no room is kept for window buttons.
    static constexpr double topPadding = 14;
    static constexpr double bottomPadding = 10;
    static constexpr double spacing = 10;
    static constexpr double lineSpacing = 1;
    static constexpr double iconSide = 32;
    static constexpr double iconCornerRadius = 7.5;

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    QFont nameFont() const;
    QFont captionFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QString caption_;
    ThemeManager& themeManager_;
};
