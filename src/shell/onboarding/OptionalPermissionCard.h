#pragma once

#include "framework/ToolManifest.h"

#include <QList>
#include <QWidget>

#include <functional>

class LocalizationCenter;
class QLabel;
class StudioButton;
class ThemeManager;

// An optional permission in the setup guide, as a compact row: badge, title
// with a status dot, and Grant (or the word "Granted") beside Open Settings.
// The card only shows: the container owns the status and the actions.
class OptionalPermissionCard : public QWidget {
    Q_OBJECT
public:
    OptionalPermissionCard(Permission permission, PermissionStatus status, std::function<void()> onGrant,
                           std::function<void()> onOpenSettings, LocalizationCenter& l10n, ThemeManager& themeManager,
                           QWidget* parent = nullptr);

    static constexpr double cornerRadius = 10;
    static constexpr double badgeSize = 28;
    static constexpr int dotSize = 6;

    Permission permission() const { return permission_; }
    PermissionStatus status() const { return status_; }
    void setStatus(PermissionStatus status);

    // The buttons shown, in order.
    QList<StudioButton*> shownButtons() const;
    // "Granted", shown in Grant's place once granted.
    QLabel* grantedLabel() const { return granted_; }
    QColor dotColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void retranslate();
    void applyStyle();

    Permission permission_;
    PermissionStatus status_;
    LocalizationCenter& l10n_;
    ThemeManager& themeManager_;
    QLabel* title_ = nullptr;
    QWidget* dot_ = nullptr;
    StudioButton* grant_ = nullptr;
    QLabel* granted_ = nullptr;
    StudioButton* openSettings_ = nullptr;
};
