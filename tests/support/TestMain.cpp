#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include "services/futures/SettleBackgroundWork.h"
#include "support/CiSkipGuard.h"
#include <gtest/gtest.h>

// One QApplication for the whole test program; offscreen unless a test suite
// runs on a private display.
int main(int argc, char** argv)
{
    // Listing the tests (and any run without a display) needs no X server.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The private folder (drop staging, sockets) of the code under test is a
    // throw-away one, never the user's own.
    QTemporaryDir runtime;
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // So are the settings: tests run side by side, and one that changes a shared
    // setting (the language, the theme) must not change it for the others, nor
    // for the user who runs them. A test program a test starts shares its folder.
    QTemporaryDir config;
    if (!qEnvironmentVariableIsSet("BRIMORA_TEST_CONFIG_HOME") && config.isValid()) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        qputenv("BRIMORA_TEST_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    installCiSkipGuard();
    const int failed = RUN_ALL_TESTS();
    // Probes a test left running still deliver their continuations before teardown.
    settleBackgroundWork();
    return failed;
}
