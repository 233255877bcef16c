#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

// What a clipboard owner offers about cut files, as file managers mark it.
namespace FileManagerCut {

inline const QString kdeCutSelection = QStringLiteral("application/x-kde-cutselection");

// PCManFM offers both marks and takes a read of the GNOME list as the paste,
// emptying the clipboard; so the GNOME list is read only without the KDE mark.
bool needsGnomeList(const QStringList& targets);

// Whether the owner's mark says its files are cut: the KDE mark where it is
// offered, else the GNOME list. The URI list is worth reading only then.
bool marksCut(const QStringList& targets, const std::optional<QByteArray>& kdeMark,
              const std::optional<QByteArray>& gnomeList);
// The cut files of one clipboard owner; none when it offers no cut of files.
// `kdeMark` is the KDE type's data, `gnomeList` the GNOME list's, `uriList`
// the URI list's; any may be missing.
std::optional<QList<QUrl>> cutFiles(const QStringList& targets, const std::optional<QByteArray>& kdeMark,
                                    const std::optional<QByteArray>& gnomeList,
                                    const std::optional<QByteArray>& uriList);

} // namespace FileManagerCut
