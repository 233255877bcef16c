/*
 * Describes the window actions and works out the frame each one gives a window. A table holds the
 * stored name, title and symbol per action, and lookups index it by enum value. targetFrame picks
 * a screen by its overlap with the window, then either cycles a half or corner through five sizes
 * or computes a single frame. It moves nothing itself: the caller gets the frame and a cycle
 * index, or nothing when the action has no result.
 */
#include "tools/windows/WindowAction.h"

#include "services/localization/LocalizationCenter.h"
#include "tools/windows/WindowGeometry.h"

#include <cmath>

namespace {

struct ActionInfo {
    WindowAction action;
    const char* raw;
    QString title;
    const char* symbol;
};

// Entries have to stand in the order of the WindowAction values, since info() uses the value as an
// index. isFractional and rememberableActions rely on that order too: halves and corners first,
// then the others up to center, then the actions that cannot be remembered.
const std::array<ActionInfo, 16>& infos()
{
    static const std::array<ActionInfo, 16> table{{
        {WindowAction::leftHalf, "leftHalf", BRIMORA_TEXT("Left Half"), "rectangle.lefthalf.filled"},
        {WindowAction::rightHalf, "rightHalf", BRIMORA_TEXT("Right Half"), "rectangle.righthalf.filled"},
        {WindowAction::topHalf, "topHalf", BRIMORA_TEXT("Top Half"), "rectangle.tophalf.filled"},
        {WindowAction::bottomHalf, "bottomHalf", BRIMORA_TEXT("Bottom Half"), "rectangle.bottomhalf.filled"},
        {WindowAction::topLeft, "topLeft", BRIMORA_TEXT("Top Left"), "rectangle.inset.topleft.filled"},
        {WindowAction::topRight, "topRight", BRIMORA_TEXT("Top Right"), "rectangle.inset.topright.filled"},
        {WindowAction::bottomLeft, "bottomLeft", BRIMORA_TEXT("Bottom Left"), "rectangle.inset.bottomleft.filled"},
        {WindowAction::bottomRight, "bottomRight", BRIMORA_TEXT("Bottom Right"), "rectangle.inset.bottomright.filled"},
        {WindowAction::maximize, "maximize", BRIMORA_TEXT("Maximize"), "arrow.up.left.and.arrow.down.right"},
        {WindowAction::maximizeHeight, "maximizeHeight", BRIMORA_TEXT("Maximize Height"), "arrow.up.and.down"},
        {WindowAction::center, "center", BRIMORA_TEXT("Center"), "rectangle.center.inset.filled"},
        {WindowAction::larger, "larger", BRIMORA_TEXT("Make Larger"), "plus.magnifyingglass"},
        {WindowAction::smaller, "smaller", BRIMORA_TEXT("Make Smaller"), "minus.magnifyingglass"},
        {WindowAction::nextDisplay, "nextDisplay", BRIMORA_TEXT("Next Display"), "display.2"},
        {WindowAction::previousDisplay, "previousDisplay", BRIMORA_TEXT("Previous Display"), "display"},
        {WindowAction::restore, "restore", BRIMORA_TEXT("Restore"), "arrow.uturn.backward"},
    }};
    return table;
}

const ActionInfo& info(WindowAction action) { return infos()[size_t(action)]; }

// Pixels by which an edge or length may miss and still count as aligned; exactly 10 does not.
constexpr double alignSlack = 10;
// Less than half the smallest gap between two fractions (3/4 - 2/3 is about 0.083), so a ratio can
// match at most one.
constexpr double fractionMatch = 0.03;
constexpr double stepSize = 30;

// Whether W already sits against the action's edges, and the ratio its cycle is measured by.
std::pair<bool, double> alignment(WindowAction action, const QRectF& w, const QRectF& s)
{
    const auto near = [](double a, double b) { return std::abs(a - b) < alignSlack; };
    const bool left = near(w.left(), s.left()), right = near(w.right(), s.right());
    const bool top = near(w.top(), s.top()), bottom = near(w.bottom(), s.bottom());
    const bool fullHeight = near(w.height(), s.height()), fullWidth = near(w.width(), s.width());
    // Tells a corner from a half: on a screen 1000 high the window has to be under 850, so a
    // full-height window at the left edge does not count as a corner.
    const bool cornerHeight = w.height() < 0.85 * s.height();
    const double widthRatio = w.width() / s.width(), heightRatio = w.height() / s.height();
    switch (action) {
    case WindowAction::leftHalf: return {left && fullHeight, widthRatio};
    case WindowAction::rightHalf: return {right && fullHeight, widthRatio};
    case WindowAction::topHalf: return {top && fullWidth, heightRatio};
    case WindowAction::bottomHalf: return {bottom && fullWidth, heightRatio};
    // Corners are measured by width, because fractionalFrame keeps their height at half the
    // screen.
    case WindowAction::topLeft: return {left && top && cornerHeight, widthRatio};
    case WindowAction::topRight: return {right && top && cornerHeight, widthRatio};
    case WindowAction::bottomLeft: return {left && bottom && cornerHeight, widthRatio};
    case WindowAction::bottomRight: return {right && bottom && cornerHeight, widthRatio};
    default: return {false, 0};
    }
}

// Places the fraction f against the action's edges. For right and bottom the origin is worked back
// from the far edge: on a screen from 0 to 1200, f = 1/3 puts a right half from 800 to 1200.
QRectF fractionalFrame(WindowAction action, const QRectF& s, double f)
{
    const double halfHeight = 0.5 * s.height();
    switch (action) {
    case WindowAction::leftHalf: return {s.left(), s.top(), f * s.width(), s.height()};
    case WindowAction::rightHalf: return {s.right() - f * s.width(), s.top(), f * s.width(), s.height()};
    case WindowAction::topHalf: return {s.left(), s.top(), s.width(), f * s.height()};
    case WindowAction::bottomHalf: return {s.left(), s.bottom() - f * s.height(), s.width(), f * s.height()};
    case WindowAction::topLeft: return {s.left(), s.top(), f * s.width(), halfHeight};
    case WindowAction::topRight: return {s.right() - f * s.width(), s.top(), f * s.width(), halfHeight};
    case WindowAction::bottomLeft: return {s.left(), s.top() + halfHeight, f * s.width(), halfHeight};
    case WindowAction::bottomRight: return {s.right() - f * s.width(), s.top() + halfHeight, f * s.width(), halfHeight};
    default: return {};
    }
}

} // namespace

namespace WindowActions {

const QList<WindowAction>& allCases()
{
    static const QList<WindowAction> cases = [] {
        QList<WindowAction> list;
        for (const ActionInfo& i : infos())
            list.append(i.action);
        return list;
    }();
    return cases;
}

const QList<WindowAction>& rememberableActions()
{
    // mid takes a count, hence the + 1 to include center itself.
    static const QList<WindowAction> cases = allCases().mid(0, int(WindowAction::center) + 1);
    return cases;
}

const std::array<double, 5>& cycleFractions()
{
    // localizedTitle repeats entries 1 to 4 as text, so both lists have to change together.
    static const std::array<double, 5> fractions{1.0 / 2, 2.0 / 3, 3.0 / 4, 1.0 / 3, 1.0 / 4};
    return fractions;
}

QString rawValue(WindowAction action) { return QString::fromLatin1(info(action).raw); }

std::optional<WindowAction> fromRawValue(const QString& raw)
{
    for (const ActionInfo& i : infos()) {
        if (raw == QLatin1String(i.raw))
            return i.action;
    }
    return std::nullopt;
}

QString title(WindowAction action) { return info(action).title; }

QString symbolName(WindowAction action) { return QString::fromLatin1(info(action).symbol); }

bool isFractional(WindowAction action) { return int(action) <= int(WindowAction::bottomRight); }

QString localizedTitle(WindowAction action, std::optional<int> fractionIndex)
{
    const QString localized = LocalizationCenter::localizedNonisolated(title(action));
    static const char* const fractions[] = {"2/3", "3/4", "1/3", "1/4"};
    // Index 0 is the plain half and gets no suffix; index 1 gives "Left Half (2/3)" in the
    // untranslated wording.
    if (!isFractional(action) || !fractionIndex || *fractionIndex < 1 || *fractionIndex > 4)
        return localized;
    return localized + QStringLiteral(" (") + QLatin1String(fractions[*fractionIndex - 1]) + QLatin1Char(')');
}

// A cycleIndex within range is used as it is, without advancing it; otherwise the step comes from
// the window's present size. An aligned window at ratio 0.5 matches entry 0 and gets 1, so 2/3; at
// 0.25 it matches entry 4, and (4 + 1) % 5 wraps to 0. A window that is not aligned or matches no
// fraction starts at one half.
int nextFractionIndex(bool aligned, std::optional<int> cycleIndex, double ratio)
{
    const auto& fractions = cycleFractions();
    if (cycleIndex && *cycleIndex >= 0 && *cycleIndex < int(fractions.size()))
        return *cycleIndex;
    if (!aligned)
        return 0;
    for (size_t k = 0; k < fractions.size(); ++k) {
        if (std::abs(fractions[k] - ratio) < fractionMatch)
            return int((k + 1) % fractions.size());
    }
    return 0;
}

std::optional<WindowActionTarget> targetFrame(WindowAction action, const QList<QRectF>& screens,
                                              std::optional<int> cycleIndex, const QRectF& w)
{
    if (screens.isEmpty())
        return std::nullopt;
    const int i = screenIndexByOverlap(screens, w);
    const QRectF s = screens[i];
    if (isFractional(action)) {
        const auto [aligned, ratio] = alignment(action, w, s);
        const int n = nextFractionIndex(aligned, cycleIndex, ratio);
        return WindowActionTarget{fractionalFrame(action, s, cycleFractions()[size_t(n)]), n, false};
    }
    std::optional<QRectF> frame;
    switch (action) {
    case WindowAction::maximize:
        frame = s;
        break;
    case WindowAction::maximizeHeight:
        frame = clampRect({w.left(), s.top(), w.width(), s.height()}, s);
        break;
    case WindowAction::center:
        frame = clampRect({s.left() + (s.width() - w.width()) * 0.5, s.top() + (s.height() - w.height()) * 0.5,
                           w.width(), w.height()},
                          s);
        break;
    case WindowAction::larger:
        frame = clampRect(w.adjusted(-stepSize, -stepSize, stepSize, stepSize), s);
        break;
    case WindowAction::smaller: {
        const QRectF r = clampRect({w.left() + stepSize, w.top() + stepSize, w.width() - 2 * stepSize,
                                    w.height() - 2 * stepSize},
                                   s);
        // Refuses to shrink below a quarter of the screen: at 1000 wide, a 300 px window would
        // become 240, under the limit of 250, so nothing is returned.
        if (r.width() < 0.25 * s.width() || r.height() < 0.25 * s.height())
            return std::nullopt;
        frame = r;
        break;
    }
    case WindowAction::nextDisplay:
    case WindowAction::previousDisplay: {
        const qsizetype count = screens.size();
        if (count == 1)
            return std::nullopt;
        // Both directions wrap round. Adding count keeps the index from going negative: from
        // screen 0 of 3, previous is (0 - 1 + 3) % 3 = 2.
        const QRectF t = action == WindowAction::nextDisplay ? screens[(i + 1) % count] : screens[(i - 1 + count) % count];
        // The size is kept unless the target screen is smaller, and the window is centred there.
        const double width = std::min(t.width(), w.width()), height = std::min(t.height(), w.height());
        frame = QRectF(t.left() + (t.width() - width) * 0.5, t.top() + (t.height() - height) * 0.5, width, height);
        break;
    }
    default:
        // restore ends here, since it needs an earlier frame, which is not among the arguments.
        return std::nullopt;
    }
    return WindowActionTarget{*frame, 0, true};
}

} // namespace WindowActions
