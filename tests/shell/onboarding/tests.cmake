# Tests of shell/onboarding.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/onboarding/OnboardingLayerTest.cpp
  shell/onboarding/OnboardingModalViewTest.cpp
  shell/onboarding/OnboardingReviewTest.cpp
  shell/onboarding/PermissionCardsTest.cpp)
# The first launch of the real program (AccessibilityProbe comes with the home area's tests).
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES shell/onboarding/OnboardingOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES OnboardingOnDesktop)
