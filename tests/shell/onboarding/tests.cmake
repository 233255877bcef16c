# Tests of shell/onboarding.
