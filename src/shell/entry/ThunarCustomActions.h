#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>

// Thunar keeps every custom action of the user in one file, uca.xml. Ours are
// merged into it: the user's own actions stay as they are, ours (known by
// their unique id) are replaced, and the older product's are dropped.
namespace ThunarCustomActions {

struct Action {
    QString name;
    QString uniqueID;
    QString command;
    QStringList mimeTypes;
};

inline const QString uniqueIDPrefix = QStringLiteral("brimora-quick-action-");

// The file's new text, given its current text (empty when there is none);
// the parser's message when the current text is not an action list.
std::expected<QByteArray, QString> merged(const QByteArray& existing, const QList<Action>& ours,
                                          const QString& removedNamePrefix);

// Thunar's command for the helper: paths quoted for its shell-style split, and
// its own "%" escape.
QString command(const QString& helperPath, const QString& toolID);

} // namespace ThunarCustomActions
