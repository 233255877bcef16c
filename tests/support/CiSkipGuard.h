#pragma once

#include <string>

// CI's machine has every package and runs as root, so a test that skips there
// hides a fault of its own or of the machine's set-up. Under CI=true a skipped
// test fails with its name and its reason, unless the allow-list
// (tests/ci-skips.txt) names it with the reason it cannot run on that machine.
// Call before RUN_ALL_TESTS, after InitGoogleTest.
void installCiSkipGuard();

// The allow-list's reason for a test ("Suite.Name"); empty when it is not on it.
// Each line of the list is a name (gtest's * and ? as wildcards), white space,
// and the reason; # starts a comment.
std::string ciSkipAllowance(const std::string& listText, const std::string& testName);
