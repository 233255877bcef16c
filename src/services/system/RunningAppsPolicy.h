#pragma once

#include "services/system/RunningAppInfo.h"

#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

struct WorkspaceApplication;
class Workspace;

// Which applications are listed (P2) and never quit (P1), what one is called
// (P3), which counts as an outside application (P4) and how lists are ordered (P5).
// The desktop's own components stand for the system's: a fixed table of their
// desktop ids and program names, and whichever processes hold the window
// manager, tray or compositor role at the time, and Brimora's own ancestors
// (desktopRolePIDs, from sparedPIDs).
namespace RunningAppsPolicy {

enum class SortOrder { memory, name };
QString toString(SortOrder order); // "Most RAM", "Name": the stored form
std::optional<SortOrder> sortOrderFromString(const QString& stored);
QList<SortOrder> allSortOrders();

// Desktop ids and program names of window managers, panels, desktops, session
// starters, notification daemons, screen lockers, input-method daemons and tray hosts.
const QSet<QString>& systemProtectedBundleIdentifiers();
// Our own desktop id.
QString mainBundleIdentifier();
// The processes spared like Brimora itself: the desktop's role holders and
// every ancestor of ownPID (the terminal Brimora runs in would take it along).
QSet<qint32> sparedPIDs(Workspace& workspace, qint32 ownPID);

bool isSystemProtected(const std::optional<QString>& bundleIdentifier, const QUrl& bundleURL, qint32 pid,
                       const std::optional<QString>& ownBundleIdentifier, qint32 ownPID,
                       const QSet<qint32>& desktopRolePIDs = {});
bool shouldList(int activationPolicyRaw, const std::optional<QString>& bundleIdentifier, const QUrl& bundleURL,
                qint32 pid, const std::optional<QString>& ownBundleIdentifier, qint32 ownPID, bool includeBackground,
                const QSet<qint32>& desktopRolePIDs = {});
QString displayName(const WorkspaceApplication& app);
bool isEligibleExternalApp(const WorkspaceApplication& app, const QSet<qint32>& desktopRolePIDs = {});

// Names compare without case, in the language of the UI unless a locale is given.
void sort(QList<RunningAppInfo>& apps, SortOrder order);
void sort(QList<RunningAppInfo>& apps, SortOrder order, const QLocale& locale);
// The locale of the language the UI shows.
QLocale uiLocale();

// What the user protects an application by: its bundle identifier, else its
// bundle path, else its name.
QString protectionKey(const RunningAppInfo& app);
// What its icons are cached under: bundle identifier, else bundle path, else "pid-<pid>".
QString iconKey(const RunningAppInfo& app);
// In list order: neither system-protected nor protected by key, nor the excluded pid.
QList<RunningAppInfo> quitCandidates(const QList<RunningAppInfo>& apps, const QSet<QString>& protectedKeys,
                                     std::optional<qint32> excludingPID);

} // namespace RunningAppsPolicy

// The applications a bulk quit of every unprotected application closes, in list order.
QList<RunningAppInfo> unprotectedRunningApps(const QList<RunningAppInfo>& apps, const QSet<QString>& protectedKeys);
