/*
 * Converts window rules and silenced applications to and from JSON, and turns a rule into a
 * rectangle on the screens present. Reading is strict: a bad field makes fromJson() return
 * nothing, so a caller gets a whole entry or none. targetFrame() settles on one screen first and
 * then leaves the placement within it to WindowActions::targetFrame().
 */
#include "tools/windows/AppWindowRule.h"

#include "tools/windows/WindowGeometry.h"

#include <QDateTime>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

// These names are the stored format, and the first two are shared by both types. Changing a
// required one makes saved entries unreadable; changing an optional one silently loses its value.
const QString keyBundleID = QStringLiteral("bundleID");
const QString keyAppName = QStringLiteral("appName");
const QString keyAction = QStringLiteral("action");
const QString keyFractionIndex = QStringLiteral("fractionIndex");
const QString keyDisplayContext = QStringLiteral("displayContext");
const QString keyPreferredDisplayID = QStringLiteral("preferredDisplayID");
const QString keyPreferredScreenIndex = QStringLiteral("preferredScreenIndex");
const QString keyUpdatedAt = QStringLiteral("updatedAt");

// A whole number within [low, high]; nothing for anything else.
std::optional<qint64> wholeNumber(const QJsonValue& value, double low, double high)
{
    // JSON numbers arrive as doubles, so 2.0 passes and 2.5 fails against its floor. The range is
    // tested before the cast because converting a double that qint64 cannot hold is undefined.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number < low || number > high)
        return std::nullopt;
    return qint64(number);
}

// Missing reads as absent; present but unreadable is an error.
template <typename T>
bool readOptional(const QJsonObject& object, const QString& key, double low, double high, std::optional<T>& out)
{
    // A key holding null counts as present: it is no number, so it makes the whole rule
    // unreadable.
    if (!object.contains(key))
        return true;
    const auto number = wholeNumber(object.value(key), low, high);
    if (!number)
        return false;
    out = T(*number);
    return true;
}

} // namespace

namespace WindowDisplayContexts {

QString rawValue(WindowDisplayContext context)
{
    // These strings are stored and also form part of each rule's id, so they must match
    // fromRawValue() exactly.
    return context == WindowDisplayContext::multiDisplay ? QStringLiteral("multiDisplay")
                                                         : QStringLiteral("singleDisplay");
}

std::optional<WindowDisplayContext> fromRawValue(const QString& raw)
{
    if (raw == QLatin1String("singleDisplay"))
        return WindowDisplayContext::singleDisplay;
    if (raw == QLatin1String("multiDisplay"))
        return WindowDisplayContext::multiDisplay;
    return std::nullopt;
}

WindowDisplayContext forScreenCount(qsizetype screens)
{
    return screens > 1 ? WindowDisplayContext::multiDisplay : WindowDisplayContext::singleDisplay;
}

} // namespace WindowDisplayContexts

QString AppWindowRule::id() const
{
    return bundleID + QLatin1Char('|') + WindowDisplayContexts::rawValue(displayContext);
}

std::optional<QRectF> AppWindowRule::targetFrame(const QList<RuleScreen>& screens, const QRectF& windowFrame) const
{
    if (screens.isEmpty())
        return std::nullopt;
    std::optional<QRectF> chosen;
    // Display number 0 counts as no preference. A number that matches no current screen leaves
    // chosen empty, and the index is tried next.
    if (preferredDisplayID && *preferredDisplayID != 0) {
        for (const RuleScreen& s : screens) {
            if (s.id == *preferredDisplayID) {
                chosen = s.visibleFrame;
                break;
            }
        }
    }
    // With two screens, index 1 picks the second. An index of 2 or -1, which fromJson() lets
    // through, falls to the overlap test.
    if (!chosen && preferredScreenIndex && *preferredScreenIndex >= 0 && *preferredScreenIndex < screens.size())
        chosen = screens[*preferredScreenIndex].visibleFrame;
    if (!chosen) {
        QList<QRectF> frames;
        for (const RuleScreen& s : screens)
            frames.append(s.visibleFrame);
        chosen = frames[screenIndexByOverlap(frames, windowFrame)];
    }
    // A window of no size is taken as the whole screen.
    const QRectF sized(windowFrame.x(), windowFrame.y(), windowFrame.width() > 1 ? windowFrame.width() : chosen->width(),
                       windowFrame.height() > 1 ? windowFrame.height() : chosen->height());
    // Only the chosen frame is passed, so the action has no other screen to pick. A window of 0 by
    // 500 on a 1920 by 1080 frame enters as 1920 by 500 and is clamped to that frame first.
    const auto target = WindowActions::targetFrame(action, {*chosen}, fractionIndex, clampRect(sized, *chosen));
    return target ? std::optional(target->frame) : std::nullopt;
}

QJsonObject AppWindowRule::toJson() const
{
    QJsonObject object{{keyBundleID, bundleID},
                       {keyAppName, appName},
                       {keyAction, WindowActions::rawValue(action)},
                       {keyDisplayContext, WindowDisplayContexts::rawValue(displayContext)},
                       {keyUpdatedAt, updatedAt}};
    if (fractionIndex)
        object.insert(keyFractionIndex, *fractionIndex);
    // QJsonValue has no unsigned constructor; qint64 holds every quint32 without loss.
    if (preferredDisplayID)
        object.insert(keyPreferredDisplayID, qint64(*preferredDisplayID));
    if (preferredScreenIndex)
        object.insert(keyPreferredScreenIndex, *preferredScreenIndex);
    return object;
}

std::optional<AppWindowRule> AppWindowRule::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue bundle = o.value(keyBundleID), name = o.value(keyAppName);
    const QJsonValue action = o.value(keyAction), context = o.value(keyDisplayContext);
    const QJsonValue updated = o.value(keyUpdatedAt);
    if (!bundle.isString() || !name.isString() || !action.isString() || !context.isString() || !updated.isDouble())
        return std::nullopt;
    AppWindowRule rule;
    rule.bundleID = bundle.toString();
    rule.appName = name.toString();
    const auto parsedAction = WindowActions::fromRawValue(action.toString());
    const auto parsedContext = WindowDisplayContexts::fromRawValue(context.toString());
    // An unknown action or context rejects the rule instead of leaving the struct's default in
    // place.
    if (!parsedAction || !parsedContext)
        return std::nullopt;
    rule.action = *parsedAction;
    rule.displayContext = *parsedContext;
    rule.updatedAt = updated.toDouble();
    // Doubles hold these limits and the quint32 maximum exactly, so no value past them gets
    // through to the cast.
    constexpr double intMax = std::numeric_limits<int>::max(), intMin = std::numeric_limits<int>::min();
    if (!readOptional(o, keyFractionIndex, intMin, intMax, rule.fractionIndex)
        || !readOptional(o, keyPreferredDisplayID, 0, std::numeric_limits<quint32>::max(), rule.preferredDisplayID)
        || !readOptional(o, keyPreferredScreenIndex, intMin, intMax, rule.preferredScreenIndex))
        return std::nullopt;
    return rule;
}

QJsonObject IgnoredWindowMemoryApp::toJson() const { return {{keyBundleID, bundleID}, {keyAppName, appName}}; }

std::optional<IgnoredWindowMemoryApp> IgnoredWindowMemoryApp::fromJson(const QJsonValue& value)
{
    // toObject() gives an empty object for any other kind of value, so the isObject() test can
    // follow the reads.
    const QJsonObject o = value.toObject();
    const QJsonValue bundle = o.value(keyBundleID), name = o.value(keyAppName);
    if (!value.isObject() || !bundle.isString() || !name.isString())
        return std::nullopt;
    return IgnoredWindowMemoryApp{bundle.toString(), name.toString()};
}

double secondsSince2001Now()
{
    // Built once, on the first call. Dividing as a double keeps the fraction: 1500 ms gives 1.5.
    static const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(referenceDate.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
}
