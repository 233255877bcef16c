#pragma once

#include "tools/clipboard/ClipboardRecords.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class SettingsStore;
class Workspace;
class QWidget;

// The user's own excluded applications: their stored list, adding and
// removing rules, choosing a desktop entry, and the running applications
// offered for exclusion.
class ClipboardIgnoredApps : public QObject {
    Q_OBJECT
public:
    static inline const QString ignoredAppsKey = QStringLiteral("brimora.clipboard.ignoredApps.v1");

    // Reads the stored list; an unreadable one is an empty list.
    ClipboardIgnoredApps(SettingsStore& settings, Workspace& workspace, QObject* parent = nullptr);

    const QList<IgnoredAppRule>& customIgnoredApps() const { return customIgnoredApps_; }
    // Stores the list at once.
    void setCustomIgnoredApps(QList<IgnoredAppRule> rules);
    // A rule for the desktop-file id, trimmed; an empty id, a built-in
    // password manager or an id that already has a rule adds nothing.
    void addIgnoredApp(const QString& bundleID, const QString& appName);
    // Drops every rule of that exact id; stores the list even when none matched.
    void removeIgnoredApp(const QString& bundleID);
    // An open dialog on the applications folders; the chosen ".desktop" file
    // becomes a rule, anything else adds nothing.
    void chooseAppToExclude(QWidget* parent = nullptr);
    // The rule a chosen desktop entry file makes; none when it is no
    // application entry.
    static std::optional<IgnoredAppRule> ruleForDesktopFile(const QString& path, const QString& language);
    // Running regular applications with a desktop-file id, neither Brimora nor
    // excluded, once each, sorted by name.
    QList<IgnoredAppRule> candidateRunningApps();

Q_SIGNALS:
    void customIgnoredAppsChanged();

private:
    SettingsStore& settings_;
    Workspace& workspace_;
    QList<IgnoredAppRule> customIgnoredApps_;
};
