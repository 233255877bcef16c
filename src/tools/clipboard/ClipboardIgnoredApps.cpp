/*
 * Keeps the user's list of excluded applications in step between memory and the settings. Adding
 * and removing both build a changed copy and hand it to setCustomIgnoredApps, which replaces the
 * list, signals and then stores it. A file picked in the dialog becomes a rule through
 * ruleForDesktopFile and takes the same adding path, so the duplicate and password manager checks
 * apply to it too. The running applications offered for exclusion are filtered against the same
 * list and the same protected set.
 */
#include "tools/clipboard/ClipboardIgnoredApps.h"

#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "platform/linux/DesktopEntries.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/clipboard/ClipboardHistoryFile.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

ClipboardIgnoredApps::ClipboardIgnoredApps(SettingsStore& settings, Workspace& workspace, QObject* parent)
    : QObject(parent), settings_(settings), workspace_(workspace)
{
    if (auto rules = ClipboardHistoryFile::decodeIgnoredApps(settings_.dataValue(ignoredAppsKey)))
        customIgnoredApps_ = std::move(*rules);
}

void ClipboardIgnoredApps::setCustomIgnoredApps(QList<IgnoredAppRule> rules)
{
    customIgnoredApps_ = std::move(rules);
    // Sent after the member is replaced and before the store, so a directly connected slot reads
    // the new list here but may still find the old one in the settings.
    Q_EMIT customIgnoredAppsChanged();
    settings_.setData(ignoredAppsKey, ClipboardHistoryFile::encode(customIgnoredApps_));
}

void ClipboardIgnoredApps::addIgnoredApp(const QString& bundleID, const QString& appName)
{
    const QString id = bundleID.trimmed();
    if (id.isEmpty() || protectedPasswordManagerBundleIDs().contains(id))
        return;
    if (std::ranges::any_of(customIgnoredApps_, [&](const IgnoredAppRule& rule) { return rule.bundleID == id; }))
        return;
    QList<IgnoredAppRule> rules = customIgnoredApps_;
    rules.append({id, appName});
    setCustomIgnoredApps(std::move(rules));
}

void ClipboardIgnoredApps::removeIgnoredApp(const QString& bundleID)
{
    QList<IgnoredAppRule> rules = customIgnoredApps_;
    rules.removeIf([&](const IgnoredAppRule& rule) { return rule.bundleID == bundleID; });
    setCustomIgnoredApps(std::move(rules));
}

std::optional<IgnoredAppRule> ClipboardIgnoredApps::ruleForDesktopFile(const QString& path, const QString& language)
{
    const QFileInfo file(path);
    if (file.suffix() != QLatin1String("desktop"))
        return std::nullopt;
    // The desktop-file id: the path below an applications folder with "/" as "-".
    QString id = file.completeBaseName();
    const QString canonical = file.canonicalFilePath();
    // The first folder that contains the file decides the id; a file outside all of them keeps its
    // base name.
    for (const QString& folder : DesktopEntries::applicationFolders()) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // Both sides are canonical, so symbolic links compare by their targets. The added slash
        // keeps a sibling such as "applications-old" from matching, and a folder that does not
        // exist has an empty root and is passed over.
        if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/'))) {
            id = QDir(root).relativeFilePath(canonical);
            // Drops the 8 characters of ".desktop": "kde/foo.desktop" becomes "kde/foo" here and
            // "kde-foo" on the next line.
            id.chop(8);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            break;
        }
    }
    const auto entry = DesktopEntries::readFile(path, id);
    if (!entry)
        return std::nullopt;
    QString name = entry->nameFor(language);
    if (name.isEmpty())
        name = file.completeBaseName();
    return IgnoredAppRule{id, name};
}

void ClipboardIgnoredApps::chooseAppToExclude(QWidget* parent)
{
    const QStringList folders = DesktopEntries::applicationFolders();
    QString start = QDir::homePath();
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir()) {
            start = folder;
            break;
        }
    const QString path = QFileDialog::getOpenFileName(parent, QString(), start,
                                                      QStringLiteral("Applications (*.desktop)"));
    // A cancelled dialog returns an empty path.
    if (path.isEmpty())
        return;
    // Names in the UI language, as the running applications are named.
    const QString language = LocalizationCenter::shared().effectiveLanguage() == AppLanguage::vietnamese
                                 ? QStringLiteral("vi_VN")
                                 : QStringLiteral("en_US");
    if (const auto rule = ruleForDesktopFile(path, language))
        addIgnoredApp(rule->bundleID, rule->appName);
}

QList<IgnoredAppRule> ClipboardIgnoredApps::candidateRunningApps()
{
    const qint32 ownPID = qint32(QCoreApplication::applicationPid());
    // Stays unset when the own process has no known id. The comparison below then matches nothing,
    // because applications without an id are dropped before it.
    std::optional<QString> ownID;
    if (const auto own = workspace_.runningApplication(ownPID))
        ownID = own->bundleIdentifier;
    // Starts with the ids that may not be offered and grows with each accepted application, so
    // several processes sharing an id give one candidate, the first listed.
    QSet<QString> taken = protectedPasswordManagerBundleIDs();
    for (const IgnoredAppRule& rule : customIgnoredApps_)
        taken.insert(rule.bundleID);
    QList<IgnoredAppRule> candidates;
    for (const WorkspaceApplication& app : workspace_.runningApplications()) {
        if (app.activationPolicyRaw != WorkspaceApplication::regular || !app.bundleIdentifier || app.pid == ownPID
            || app.bundleIdentifier == ownID || taken.contains(*app.bundleIdentifier))
            continue;
        taken.insert(*app.bundleIdentifier);
        candidates.append({*app.bundleIdentifier, app.localizedName.isEmpty() ? *app.bundleIdentifier : app.localizedName});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so applications whose names compare equal keep the order the workspace listed them
    // in.
    std::ranges::stable_sort(candidates, [&](const IgnoredAppRule& a, const IgnoredAppRule& b) {
        return collator.compare(a.appName, b.appName) < 0;
    });
    return candidates;
}
