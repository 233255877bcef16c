#pragma once

#include "framework/jobs/JobError.h"
#include "services/system/BatteryDataProvider.h"
#include "services/system/RunningAppInfo.h"
#include "services/system/SystemMemorySnapshot.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowAction.h"
#include "tools/windows/WindowCallCounters.h"
#include "tools/windows/WindowListSnapshotCache.h"

#include <QImage>
#include <QList>
#include <QLocale>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

class ToolModule;

#include <expected>
#include <functional>
#include <memory>
#include <optional>

// The hot paths of Brimora, callable by the benchmark program without the user
// interface: start-up work, the tray panel's data and cards, window tiling and
// the X queries behind it, speech preprocessing, process usage and the image
// corpus. Each workload runs the real code of its area on fixed fixture data or
// on the live system and returns measured values or a work sum, a figure
// accumulated from what the workload produced so the work cannot be skipped.
// Nothing in the shipped program calls it. Synchronous functions run on the GUI
// thread; the speech ones block and may run anywhere.
class BrimoraBenchmarkFacade {
public:
    BrimoraBenchmarkFacade() = delete;

    // X request counts of one probe; accessibilityTotal() is the total of all
    // but the window-list ones.
    using TelemetryCounts = WindowCallCounters::Values;

    struct ColdLaunchTimes {
        double guiReadyMs = 0;
        double bootstrapMs = 0;
        double firstFrameMs = 0;
        double totalInternalMs = 0;
    };
    struct RefreshColdVsWarm {
        double coldMs = 0;
        double warmMs = 0;
        int coldCount = 0;
        int warmCount = 0;
    };
    struct PopoverFootprints {
        double startFootprintMB = 0;
        double after1FootprintMB = 0;
        double after50FootprintMB = 0;
        double peakFootprintMB = 0;
        double startResidentMB = 0;
        double after1ResidentMB = 0;
        double after50ResidentMB = 0;
    };
    struct LiveCounts {
        TelemetryCounts focusedInspect;
        TelemetryCounts primaryResizable;
        TelemetryCounts onScreenPIDs;
    };
    struct TranscriptionSummary {
        int cueCount = 0;
        qint64 srtBytes = 0;
        QString sampleText;
    };
    // The footprint is Private_Dirty + SwapPss of /proc/self/smaps_rollup.
    struct ProcessUsage {
        quint64 footprintBytes = 0;
        quint64 residentBytes = 0;
        quint64 userNs = 0;
        quint64 sysNs = 0;
    };
    struct ImageCorpusCaseResult {
        QString name;
        QString kind;
        QString dimensions;
        qint64 inputBytes = 0;
        qint64 outputBytes = 0;
        qint64 deltaBytes = 0;
        double deltaPercent = 0;
        bool alreadyOptimal = false;
        QList<double> wallSamplesMs;
        double wallP50Ms = 0;
        double wallMeanMs = 0;
        int inputMetadataItems = 0;
        int residualMetadataItems = 0;
        QStringList residualMetadataCategories;
        int embeddedICCBytes = 0;
        QString profileName;
        bool hasEmbeddedThumbnail = false;
    };
    // What one tiling step did, for the callers that look closer than the sum.
    struct TileStep {
        double workSum = 0;
        WindowAction action = WindowAction::leftHalf;
        int cycleIndex = 0;
        QRectF target;
        bool wroteFrame = false;
    };

    // Start-up. The work walks the tool modules Brimora ships, held in a
    // registry of the facade's own whatever the calling program registered.
    static qint64 bootstrapCoreStartup();
    static const QList<std::shared_ptr<ToolModule>>& shippedToolModules();
    // Where the start-up work reads the memory in use: the system unless a
    // test gives a fixed reading (none: back to the system).
    static void setStartupMemoryReading(std::function<std::optional<SystemMemorySnapshot>()> reading);
    // A QApplication must exist; the facade's windows stay out of the taskbar and tray.
    static void ensureGuiReady();
    static ColdLaunchTimes runColdLaunchToFirstFrame();

    // Tray panel data and cards.
    static qint64 refreshMenuBarLiveData();
    static RefreshColdVsWarm measureMenuBarDataRefreshColdVsWarm();
    static double layoutMenuBarPanelContent();
    static PopoverFootprints runPopoverOpenClose50Cycles(bool releaseHostEachClose);

    // Window manager.
    static double runWindowTilingEngineCycle();
    // Owned by the caller, hidden, at (-4000, -4000), 860 × 620.
    static std::unique_ptr<QWidget> makeIsolatedBenchmarkWindow();
    static double runWindowServerQueryAndTile(QWidget& window, int step);
    // The same over snapshots the caller gives.
    static TileStep tileWindowStep(QWidget& window, int step, const WindowListSnapshotCache::Snapshot& windowList,
                                   const ScreenGeometryCache::Snapshot& screens);
    static LiveCounts measureLiveReadOnlyWindowCallCounts(qint32 targetPID);

    // Speech. Raw status values: granted 3, denied 1, not determined 0.
    static int speechAuthorizationStatusRaw();
    // Vietnamese has no on-device model here: always false.
    static bool isVietnameseOnDeviceSpeechAvailable();
    static std::expected<qint64, JobError> runVietnamesePCMPreprocessAndCueExport(const QString& audioPath);
    static std::expected<TranscriptionSummary, JobError> runVietnameseEndToEndTranscription(const QString& audioPath);

    // Process usage; all zeros when it cannot be read.
    static ProcessUsage currentProcessRUsageSnapshot();

    // Image corpus.
    static QList<ImageCorpusCaseResult> runImageCorpusBenchmark(const QString& realRetinaPNGPath, int iterations);
    // 8-bit, Display P3; a null image when it cannot be made.
    static QImage makeSyntheticCorpusImage(int width, int height, bool uiLike);
    // format: "png" or "jpeg"; quality 0 to 1 for lossy formats. True when written.
    static bool writeCorpusFixture(const QImage& image, const QByteArray& format, std::optional<double> quality,
                                   bool embedThumbnail, bool includeMetadata, const QString& path);
    static int embeddedICCByteCount(const QString& path);

    // Fixtures and the small rules the workloads share.
    static const QList<RunningAppInfo>& fixtureApps();
    static const SystemMemorySnapshot& fixtureMemory();
    static const BatterySnapshot& fixtureBattery();
    // The battery of popover cycle i (1 to 50): 80 + i mod 15 percent.
    static BatterySnapshot popoverCycleBattery(int cycle);
    // The tray's power text: "0W" below 0.05 W, else a sign, one decimal and "W".
    static QString batteryPowerText(double watts, const QLocale& locale = QLocale());
    // Used memory in whole MiB, low 16 bits only.
    static qint64 usedMemoryTerm(quint64 usedBytes);
};
