#pragma once

#include "tools/windows/WindowAction.h"

#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// The display setup a remembered place belongs to.
enum class WindowDisplayContext { singleDisplay, multiDisplay };

namespace WindowDisplayContexts {
QString rawValue(WindowDisplayContext context);
std::optional<WindowDisplayContext> fromRawValue(const QString& raw);
// multiDisplay for more than one screen.
WindowDisplayContext forScreenCount(qsizetype screens);
} // namespace WindowDisplayContexts

// A screen as a rule chooses among them: its display number and visible frame.
struct RuleScreen {
    quint32 id = 0;
    QRectF visibleFrame;
};

// Where one application's window belongs in one display setup.
struct AppWindowRule {
    QString bundleID;
    QString appName;
    WindowAction action = WindowAction::leftHalf;
    std::optional<int> fractionIndex;
    WindowDisplayContext displayContext = WindowDisplayContext::singleDisplay;
    std::optional<quint32> preferredDisplayID;
    std::optional<int> preferredScreenIndex;
    // Seconds since 1 January 2001 UTC.
    double updatedAt = 0;

    friend bool operator==(const AppWindowRule&, const AppWindowRule&) = default;

    // bundleID, "|", the context's raw value: one rule per application and setup.
    QString id() const;

    // The rectangle the rule wants on the preferred display (else the screen
    // at the preferred index, else the one under the window); nothing without screens.
    std::optional<QRectF> targetFrame(const QList<RuleScreen>& screens, const QRectF& windowFrame) const;

    // The stored form; optional keys only when present.
    QJsonObject toJson() const;
    // Nothing when a required key is missing, of the wrong type, or names no case.
    static std::optional<AppWindowRule> fromJson(const QJsonValue& value);
};

// An application whose remember prompt is silenced.
struct IgnoredWindowMemoryApp {
    QString bundleID;
    QString appName;

    friend bool operator==(const IgnoredWindowMemoryApp&, const IgnoredWindowMemoryApp&) = default;

    QJsonObject toJson() const;
    static std::optional<IgnoredWindowMemoryApp> fromJson(const QJsonValue& value);
};

// Which remember prompt a new placement deserves.
struct WindowMemoryPromptDecision {
    enum class Kind { none, promptRemember, promptSaveContext, promptUpdate };
    Kind kind = Kind::none;
    // The place the prompt would store.
    std::optional<AppWindowRule> candidate;
    // promptUpdate only: the rule it replaces.
    std::optional<AppWindowRule> existing;

    friend bool operator==(const WindowMemoryPromptDecision&, const WindowMemoryPromptDecision&) = default;
};

// Seconds since 1 January 2001 UTC, now.
double secondsSince2001Now();
