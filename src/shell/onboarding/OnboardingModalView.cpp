#include "shell/onboarding/OnboardingModalView.h"

#include "app/core/AppLifecyclePreferences.h"

OnboardingModalView::OnboardingModalView(QWidget* parent)
    : OnboardingModalView(AppLifecyclePreferences::shared(), parent)
{
}

OnboardingModalView::OnboardingModalView(AppLifecyclePreferences& lifecycle, QWidget* parent)
    : QWidget(parent)
    , lifecycle_(lifecycle)
{
}

OnboardingModalView::~OnboardingModalView() = default;

void OnboardingModalView::syncWithPresentation() { goToStep(lifecycle_.onboardingInitialStep()); }

void OnboardingModalView::goToStep(int step)
{
    step_ = step;
    Q_EMIT stepChanged(step);
}

void OnboardingModalView::finish()
{
    lifecycle_.setHasCompletedOnboarding(true);
    lifecycle_.setShowOnboarding(false);
}

void OnboardingModalView::dismissIfCompleted()
{
    if (lifecycle_.hasCompletedOnboarding())
        finish();
}
