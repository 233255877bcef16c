#include "app/BrimoraLauncher.h"

#include "app/AppDelegate.h"
#include "app/BrimoraApp.h"
#include "app/CommandLine.h"
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "platform/InstanceChannel.h"
#include "platform/ProcessWatch.h"
#include "platform/linux/AllocatorTuning.h"
#include "platform/x11/X11Session.h"
#include "services/futures/SettleBackgroundWork.h"
#include "services/futures/WaitingWork.h"
#include "shell/entry/QuickActionRequest.h"
#include "ui/controls/AppIconImage.h"
#include "ui/icons/StudioIcons.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>

#include <csignal>
#include <cstdio>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Fusion, with the overflow arrows of menu and tool bars drawn from our symbols.
// Qt reads its own arrow files with format detection, which loads every image
// format plugin (and their libraries) while the Studio's menu bar is made.
class BrimoraStyle final : public QProxyStyle {
public:
    BrimoraStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        const QPalette palette = option ? option->palette : QApplication::palette();
        const QString symbol =
            which == SP_ToolBarHorizontalExtensionButton ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down");
        QIcon icon;
        for (const int side : {16, 32}) {
            QPixmap pixmap = QPixmap::fromImage(
                StudioIcons::image(symbol, side, palette.color(QPalette::ButtonText), false));
            pixmap.setDevicePixelRatio(side / 16.0);
            icon.addPixmap(pixmap);
        }
        return icon;
    }
};

constexpr int kHandOverTimeoutMs = 10000;

// The first text drawn reads the description of every installed font, tens of
// milliseconds; a free thread does that while the first window is being built.
void readFontsAhead()
{
    computingWorkPool()->start([] { QFontDatabase::families(); });
}

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end Brimora the normal way, so services stop in order.
void quitOnTerminationSignals(QObject* context)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

QStringList rawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// A relaunched Brimora starts while the old one is still quitting.
void waitForPreviousInstance()
{
    const QByteArray pid = qgetenv("BRIMORA_RELAUNCH_WAIT_PID");
    if (pid.isEmpty())
        return;
    qunsetenv("BRIMORA_RELAUNCH_WAIT_PID");
    bool ok = false;
    const pid_t previous = pid_t(pid.toLongLong(&ok));
    if (ok && previous > 0 && previous != ::getpid())
        ProcessWatch::waitForExit(previous, kHandOverTimeoutMs);
}

} // namespace

int BrimoraLauncher::main(int argc, char** argv)
{
    tuneAllocator();
    const auto options = parseLaunchOptions(rawArguments(argc, argv));
    if (!options) {
        std::fprintf(stderr, "brimora: %s\n%s\nTry 'brimora --help' for more information.\n",
                     qPrintable(options.error()), qPrintable(launchUsageLine()));
        return 2;
    }
    if (options->showHelp) {
        std::fputs(qPrintable(launchHelpText()), stdout);
        return 0;
    }
    if (options->showVersion) {
        std::printf("%s\n", qPrintable(launchVersionText()));
        return 0;
    }

    // A log for a bug report: when, which area, how bad. QT_MESSAGE_PATTERN still wins.
    qSetMessagePattern(QStringLiteral("%{time hh:mm:ss.zzz} %{if-category}%{category} %{endif}%{type}: %{message}"));
    waitForPreviousInstance();

    const auto paths = InstanceChannel::defaultPaths();
    std::unique_ptr<InstanceLock> lock;
    if (paths) {
        lock = std::make_unique<InstanceLock>(paths->lock);
        if (!lock->tryAcquire()) {
            const QStringList handOver = forwardableArguments(options->request(), QDir::currentPath());
            QElapsedTimer clock;
            clock.start();
            QString lastError;
            while (clock.elapsed() < kHandOverTimeoutMs) {
                // Once the request has reached the running Brimora it is never sent
                // again: a busy instance that answers late would get it twice.
                const int rest = std::max(1, kHandOverTimeoutMs - int(clock.elapsed()));
                const auto sent = InstanceChannel::send(paths->socket, handOver, std::min(2000, rest), rest);
                if (sent)
                    return 0;
                lastError = sent.error().message;
                if (sent.error().tooLarge) {
                    std::fprintf(stderr,
                                 "brimora: too much to hand over to the running Brimora at once: %s; "
                                 "open fewer files at a time\n",
                                 qPrintable(lastError));
                    return 1;
                }
                if (sent.error().delivered)
                    break;
                // The running Brimora may just have ended; then this one takes over.
                if (lock->tryAcquire())
                    break;
                QThread::msleep(100);
            }
            if (!lock->isHeld()) {
                std::fprintf(stderr, "brimora: Brimora is already running but did not answer: %s\n",
                             qPrintable(lastError));
                return 1;
            }
        }
    } else {
        std::fprintf(stderr, "brimora: no private folder for the instance socket (%s); running on its own\n",
                     qPrintable(paths.error()));
    }

    // Brimora speaks X11 alone: on a Wayland desktop it runs through its X server.
    // A platform set in the environment is a developer's choice and is kept.
    const bool onX11 = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (onX11 || qgetenv("QT_QPA_PLATFORM").startsWith("xcb")) {
        if (const auto problem = x11SessionProblem()) {
            std::fprintf(stderr, "brimora: %s\n", qPrintable(*problem));
            return 1;
        }
    }
    std::vector<char*> qtArguments(argv, argv + argc);
    static char platformFlag[] = "-platform";
    static char xcbPlatform[] = "xcb";
    if (onX11)
        qtArguments.insert(qtArguments.begin() + std::min<std::ptrdiff_t>(argc, 1), {platformFlag, xcbPlatform});
    int qtArgumentCount = int(qtArguments.size());
    qtArguments.push_back(nullptr);
    QApplication application(qtArgumentCount, qtArguments.data());
    QApplication::setApplicationName(QStringLiteral("Brimora"));
    QApplication::setApplicationVersion(QStringLiteral(BRIMORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("brimora"));
    if (const QIcon icon = applicationIcon(); !icon.isNull())
        QApplication::setWindowIcon(icon);
    QApplication::setQuitOnLastWindowClosed(false);
    // Brimora paints its own light and dark palettes; Fusion draws every role of them
    // the same on every desktop.
    QApplication::setStyle(new BrimoraStyle);
    quitOnTerminationSignals(&application);

    int exitCode = 0;
    {
        AppNavigation& navigation = AppNavigation::shared();
        AppLifecyclePreferences& lifecycle = AppLifecyclePreferences::shared();
        const QStringList launchArguments = options->request();
        // A start that stays in the tray draws no text; one that shows a window does.
        if (!launchArguments.isEmpty()
            || firstWindowAction(lifecycle.hasCompletedOnboarding(), lifecycle.startMinimizedToMenuBar(), false)
                   != FirstWindowAction::stayInTray)
            readFontsAhead();
        AppDelegate delegate(navigation, lifecycle, ToolRegistry::shared(), quickActionQueueFolder());
        BrimoraApp app(navigation);
        delegate.setTrayIconStarter([&app] { app.showTrayIcon(); });

        std::unique_ptr<InstanceServer> server;
        if (paths && lock && lock->isHeld()) {
            server = std::make_unique<InstanceServer>(paths->socket);
            if (const auto listening = server->listen(); !listening)
                std::fprintf(stderr, "brimora: cannot accept later launches: %s\n", qPrintable(listening.error()));
            QObject::connect(server.get(), &InstanceServer::argumentsReceived, &delegate,
                             &AppDelegate::handleForwardedArguments);
        }

        QTimer::singleShot(0, &delegate, [&delegate, launchArguments] {
            delegate.applicationDidFinishLaunching(launchArguments);
        });
        exitCode = application.exec();
    }
    // Work still in flight delivers its continuations (its receivers gone) while the
    // application object is whole.
    settleBackgroundWork();
    return exitCode;
}
