#pragma once

#include "shell/settings/GeneralSettingsServices.h"

#include <QWidget>

class AppLifecyclePreferences;
class GeneralSettingsTab;
class LocalizationCenter;
class PermissionsSettingsTabView;
class ThemeManager;
class QTabWidget;

// The settings window: General, Shortcut, Permissions and About tabs over the window
// background of the colour scheme. It owns no settings; every control writes
// straight into the service that owns its value.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget* parent = nullptr);
    // With the General tab's services of the caller's own (tests).
    explicit SettingsWindow(GeneralSettingsServices services, QWidget* parent = nullptr);

    static constexpr QSize smallestSize{780, 540};
    static constexpr QSize idealSize{840, 610};
    static constexpr QSize largestSize{960, 740};

    // The background for the effective colour scheme.
    static QColor windowBackground(bool dark);
    // Puts the window, frame included, in the middle of a screen's free area.
    void placeCentred(const QRect& availableArea);

    QTabWidget* tabs() const { return tabs_; }
    GeneralSettingsTab* generalTab() const { return general_; }
    PermissionsSettingsTabView* permissionsTab() const { return permissions_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyBackground();
    void syncOnAppear();

    ThemeManager& theme_;
    LocalizationCenter& l10n_;
    AppLifecyclePreferences& lifecycle_;
    QTabWidget* tabs_ = nullptr;
    GeneralSettingsTab* general_ = nullptr;
    PermissionsSettingsTabView* permissions_ = nullptr;
};
