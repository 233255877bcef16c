#pragma once

#include "framework/PermissionProbe.h"

#include <QWidget>

class AppLifecyclePreferences;

// The three-step setup guide laid over the whole Studio window while
// AppLifecyclePreferences::showOnboarding() is true: Welcome, Permissions and
// Ready. Probes the permissions when shown, on activation and every 1.2 s
// while the Permissions step shows.
class OnboardingModalView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingModalView(QWidget* parent = nullptr);
    OnboardingModalView(AppLifecyclePreferences& lifecycle, QWidget* parent = nullptr);
    ~OnboardingModalView() override;

    // 0 Welcome, 1 Permissions, 2 Ready.
    int step() const { return step_; }
    const PermissionStatuses& statuses() const { return statuses_; }

    void syncWithPresentation();
    void goToStep(int step);
    void finish();
    void dismissIfCompleted();

Q_SIGNALS:
    void stepChanged(int step);
    void statusesChanged();

private:
    AppLifecyclePreferences& lifecycle_;
    int step_ = 0;
    PermissionStatuses statuses_;
};
