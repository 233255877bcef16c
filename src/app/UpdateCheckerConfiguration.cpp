#include "support/updates/UpdateChecker.h"

// The shipped program checks the update server its build names, and no other.
UpdateChecker::Configuration sharedUpdateCheckerConfiguration() { return UpdateChecker::Configuration::built(); }
