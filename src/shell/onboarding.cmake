# The setup guide: its frame, step pages and permission cards.
list(APPEND SHELL_SOURCES onboarding/OnboardingModalView.cpp)
