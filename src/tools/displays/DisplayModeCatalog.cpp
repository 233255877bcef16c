/*
 * Turns backend modes into descriptors, groups them into resolutions and picks the mode that fits
 * a request. descriptor feeds groupedOptions, which uses makeOption for each width, height and
 * scale; sliderOptions and allOptions filter before that step and sort after it. flattenedModes
 * undoes the grouping, so closestMode can search single modes again. The functions keep no state,
 * so results depend on the arguments alone, and ties often on their order.
 */
#include "tools/displays/DisplayModeCatalog.h"

#include <algorithm>
#include <cmath>

QString DisplayModeDescriptor::refreshLabel() const
{
    // A rate of zero or below is shown as 60 Hz.
    const double rate = refreshRate > 0 ? refreshRate : 60;
    const double whole = std::round(rate);
    // 59.97 is 0.03 away from 60 and shows as "60 Hz"; 59.94 is 0.06 away and keeps its decimals.
    if (std::abs(rate - whole) < 0.05)
        return QString::number(qint64(whole)) + QStringLiteral(" Hz");
    return QString::number(rate, 'f', 2) + QStringLiteral(" Hz");
}

namespace DisplayModeCatalog {

// Tenths of a hertz keep 59.94 (599) apart from 60 (600). Closer rates can share an id, so callers
// have to deal with duplicates.
QString descriptorID(int width, int height, double refreshRate, bool hiDPI)
{
    return QStringLiteral("%1x%2@%3-%4")
        .arg(width)
        .arg(height)
        .arg(qint64(std::round(refreshRate * 10)))
        .arg(hiDPI ? QStringLiteral("2x") : QStringLiteral("1x"));
}

DisplayModeDescriptor descriptor(const DisplayBackendMode& mode)
{
    DisplayModeDescriptor d;
    d.width = d.pixelWidth = mode.width;
    d.height = d.pixelHeight = mode.height;
    d.refreshRate = mode.refreshRate;
    d.isHiDPI = d.width < d.pixelWidth;
    d.isDefault = d.isNative = d.isSafe = mode.preferred;
    d.isUsableForDesktop = !mode.interlaced && !mode.doubleScan;
    // Built last, because it reads the fields set above.
    d.id = descriptorID(d.width, d.height, d.refreshRate, d.isHiDPI);
    return d;
}

namespace {

// Highest rate first; at the same rate the default mode leads, then the safe one. Equal modes
// return false, as the sort requires, and keep their input order.
bool refreshOrder(const DisplayModeDescriptor& a, const DisplayModeDescriptor& b)
{
    if (a.refreshRate != b.refreshRate)
        return a.refreshRate > b.refreshRate;
    if (a.isDefault != b.isDefault)
        return a.isDefault;
    if (a.isSafe != b.isSafe)
        return a.isSafe;
    return false;
}

// Small to large for the slider, with the non-HiDPI option first at the same size.
bool sliderOrder(const DisplayResolutionOption& a, const DisplayResolutionOption& b)
{
    if (a.width != b.width)
        return a.width < b.width;
    if (a.height != b.height)
        return a.height < b.height;
    return !a.isHiDPI && b.isHiDPI;
}

// The list runs the other way: HiDPI first, then large to small.
bool listOrder(const DisplayResolutionOption& a, const DisplayResolutionOption& b)
{
    if (a.isHiDPI != b.isHiDPI)
        return a.isHiDPI;
    if (a.width != b.width)
        return a.width > b.width;
    return a.height > b.height;
}

} // namespace

// Builds one resolution from modes that share the key; the caller must have grouped them. An empty
// list gives nothing, as there would be no preferred mode to take.
std::optional<DisplayResolutionOption> makeOption(const Key& key, const std::vector<DisplayModeDescriptor>& modes)
{
    if (modes.empty())
        return std::nullopt;
    std::vector<DisplayModeDescriptor> kept;
    for (const DisplayModeDescriptor& mode : modes) {
        // One entry per id. A later safe duplicate replaces an unsafe one in its place; otherwise
        // the first stays.
        auto same = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.id == mode.id; });
        if (same == kept.end())
            kept.push_back(mode);
        else if (mode.isSafe && !same->isSafe)
            *same = mode;
    }
    std::stable_sort(kept.begin(), kept.end(), refreshOrder);
    DisplayResolutionOption option;
    option.id = QStringLiteral("%1x%2-%3").arg(key.width).arg(key.height).arg(key.isHiDPI ? QStringLiteral("2x")
                                                                                          : QStringLiteral("1x"));
    option.width = key.width;
    option.height = key.height;
    option.isHiDPI = key.isHiDPI;
    option.isDefault = std::any_of(kept.begin(), kept.end(), [](const auto& m) { return m.isDefault; });
    option.isSafe = std::any_of(kept.begin(), kept.end(), [](const auto& m) { return m.isSafe; });
    // The rates are sorted by now, so this finds the fastest safe mode. With a safe 60 Hz and an
    // unsafe 144 Hz, 60 Hz is preferred; with no safe mode it is 144 Hz.
    auto safe = std::find_if(kept.begin(), kept.end(), [](const auto& m) { return m.isSafe; });
    option.preferredMode = safe != kept.end() ? *safe : kept.front();
    // Moved last, since the lines above still read kept.
    option.refreshRates = std::move(kept);
    return option;
}

// Groups keep the order in which their keys first appear, and modes keep theirs within a group.
std::vector<DisplayResolutionOption> groupedOptions(const std::vector<DisplayModeDescriptor>& modes)
{
    std::vector<std::pair<Key, std::vector<DisplayModeDescriptor>>> groups;
    for (const DisplayModeDescriptor& mode : modes) {
        const Key key{mode.width, mode.height, mode.isHiDPI};
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (group == groups.end())
            groups.push_back({key, {mode}});
        else
            group->second.push_back(mode);
    }
    std::vector<DisplayResolutionOption> options;
    for (const auto& [key, members] : groups) {
        if (auto option = makeOption(key, members))
            options.push_back(std::move(*option));
    }
    return options;
}

std::vector<DisplayResolutionOption> sliderOptions(const std::vector<DisplayModeDescriptor>& modes, bool hiDPI)
{
    std::vector<DisplayModeDescriptor> candidates;
    // 1024x768 passes and 800x480 is too low. An interlaced or double-scan mode gets in only as
    // the default.
    std::copy_if(modes.begin(), modes.end(), std::back_inserter(candidates), [](const auto& m) {
        return m.width >= 800 && m.height >= 500 && (m.isUsableForDesktop || m.isDefault);
    });
    std::vector<DisplayModeDescriptor> family;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(family),
                 [&](const auto& m) { return m.isHiDPI == hiDPI; });
    // If no candidate has the wanted scale, the slider shows the other scale rather than nothing.
    if (family.empty())
        family = candidates;
    auto options = groupedOptions(family);
    std::stable_sort(options.begin(), options.end(), sliderOrder);
    return options;
}

std::vector<DisplayResolutionOption> allOptions(const std::vector<DisplayModeDescriptor>& modes)
{
    std::vector<DisplayModeDescriptor> listed;
    // Looser than the slider: it starts at 640x480 and also lists modes not meant for the desktop.
    std::copy_if(modes.begin(), modes.end(), std::back_inserter(listed),
                 [](const auto& m) { return m.width >= 640 && m.height >= 480; });
    auto options = groupedOptions(listed);
    std::stable_sort(options.begin(), options.end(), listOrder);
    return options;
}

// Keeps the order of the options and of their rates, which decides ties in closestMode and the
// first default in resetToDefaultMode.
std::vector<DisplayModeDescriptor> flattenedModes(const std::vector<DisplayResolutionOption>& options)
{
    std::vector<DisplayModeDescriptor> modes;
    for (const auto& option : options)
        modes.insert(modes.end(), option.refreshRates.begin(), option.refreshRates.end());
    return modes;
}

// An empty list also gives 0, so callers must check for options before using the index. Without a
// mode the last option is taken, the largest in slider order.
int sliderIndex(const std::optional<DisplayModeDescriptor>& mode, const std::vector<DisplayResolutionOption>& options)
{
    if (options.empty())
        return 0;
    if (!mode)
        return int(options.size()) - 1;
    // An exact size wins whatever its scale.
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].width == mode->width && options[i].height == mode->height)
            return int(i);
    }
    int best = 0;
    qint64 bestDistance = -1;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // The squares are computed in 64 bits, so large sizes don't overflow. For 1600x900, both
        // 1280x720 and 1920x1080 are 320² + 180² = 134800 away, and the strict comparison keeps
        // the earlier one.
        const qint64 dw = options[i].width - mode->width;
        const qint64 dh = options[i].height - mode->height;
        const qint64 distance = dw * dw + dh * dh;
        if (bestDistance < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Compares by size first, then default, safe and refresh rate; a later test counts only when the
// earlier ones tie. Without a current mode the target is 1920x1080 at 60 Hz. The result is empty
// when no mode passes the filter.
std::optional<DisplayModeDescriptor> closestMode(const std::vector<DisplayModeDescriptor>& modes,
                                                 const std::optional<DisplayModeDescriptor>& current, bool hiDPI)
{
    const int tw = current ? current->width : 1920;
    const int th = current ? current->height : 1080;
    const double tr = current ? current->refreshRate : 60;
    std::optional<DisplayModeDescriptor> best;
    for (const DisplayModeDescriptor& x : modes) {
        if (x.isHiDPI != hiDPI || x.width < 800 || x.height < 500
            || !(x.isUsableForDesktop || x.isDefault || x.isSafe))
            continue;
        if (!best) {
            best = x;
            continue;
        }
        // Distance is the sum of both differences: for 1920x1080, 1680x1050 is 270 away and
        // 1600x900 is 500 away.
        const int dx = std::abs(x.width - tw) + std::abs(x.height - th);
        const int db = std::abs(best->width - tw) + std::abs(best->height - th);
        if (dx != db) {
            if (dx < db)
                best = x;
            continue;
        }
        // Comes before the rate, so at equal size a default 60 Hz mode beats a 144 Hz one even if
        // 144 Hz is running.
        if (x.isDefault != best->isDefault) {
            if (x.isDefault)
                best = x;
            continue;
        }
        if (x.isSafe != best->isSafe) {
            if (x.isSafe)
                best = x;
            continue;
        }
        const double a = std::abs(x.refreshRate - tr);
        const double b = std::abs(best->refreshRate - tr);
        // Differences up to 0.25 Hz count as a tie, which the higher rate wins: for a target of
        // 59.94, 60 beats 59.94. For a target of 60, 50 is 10 away and beats 75, which is 15 away.
        if (std::abs(a - b) > 0.25) {
            if (a < b)
                best = x;
        } else if (x.refreshRate > best->refreshRate) {
            best = x;
        }
    }
    return best;
}

} // namespace DisplayModeCatalog
