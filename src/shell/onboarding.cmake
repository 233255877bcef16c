# The setup guide: its frame, step pages and permission cards.
list(APPEND SHELL_SOURCES
  onboarding/CorePermissionCard.cpp
  onboarding/OnboardingFeatureCard.cpp
  onboarding/OnboardingLabels.cpp
  onboarding/OnboardingModalView.cpp
  onboarding/OnboardingPermissionsPage.cpp
  onboarding/OnboardingReadyPage.cpp
  onboarding/OnboardingServices.cpp
  onboarding/OnboardingStepPill.cpp
  onboarding/OnboardingWelcomePage.cpp
  onboarding/OptionalPermissionCard.cpp
  onboarding/PermissionStatusCapsule.cpp
  onboarding/ShortcutCheatItem.cpp)
