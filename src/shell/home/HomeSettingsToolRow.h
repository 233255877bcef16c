#pragma once

#include "framework/ToolManifest.h"
#include "services/theme/Appearance.h"

#include <QAbstractButton>

#include <functional>

class EasedProgress;
class LocalizationCenter;
class ThemeManager;
class ToolIconBadge;

// One tool in a home page category card: its badge, title and summary on one
// line each, and a chevron. A click runs the action.
class HomeSettingsToolRow : public QAbstractButton {
    Q_OBJECT
public:
    HomeSettingsToolRow(ToolManifest manifest, std::function<void()> action, LocalizationCenter& l10n,
                        ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double cornerRadius = 7;
    static constexpr double badgeSize = 34;
    static constexpr double spacing = 11;
    static constexpr double textSpacing = 2;
    static constexpr double minimumSpacer = 6;
    static constexpr double horizontalPadding = 10;
    static constexpr double verticalPadding = 9.5;

    const ToolManifest& manifest() const { return manifest_; }
    bool isHovered() const { return isHovered_; }
    // The hover look fades in and out over 0.1 s.
    static constexpr int hoverMilliseconds = 100;
    const EasedProgress& hoverProgress() const { return *hover_; }
    // The title and summary as shown, in the language in force.
    QString shownTitle() const;
    QString shownSummary() const;

    QColor hoverFill() const;
    QColor chevronColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void refresh();
    double chevronSide() const;

    ToolManifest manifest_;
    std::function<void()> action_;
    LocalizationCenter& l10n_;
    ThemeManager& themeManager_;
    ToolIconBadge* badge_ = nullptr;
    bool isHovered_ = false;
    EasedProgress* hover_;
};
