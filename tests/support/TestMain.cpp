#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include "services/futures/SettleBackgroundWork.h"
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
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // Probes a test left running still deliver their continuations before teardown.
    settleBackgroundWork();
    return failed;
}
