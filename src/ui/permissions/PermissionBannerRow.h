/*
 * Declares a row whose permission is fixed at construction: showing a different one takes a new
 * row. Clicks leave it only as signals, so the row does nothing about a permission until someone
 * connects to them.
 */
#pragma once

#include "framework/ToolManifest.h"

#include <QWidget>

class LocalizationCenter;
class QLabel;
class StudioButton;
class ThemeManager;
class ToolIconBadge;

// One missing permission in the banner: its badge, title and reason, and the
// Grant and Open Settings buttons, on a faintly tinted rounded panel.
class PermissionBannerRow : public QWidget {
    Q_OBJECT
public:
    PermissionBannerRow(Permission permission, ThemeManager& themeManager, LocalizationCenter& l10n,
                        QWidget* parent = nullptr);

    Permission permission() const { return permission_; }
    // The widgets handed out here are children of the row and are destroyed with it, so don't keep
    // the pointers beyond a rebuild of the banner's rows.
    ToolIconBadge* badge() const { return badge_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* reasonLabel() const { return reason_; }
    StudioButton* grantButton() const { return grant_; }
    StudioButton* openSettingsButton() const { return openSettings_; }

Q_SIGNALS:
    void grantRequested(Permission permission);
    void openSettingsRequested(Permission permission);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTexts();
    void applyTheme();

    Permission permission_;
    // Held by reference, so both services must outlive the row.
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolIconBadge* badge_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* reason_ = nullptr;
    StudioButton* grant_ = nullptr;
    StudioButton* openSettings_ = nullptr;
};
