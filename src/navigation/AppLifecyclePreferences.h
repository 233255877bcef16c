#pragma once

#include "platform/LoginItem.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <expected>
#include <functional>
#include <QStringList>
#include <optional>

class SettingsStore;
class TaskbarEntryPolicy;

// How Brimora lives on the desktop: task-bar entry, start in the tray,
// onboarding and start at login (the drop shelf keeps its own settings).
class AppLifecyclePreferences : public QObject {
    Q_OBJECT
public:
    AppLifecyclePreferences(SettingsStore& settings, LoginItem loginItem, QObject* parent = nullptr);
    static AppLifecyclePreferences& shared();

    static constexpr auto hideDockIconKey = "brimora.hideDockIcon";
    static constexpr auto startMinimizedKey = "brimora.startMinimizedToMenuBar";
    static constexpr auto onboardingCompletedKey = "brimora.onboardingCompleted.v1";

    bool hideDockIcon() const { return hideDockIcon_; }
    void setHideDockIcon(bool value);
    bool startMinimizedToMenuBar() const { return startMinimizedToMenuBar_; }
    void setStartMinimizedToMenuBar(bool value);
    bool hasCompletedOnboarding() const { return hasCompletedOnboarding_; }
    void setHasCompletedOnboarding(bool value);

    bool showOnboarding() const { return showOnboarding_; }
    void setShowOnboarding(bool value);
    int onboardingInitialStep() const { return onboardingInitialStep_; }
    void setOnboardingInitialStep(int step);
    QUuid onboardingPresentationID() const { return onboardingPresentationID_; }
    void setOnboardingPresentationID(const QUuid& id);

    bool launchAtLoginEnabled() const { return launchAtLoginEnabled_; }
    bool launchAtLoginRequiresApproval() const { return launchAtLoginRequiresApproval_; }
    std::optional<QString> launchAtLoginStatusNote() const { return launchAtLoginStatusNote_; }

    // Shows or hides Brimora's task-bar entries; with reassertWindows the
    // visible windows are brought forward once the change has been made.
    void applyTaskbarEntryPolicy(bool reassertWindows);
    void refreshLaunchAtLoginStatus();
    void setLaunchAtLogin(bool enabled);

Q_SIGNALS:
    void hideDockIconChanged(bool);
    void startMinimizedToMenuBarChanged(bool);
    void hasCompletedOnboardingChanged(bool);
    void showOnboardingChanged(bool);
    void onboardingInitialStepChanged(int);
    void onboardingPresentationIDChanged(QUuid);
    void launchAtLoginChanged();

private:
    template <typename T>
    void assign(T& field, const T& value, void (AppLifecyclePreferences::*changed)(T));
    void setLaunchAtLoginState(bool enabled, bool requiresApproval, std::optional<QString> note);

    SettingsStore& settings_;
    LoginItem loginItem_;
    TaskbarEntryPolicy* taskbarPolicy_ = nullptr;

    bool hideDockIcon_ = false;
    bool startMinimizedToMenuBar_ = false;
    bool hasCompletedOnboarding_ = false;
    bool showOnboarding_ = false;
    int onboardingInitialStep_ = 0;
    QUuid onboardingPresentationID_;
    bool launchAtLoginEnabled_ = false;
    bool launchAtLoginRequiresApproval_ = false;
    std::optional<QString> launchAtLoginStatusNote_;
};

// Starts a new Brimora and quits this one once the new process is running (the
// new process waits for this one to end before it takes over). When the new
// process cannot start, this one keeps running and tells the user why.
void relaunchApplication();

// The start of the replacement: `quit` runs only once `program` is running.
std::expected<void, QString> startReplacementInstance(const QString& program, const QStringList& arguments,
                                                      const std::function<void()>& quit);
