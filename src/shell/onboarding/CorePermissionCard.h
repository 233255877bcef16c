#pragma once

#include "framework/ToolManifest.h"
#include "ui/controls/StudioCard.h"

#include <QList>

#include <functional>

class LocalizationCenter;
class PermissionStatusCapsule;
class QLabel;
class StudioButton;

// A required permission in the setup guide: badge, title with its status,
// the reason, and Grant / Open Settings. For screen reading while it is
// missing, also a note and a Relaunch button: the display connection is made
// at start. The card only shows: the container owns the status and the actions.
class CorePermissionCard : public StudioCard {
    Q_OBJECT
public:
    CorePermissionCard(Permission permission, PermissionStatus status, std::function<void()> onGrant,
                       std::function<void()> onOpenSettings, LocalizationCenter& l10n, ThemeManager& themeManager,
                       QWidget* parent = nullptr);

    static constexpr double padding = 11;
    static constexpr double badgeSize = 36;

    Permission permission() const { return permission_; }
    PermissionStatus status() const { return status_; }
    void setStatus(PermissionStatus status);

    // The buttons shown, in order.
    QList<StudioButton*> shownButtons() const;
    QLabel* statusLabel() const;
    QLabel* relaunchNote() const { return note_; }
    // What "Relaunch Brimora" runs; relaunchApplication() unless a test says otherwise.
    void setRelaunchAction(std::function<void()> relaunch) { relaunch_ = std::move(relaunch); }

private:
    void render();
    void retranslate();
    void applyStyle();
    bool offersRelaunch() const;

    Permission permission_;
    PermissionStatus status_;
    std::function<void()> relaunch_;
    LocalizationCenter& l10n_;
    ThemeManager& themeManager_;
    QLabel* title_ = nullptr;
    PermissionStatusCapsule* statusLabel_ = nullptr;
    QLabel* reason_ = nullptr;
    QLabel* note_ = nullptr;
    StudioButton* grant_ = nullptr;
    StudioButton* openSettings_ = nullptr;
    StudioButton* relaunchButton_ = nullptr;
};
