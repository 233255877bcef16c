#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <string>

// Tests that need a process of their own (other locale variables, a mount
// namespace, a private system bus) run themselves again in a child of this
// test program, with only the current test selected.
struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    // The child ran the one test and it passed (neither failed nor skipped).
    bool passed() const;
    // The output for a failure message: CTest takes a test whose output holds
    // gtest's skip line for skipped, whatever its exit code, so that line is
    // written another way.
    std::string shown() const;
};

// Runs the current test in a child with the given environment; the wrapper, when
// given, is the command that starts the program (unshare, dbus-run-session). This
// process serves its events meanwhile, as the child may look at its windows.
ChildRun runCurrentTestInChild(const QProcessEnvironment& environment, const QStringList& wrapper = {},
                               int timeoutMs = 120000);

// In the test process: runs the current test in a child with the marker variable
// set to 1, expects it to pass and returns true, and the test then returns.
// Inside that child it returns false and the test goes on.
bool reranInChild(const char* marker, const QStringList& wrapper = {});
