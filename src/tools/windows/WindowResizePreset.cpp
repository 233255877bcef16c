/*
 * Resizes another application's window to one of a fixed set of sizes, around its current centre.
 * One table supplies the label, the stored text and the size of each preset. targetFrame does the
 * pure geometry, while apply finds the window, checks that it can be resized, writes the frame and
 * reads back the result.
 */
#include "tools/windows/WindowResizePreset.h"

#include "framework/PermissionProbe.h"
#include "tools/windows/ManagedWindow.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowGeometry.h"

#include <array>
#include <limits>

namespace {

struct PresetInfo {
    WindowResizePreset preset;
    const char* label; // UTF-8: the "×" is U+00D7
    int width;
    int height;
};

// The rows must stay in enum order from zero, because info() uses the preset's integer value as
// the index without a check.
constexpr std::array<PresetInfo, 5> presets{{
    {WindowResizePreset::hd16x9, "16:9 (1280×720)", 1280, 720},
    {WindowResizePreset::large16x9, "16:9 (1600×900)", 1600, 900},
    {WindowResizePreset::vertical9x16, "9:16 (540×960)", 540, 960},
    {WindowResizePreset::classic4x3, "4:3 (1200×900)", 1200, 900},
    {WindowResizePreset::square1x1, "1:1 (900×900)", 900, 900},
}};

const PresetInfo& info(WindowResizePreset preset) { return presets[size_t(preset)]; }

} // namespace

namespace WindowResizePresets {

const QList<WindowResizePreset>& allCases()
{
    // Built on the first call and then shared, so the returned reference stays valid for the rest
    // of the run.
    static const QList<WindowResizePreset> cases = [] {
        QList<WindowResizePreset> list;
        for (const PresetInfo& p : presets)
            list.append(p.preset);
        return list;
    }();
    return cases;
}

QString rawValue(WindowResizePreset preset) { return QString::fromUtf8(info(preset).label); }

// Needs an exact match with a label, including the "×". Changing a label therefore makes text
// saved under the old one give no preset.
std::optional<WindowResizePreset> fromRawValue(const QString& raw)
{
    for (const PresetInfo& p : presets) {
        if (raw == QString::fromUtf8(p.label))
            return p.preset;
    }
    return std::nullopt;
}

QSize size(WindowResizePreset preset) { return {info(preset).width, info(preset).height}; }

QRectF targetFrame(WindowResizePreset preset, const QRectF& c, const QList<QRectF>& screens)
{
    const QSize s = size(preset);
    // For a window centred at (1000, 600), the 1280×720 preset gives a left edge of 360 and a top
    // edge of 240.
    const QRectF centred(c.center().x() - s.width() * 0.5, c.center().y() - s.height() * 0.5, s.width(), s.height());
    // The screen list must not be empty, as the index is used unchecked; apply tests this before
    // calling.
    return clampRect(centred, screens[screenIndexByOverlap(screens, c)]);
}

// An empty result means that no frame was written.
std::optional<QRectF> apply(WindowResizePreset preset, qint32 pid, const std::optional<QString>& titleHint,
                            const QRectF& frameHint, std::chrono::milliseconds settle)
{
    if (permissionStatus(Permission::accessibility) != PermissionStatus::granted)
        return std::nullopt;
    const auto window = windowMatching(pid, titleHint, std::numeric_limits<int>::max(), frameHint, true);
    if (!window)
        return std::nullopt;
    const WindowFrameState state = window->readFrameAndState(false);
    // Full-screen and minimized windows are left as they are.
    if (state.isFullScreen || state.isMinimized)
        return std::nullopt;
    // The caller's hint stands in when the window's frame could not be read.
    const QRectF current = state.frame.value_or(frameHint);
    const QList<QRectF> screens = ScreenGeometryCache::shared().current().visibleAreas;
    if (screens.isEmpty())
        return std::nullopt;
    const QRectF target = targetFrame(preset, current, screens);
    window->setFrame(target, current);
    // The read-back must see the write: the window manager places it asynchronously.
    window->waitForFrame(target, settle);
    // Reports the frame the window really has, which can differ from the target; the target is
    // returned only if reading fails.
    return readFrame(*window).value_or(target);
}

} // namespace WindowResizePresets
