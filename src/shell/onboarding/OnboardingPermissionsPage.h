#pragma once

#include "framework/PermissionProbe.h"

#include <QList>
#include <QWidget>

class CorePermissionCard;
class LocalizationCenter;
class OptionalPermissionCard;
class QLabel;
class StudioButton;
class StudioCard;
class ThemeManager;

// Step 1 of the setup guide: the two core permissions as large cards, the four
// optional ones in a card of their own, and a way to find the program file.
// Shows the statuses it is given; asks its owner for every action.
class OnboardingPermissionsPage : public QWidget {
    Q_OBJECT
public:
    OnboardingPermissionsPage(ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    static const QList<Permission>& corePermissions();
    // Before the first probe has answered, a core permission reads denied and
    // an optional one notDetermined.
    static PermissionStatus coreStatus(const PermissionStatuses& statuses, Permission permission);
    static PermissionStatus optionalStatus(const PermissionStatuses& statuses, Permission permission);

    void setStatuses(const PermissionStatuses& statuses);

    const QList<CorePermissionCard*>& coreCards() const { return coreCards_; }
    const QList<OptionalPermissionCard*>& optionalCards() const { return optionalCards_; }
    StudioCard* optionalCard() const { return optionalCard_; }
    StudioButton* showAppButton() const { return showApp_; }

Q_SIGNALS:
    void grantRequested(Permission permission);
    void openSettingsRequested(Permission permission);
    void showAppRequested();

private:
    void retranslate();
    void applyStyle();

    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QList<CorePermissionCard*> coreCards_;
    StudioCard* optionalCard_ = nullptr;
    QList<OptionalPermissionCard*> optionalCards_;
    QLabel* findProgram_ = nullptr;
    StudioButton* showApp_ = nullptr;
};
