#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/FittedText.h"

#include <QAbstractButton>

#include <optional>

class ThemeManager;
class ToolIconBadge;

// A full-width clickable row: the tool's badge, a title and an optional subtitle,
// each wrapped to at most two lines (shrunk a little before either is cut). The active tile is tinted with the user's accent; an inactive
// one shows a faint fill while hovered. clicked() is its action.
class StudioActionTile : public QAbstractButton {
    Q_OBJECT
public:
    StudioActionTile(QString title, std::optional<QString> subtitle, QString symbol, ToolTheme theme, bool isActive,
                     std::optional<double> fixedHeight, QWidget* parent = nullptr);
    StudioActionTile(QString title, std::optional<QString> subtitle, QString symbol, ToolTheme theme, bool isActive,
                     std::optional<double> fixedHeight, ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double cornerRadius = 8;
    static constexpr double badgeSize = 34;
    static constexpr double spacing = 10;
    static constexpr double textSpacing = 2;
    static constexpr double horizontalPadding = 11;
    static constexpr double verticalPadding = 9.5;

    QString title() const { return text(); }
    void setTitle(const QString& title);
    const std::optional<QString>& subtitle() const { return subtitle_; }
    void setSubtitle(const std::optional<QString>& subtitle);
    void setSymbol(const QString& symbol);
    void setTheme(const ToolTheme& theme);
    bool isActive() const { return isActive_; }
    void setActive(bool active);
    const std::optional<double>& fixedHeight() const { return fixedHeight_; }
    bool isHovered() const { return isHovered_; }

    // "title" alone, or "title - subtitle".
    static QString tooltipText(const QString& title, const std::optional<QString>& subtitle);

    ColorScheme colorScheme() const;
    QColor accentFill() const;
    QColor hoverFill() const;
    QColor borderColor() const;

    // The title and subtitle as laid out at the tile's width now.
    FittedText shownTitle() const { return fittedTitle(width()); }
    std::optional<FittedText> shownSubtitle() const { return fittedSubtitle(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !fixedHeight_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void refresh();
    double naturalHeight(double width) const;
    double textWidth(double width) const;
    int lineLimit() const;
    FittedText fittedTitle(double width) const;
    std::optional<FittedText> fittedSubtitle(double width) const;

    std::optional<QString> subtitle_;
    bool isActive_;
    std::optional<double> fixedHeight_;
    ThemeManager& themeManager_;
    ToolIconBadge* badge_ = nullptr;
    bool isHovered_ = false;
};
