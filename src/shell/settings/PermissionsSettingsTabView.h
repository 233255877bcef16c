#pragma once

#include "framework/PermissionProbe.h"
#include "services/futures/ThenIfNewest.h"

#include <QFuture>
#include <QList>
#include <QTimer>
#include <QWidget>

class AppLifecyclePreferences;
class AppNavigation;
class LocalizationCenter;
class PermissionsSettingsTabCard;
class QLabel;
class QScrollArea;
class StudioButton;
class ThemeManager;

// The Permissions tab: the way back into the setup guide and a card per
// permission with its live status. While on screen it probes at once, then
// every 1.5 s up to 12 probes in all (stopping once everything is granted),
// and again whenever Brimora becomes active.
class PermissionsSettingsTabView : public QWidget {
    Q_OBJECT
public:
    explicit PermissionsSettingsTabView(QWidget* parent = nullptr);
    PermissionsSettingsTabView(AppLifecyclePreferences& lifecycle, ThemeManager& themeManager,
                               LocalizationCenter& l10n, QWidget* parent = nullptr);
    ~PermissionsSettingsTabView() override;

    static constexpr int pollIntervalMs = 1500;
    static constexpr int refreshesPerAppearance = 12;

    // The navigation that shows the Studio; null: the shared one.
    void setNavigation(AppNavigation* navigation) { navigation_ = navigation; }

    // The last probed statuses; starts empty.
    const PermissionStatuses& statuses() const { return statuses_; }
    // A permission not probed yet counts as never asked.
    PermissionStatus status(Permission permission) const;
    // True only when all six were probed and each is granted.
    bool allPermissionsGranted() const;
    bool isPolling() const { return polling_; }

    // Probes every permission off the GUI thread and keeps the result when it differs.
    QFuture<void> refreshStatuses();
    // Asks for the permission, then probes again.
    void grant(Permission permission);
    // Closes the settings window holding this tab and shows the setup guide at
    // its permissions step in the Studio.
    void openSetupGuide();

    QScrollArea* scrollArea() const { return scroll_; }
    StudioButton* setupGuideButton() const { return guideButton_; }
    QLabel* setupGuideSubtitle() const { return guideSubtitle_; }
    // The cards in the order of all permissions.
    const QList<PermissionsSettingsTabCard*>& cards() const { return cards_; }
    PermissionsSettingsTabCard* card(Permission permission) const;

Q_SIGNALS:
    // A probe's result reached the tab (changed or not).
    void refreshed();
    void statusesChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildGuideCard(QWidget* parent);
    void startPolling();
    void stopPolling();
    void pollOnce();
    void takeStatuses(const PermissionStatuses& statuses);
    void applyTexts();
    void applyFonts();
    void applyColors();

    AppLifecyclePreferences& lifecycle_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    AppNavigation* navigation_ = nullptr;
    PermissionStatuses statuses_;

    // Each appearance polls under its own number, so a probe still running
    // when the tab hid cannot continue an old poll.
    quint64 pollGeneration_ = 0;
    int pollRefreshes_ = 0;
    bool polling_ = false;
    QTimer pollTimer_;

    QScrollArea* scroll_ = nullptr;
    QLabel* guideTitle_ = nullptr;
    QLabel* guideSubtitle_ = nullptr;
    StudioButton* guideButton_ = nullptr;
    QList<PermissionsSettingsTabCard*> cards_;
    NewestRequest probes_;
};
