#pragma once

#include "framework/ToolManifest.h"
#include "ui/controls/StudioCard.h"

#include <QStringList>

class CapsuleLabel;
class LineLimitedLabel;
class LocalizationCenter;
class StudioButton;
class ThemeManager;
class ToolIconBadge;

// One permission on the Permissions tab: badge, title, status capsule, the
// reason in at most two lines and the buttons that fit the status, wrapping
// onto a second row when they do not fit side by side. It shows the status it
// is given; asking and probing are the tab's.
class PermissionsSettingsTabCard : public StudioCard {
    Q_OBJECT
public:
    PermissionsSettingsTabCard(Permission permission, PermissionStatus status, ThemeManager& themeManager,
                               LocalizationCenter& l10n, QWidget* parent = nullptr);

    static constexpr int smallestContentHeight = 108;

    Permission permission() const { return permission_; }
    PermissionStatus status() const { return status_; }
    void setStatus(PermissionStatus status);

    // The texts shown now, as drawn.
    QString shownTitle() const;
    QString shownStatus() const;
    QString shownReason() const;
    // The labels of the buttons offered now, in order.
    QStringList shownButtons() const;

    StudioButton* grantButton() const { return grant_; }
    StudioButton* openSettingsButton() const { return openSettings_; }
    StudioButton* relaunchButton() const { return relaunch_; }

Q_SIGNALS:
    void grantClicked();
    void openSettingsClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyStatus();
    void applyTexts();
    void applyFonts();
    void applyColors();

    Permission permission_;
    PermissionStatus status_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolIconBadge* badge_ = nullptr;
    LineLimitedLabel* title_ = nullptr;
    CapsuleLabel* capsule_ = nullptr;
    LineLimitedLabel* reason_ = nullptr;
    StudioButton* grant_ = nullptr;
    StudioButton* openSettings_ = nullptr;
    StudioButton* relaunch_ = nullptr;
};
