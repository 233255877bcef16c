/*
 * Times and exercises start-up, the tray panel's data refresh and its cards, without showing the
 * user a window. Cards built from fixture data are placed in a transparent host far off screen,
 * then laid out, painted and flushed to the X server as one frame. Functions that build widgets
 * call ensureGuiReady first, since a QWidget needs a QApplication. Timed functions keep their
 * set-up or clean-up outside the measured spans, while the popover run compares process memory
 * before, during and after fifty open and close cycles. Battery reads go through the shared
 * provider under its lock.
 */
#include "BrimoraBenchmarkFacade.h"

#include "Waiting.h"
#include "app/ShippedToolModules.h"
#include "navigation/ToolRegistry.h"
#include "framework/ByteCountFormatter.h"
#include "framework/ContentType.h"
#include "framework/ManifestMatching.h"
#include "menubar/MenuBarPanelConstants.h"
#include "services/system/ProcessTelemetryProvider.h"
#include "menubar/panel/MenuBarBenchmarkCards.h"
#include "platform/x11/X11Connection.h"
#include "services/localization/LocalizationCenter.h"
#include "services/purge/PurgeLevel.h"
#include "shell/entry/StatusItemImage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLayout>

#include <chrono>
#include <cmath>
#include <limits>

#include <unistd.h>

namespace {

using BenchmarkStartupClock = std::chrono::steady_clock;

// Keeps fractions of a millisecond: 1,500 microseconds gives 1.5.
double startupMsBetween(BenchmarkStartupClock::time_point from, BenchmarkStartupClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Falls back to a fixed identifier when the calling program has set no desktop file name.
QString benchmarkBundleIdentifier()
{
    const QString own = QGuiApplication::desktopFileName();
    return own.isEmpty() ? QStringLiteral("com.brimora.benchmarks") : own;
}

// The tray panel's stand-in host: never seen, never takes input or focus, and
// managed by no window manager, so it shows in no taskbar.
std::unique_ptr<QWidget> makeCardsHostWindow()
{
    auto host = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                                                       | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    host->setAttribute(Qt::WA_ShowWithoutActivating);
    host->setWindowOpacity(0);
    // The width is the panel's width less the padding on both sides, so the cards are laid out at
    // the width left inside the panel.
    host->setGeometry(-5000, -5000, int(std::lround(double(menuBarPanelWidth))) - 2 * menuBarPanelPadding, 520);
    return host;
}

std::unique_ptr<QWidget> makeFixtureCards(const BatterySnapshot& battery)
{
    return makeMenuBarBenchmarkCardsController(AppFontSize::medium, BrimoraBenchmarkFacade::fixtureApps(),
                                               BrimoraBenchmarkFacade::fixtureMemory(), battery);
}

// One frame: shown, laid out, painted, the events handled and the X requests sent.
void showCardsFrame(QWidget& host)
{
    host.show();
    // The search is recursive. Activating the layouts here settles sizes before the paint instead
    // of waiting for a posted layout request.
    for (QWidget* child : host.findChildren<QWidget*>())
        if (child->layout())
            child->layout()->activate();
    // repaint() paints at once, whereas update() would only queue a paint event.
    host.repaint();
    QCoreApplication::processEvents();
    // Without the flush, requests could stay in the client's buffer and fall outside the measured
    // frame.
    if (xcb_connection_t* connection = X11::connection())
        xcb_flush(connection);
}

// The cards widget set as the host's content.
void setCardsContent(QWidget& host, QWidget* cards)
{
    if (!cards)
        return;
    // The host becomes the owner, so callers must release their own pointer first. Reparenting
    // also hides a widget, which is why show() follows.
    cards->setParent(&host);
    cards->move(0, 0);
    cards->show();
}

// The condition is never true, so only the time limit ends the wait.
void runFacadeLoopFor(qint64 ms)
{
    serveUntil([] { return false; }, ms);
}

// Divides by 1024 × 1024, so 3,145,728 bytes gives 3.0.
double popoverMegabytes(quint64 bytes) { return double(bytes) / 1048576.0; }

ProcessTelemetryProvider::RunningAppsSnapshot benchmarkAppsSnapshot(bool force)
{
    return ProcessTelemetryProvider::shared().runningAppsSnapshot(false, RunningAppsPolicy::SortOrder::memory, qint32(getpid()),
                                                                  benchmarkBundleIdentifier(), std::nullopt, force);
}

// The guard is held until the snapshot has been read. Empty when the provider has no reading to
// give.
std::optional<BatterySnapshot> lockedBatteryRead()
{
    BatteryDataProvider& provider = BatteryDataProvider::shared();
    const std::lock_guard guard(provider.lock);
    return provider.readSnapshot();
}

} // namespace

void BrimoraBenchmarkFacade::ensureGuiReady()
{
    // An existing application object is kept. QApplication holds on to argc and argv for its whole
    // life, so both are static, and the object is deliberately not deleted here.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "brimora-bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    // Closing the facade's hidden windows must never end the caller's program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

namespace {

// Holds the one reading shared by the setter and the start-up work. An empty function means the
// system is asked.
std::function<std::optional<SystemMemorySnapshot>()>& startupMemoryReading()
{
    static std::function<std::optional<SystemMemorySnapshot>()> reading;
    return reading;
}

} // namespace

const QList<std::shared_ptr<ToolModule>>& BrimoraBenchmarkFacade::shippedToolModules()
{
    // The benchmark program registers no tools and the tests their stand-ins.
    static const ToolRegistry* shipped = [] {
        // Built on the first call and never freed, so the returned list stays valid until the
        // program ends.
        auto* registry = new ToolRegistry;
        installShippedToolModules(*registry);
        return registry;
    }();
    return shipped->modules();
}

void BrimoraBenchmarkFacade::setStartupMemoryReading(std::function<std::optional<SystemMemorySnapshot>()> reading)
{
    startupMemoryReading() = std::move(reading);
}

// The sum mixes counts, byte lengths and sizes; it has no unit and is meant only to depend on each
// step's result.
qint64 BrimoraBenchmarkFacade::bootstrapCoreStartup()
{
    const QList<std::shared_ptr<ToolModule>>& modules = shippedToolModules();
    qint64 sum = modules.size();

    const QList<QList<ContentType>> typeLists{
        {ContentType(QStringLiteral("image/png")), ContentType(QStringLiteral("image/jpeg"))},
        {ContentType(QStringLiteral("video/mp4")), ContentType(QStringLiteral("video/quicktime"))},
        {ContentType::pdf()},
        {ContentType::pdf(), ContentType(QStringLiteral("image/png"))},
        {ContentType::folder()},
    };
    for (const QList<ContentType>& types : typeLists) {
        // Tools that accept the whole selection come first. Only when there are none, as can
        // happen for a PDF with a PNG, do tools that accept any one of the types count.
        QList<ToolManifest> chosen = toolManifestsAcceptingAll(modules, types);
        if (chosen.isEmpty())
            chosen = toolManifestsAcceptingAny(modules, types);
        sum += chosen.size();
    }

    const QHash<QString, QString> vietnamese = LocalizationCenter::makeVietnameseTable();
    sum += vietnamese.size();
    static const QStringList labels{
        QStringLiteral("Home"),           QStringLiteral("History"),          QStringLiteral("Report a bug"),
        QStringLiteral("Open Window"),    QStringLiteral("RUNNING APPS"),     QStringLiteral("BATTERY"),
        QStringLiteral("Window Manager"), QStringLiteral("Generate Subtitles"), QStringLiteral("Free Up Space"),
        QStringLiteral("Settings…"),      QStringLiteral("Quit Brimora"),
    };
    // A label missing from the table counts with its own text, so a missing translation changes
    // the sum but doesn't fail.
    for (const QString& label : labels)
        sum += vietnamese.value(label, label).toUtf8().size();

    // The icon may answer with a smaller size than asked, never a larger one, so this adds at most
    // 36.
    const QSize icon = makeStatusItemTemplateImage(false).actualSize(QSize(18, 18));
    sum += icon.width() + icon.height();

    const auto& reading = startupMemoryReading();
    // A reading set by a test replaces the system's. If the chosen source gives nothing, nothing
    // is added.
    if (const std::optional<SystemMemorySnapshot> memory = reading ? reading() : SystemMemorySnapshot::current())
        sum += usedMemoryTerm(memory->usedBytes);

    BatteryDataProvider& battery = BatteryDataProvider::shared();
    // Held until the function returns, so the service look-up runs under the provider's lock.
    const std::lock_guard guard(battery.lock);
    if (battery.resolveBatteryService())
        sum += 1;
    return sum;
}

// Only the first call in a process is truly cold: later ones find the QApplication and the shipped
// tool registry already made.
BrimoraBenchmarkFacade::ColdLaunchTimes BrimoraBenchmarkFacade::runColdLaunchToFirstFrame()
{
    const auto a = BenchmarkStartupClock::now();
    ensureGuiReady();
    const auto b = BenchmarkStartupClock::now();
    bootstrapCoreStartup();
    const auto c = BenchmarkStartupClock::now();
    std::unique_ptr<QWidget> cards = makeFixtureCards(fixtureBattery());
    const std::unique_ptr<QWidget> host = makeCardsHostWindow();
    setCardsContent(*host, cards.release());
    showCardsFrame(*host);
    // Taken before the clean-up, so hiding and deleting the cards isn't timed.
    const auto g = BenchmarkStartupClock::now();
    host->hide();
    qDeleteAll(host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    host->close();
    // The phases share their boundary times, so they add up to the total: marks at 0, 40, 70 and
    // 95 ms give 40, 30, 25 and 95.
    return {startupMsBetween(a, b), startupMsBetween(b, c), startupMsBetween(c, g), startupMsBetween(a, g)};
}

qint64 BrimoraBenchmarkFacade::refreshMenuBarLiveData()
{
    const ProcessTelemetryProvider::RunningAppsSnapshot snapshot = benchmarkAppsSnapshot(false);
    qint64 sum = snapshot.apps.size();
    // At most eight apps are formatted, though the full count is already in the sum.
    for (qsizetype i = 0; i < std::min<qsizetype>(snapshot.apps.size(), 8); ++i) {
        // Capped at the largest qint64 before it is formatted.
        const quint64 bytes =
            std::min<quint64>(snapshot.apps[i].memoryBytes, quint64(std::numeric_limits<qint64>::max()));
        sum += formatMemoryByteCount(bytes).toUtf8().size();
    }
    if (snapshot.memory)
        sum += usedMemoryTerm(snapshot.memory->usedBytes);
    const std::optional<BatterySnapshot> battery = lockedBatteryRead();
    // A machine without a battery reading still returns the sum for apps and memory.
    if (!battery)
        return sum;
    sum += battery->currentPercent;
    return sum + batteryPowerText(battery->powerWatts).toUtf8().size();
}

BrimoraBenchmarkFacade::RefreshColdVsWarm BrimoraBenchmarkFacade::measureMenuBarDataRefreshColdVsWarm()
{
    // The aggressive purge empties the classifications, the other user's
    // applications, the pending look-ups and the last full sync.
    ProcessTelemetryProvider::shared().handleMemoryPurge(PurgeLevel::aggressive());
    // The clock starts after the purge, so the cold time covers the refresh alone.
    const auto t0 = BenchmarkStartupClock::now();
    const qsizetype cold = benchmarkAppsSnapshot(true).apps.size();
    lockedBatteryRead();
    const auto t1 = BenchmarkStartupClock::now();
    const auto t2 = BenchmarkStartupClock::now();
    // Must follow the forced read directly: the warm time depends on what that read left behind.
    const qsizetype warm = benchmarkAppsSnapshot(false).apps.size();
    lockedBatteryRead();
    const auto t3 = BenchmarkStartupClock::now();
    return {startupMsBetween(t0, t1), startupMsBetween(t2, t3), int(cold), int(warm)};
}

// Returns the height the cards ask for, or 0 when the widget holds no cards view.
double BrimoraBenchmarkFacade::layoutMenuBarPanelContent()
{
    ensureGuiReady();
    const std::unique_ptr<QWidget> cards = makeFixtureCards(fixtureBattery());
    MenuBarBenchmarkCardsView* view = menuBarBenchmarkCardsView(*cards);
    if (!view)
        return 0;
    // Activated first so that the size hint reflects the finished layout.
    view->layout()->activate();
    return view->sizeHint().height();
}

// The host window lives through all fifty cycles in both modes. The flag decides whether its
// content is deleted after each close, or kept with only the inner view replaced.
BrimoraBenchmarkFacade::PopoverFootprints BrimoraBenchmarkFacade::runPopoverOpenClose50Cycles(bool releaseHostEachClose)
{
    ensureGuiReady();
    PopoverFootprints result;
    // Read after the application exists, so creating it isn't counted as growth.
    const ProcessUsage start = currentProcessRUsageSnapshot();
    result.startFootprintMB = popoverMegabytes(start.footprintBytes);
    result.startResidentMB = popoverMegabytes(start.residentBytes);

    std::unique_ptr<QWidget> host = makeCardsHostWindow();
    QWidget* kept = nullptr;
    if (!releaseHostEachClose) {
        kept = makeFixtureCards(fixtureBattery()).release();
        setCardsContent(*host, kept);
    }
    quint64 peak = start.footprintBytes;
    for (int cycle = 1; cycle <= 50; ++cycle) {
        // New cards are built in both modes, so the modes differ in what is kept, not in what is
        // made.
        std::unique_ptr<QWidget> fresh = makeFixtureCards(popoverCycleBattery(cycle));
        if (releaseHostEachClose) {
            setCardsContent(*host, fresh.release());
        } else if (MenuBarBenchmarkCardsView* view = menuBarBenchmarkCardsView(*fresh)) {
            // The fresh cards' view replaces the kept host's.
            delete menuBarBenchmarkCardsView(*kept);
            // Moves the view out of the fresh cards, which are destroyed at the end of this cycle
            // and would take it with them.
            view->setParent(kept);
            view->show();
        }
        showCardsFrame(*host);
        runFacadeLoopFor(4);
        host->hide();
        if (releaseHostEachClose)
            qDeleteAll(host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        runFacadeLoopFor(4);
        // Sampled after the close, so the peak is the highest of these readings and not of moments
        // while the cards are shown.
        const ProcessUsage usage = currentProcessRUsageSnapshot();
        if (cycle == 1) {
            result.after1FootprintMB = popoverMegabytes(usage.footprintBytes);
            result.after1ResidentMB = popoverMegabytes(usage.residentBytes);
        }
        peak = std::max(peak, usage.footprintBytes);
    }
    // Also deletes the kept cards, which are a child of the host. The host goes next and the loop
    // runs briefly, so the last reading comes after the teardown.
    qDeleteAll(host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    host->close();
    host.reset();
    runFacadeLoopFor(20);
    const ProcessUsage end = currentProcessRUsageSnapshot();
    result.after50FootprintMB = popoverMegabytes(end.footprintBytes);
    result.after50ResidentMB = popoverMegabytes(end.residentBytes);
    result.peakFootprintMB = popoverMegabytes(std::max(peak, end.footprintBytes));
    return result;
}
