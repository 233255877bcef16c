#pragma once

#include "tools/windows/AppWindowRule.h"

#include <QList>
#include <QString>

#include <optional>

class SettingsStore;

// The remembered window places and the applications whose prompt is silenced,
// kept sorted by name and written to the settings after every change. GUI
// thread only.
class AppWindowMemoryStore {
public:
    // Reads what is stored under the key. Entries that cannot be read are
    // skipped, and the stored value is then copied to key + ".unreadable" so the
    // next save loses nothing for good.
    AppWindowMemoryStore(SettingsStore& defaults, QString storageKey);

    const QList<AppWindowRule>& rules() const { return rules_; }
    const QList<IgnoredWindowMemoryApp>& mutedApps() const { return mutedApps_; }

    // The application's rule for the setup, else its newest rule.
    std::optional<AppWindowRule> rule(const QString& bundleID, bool multiDisplay) const;
    // By identifier, else by a rule's name (trimmed, any case): for a caller
    // that knows only what the application is called.
    std::optional<AppWindowRule> rule(const std::optional<QString>& bundleID, const std::optional<QString>& appName,
                                      bool multiDisplay) const;
    bool hasRule(const QString& bundleID) const;

    // Replaces the rule of the same application and setup, un-silences the
    // application, saves.
    void upsert(const AppWindowRule& rule);
    // Silences the prompt for the (trimmed) identifier; an empty one is ignored
    // and gives false.
    bool mute(const QString& bundleID, const QString& appName);
    // Each saves and tells whether anything was there to remove.
    bool removeRule(const QString& ruleID);
    bool unmute(const QString& bundleID);
    void save();

    WindowMemoryPromptDecision promptDecision(const AppWindowRule& candidate,
                                              const std::optional<QString>& ownBundleID) const;

private:
    // True when anything was read.
    bool load();
    // Names compared as the user reads them: by locale, case ignored.
    void sort();

    SettingsStore& defaults_;
    QString storageKey_;
    QList<AppWindowRule> rules_;
    QList<IgnoredWindowMemoryApp> mutedApps_;
};
