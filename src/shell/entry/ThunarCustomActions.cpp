/*
 * Turns the current text of an action list and our own actions into the list's new text, working
 * purely in memory. merged streams through the old XML and has copyElement re-serialize each child
 * of the root, so elements this code knows nothing about survive. Actions recognized as ours or as
 * the older product's are left out, and actionText then appends a fresh element for each action
 * given. Any parse error discards the whole result, so a caller gets either a complete list or an
 * error text.
 */
#include "shell/entry/ThunarCustomActions.h"

#include "shell/entry/QuickActionFiles.h"

#include <QMimeDatabase>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace ThunarCustomActions {

namespace {

// One child of the list as re-serialized XML. The name and id are read only to decide whether to
// keep it; for a comment they stay empty.
struct Fragment {
    QByteArray text;
    QString name;
    QString uniqueID;
    bool isAction = false;
};

// Copies the element the reader stands on, with everything inside it.
Fragment copyElement(QXmlStreamReader& reader)
{
    Fragment fragment;
    fragment.isAction = reader.name() == QLatin1String("action");
    QXmlStreamWriter writer(&fragment.text);
    writer.writeCurrentToken(reader);
    // Counts open elements, starting with the one the reader already stands on. For
    // <action><name>A</name></action> it goes 1, 2, 1, 0, which leaves the reader on the closing
    // tag so that merged continues with the next sibling.
    int depth = 1;
    QString child;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        // The half-copied fragment is still returned, but merged checks the same reader for an
        // error before it writes anything.
        if (reader.hasError())
            break;
        writer.writeCurrentToken(reader);
        if (reader.isStartElement()) {
            ++depth;
            // Only direct children count, so a name nested deeper cannot be mistaken for the
            // action's own.
            child = depth == 2 ? reader.name().toString() : QString();
        } else if (reader.isEndElement()) {
            --depth;
            child.clear();
        } else if (reader.isCharacters() && depth == 2) {
            // Appended rather than assigned, because the reader may deliver one element's text in
            // several pieces, for example around a CDATA section.
            if (child == QLatin1String("name"))
                fragment.name += reader.text();
            else if (child == QLatin1String("unique-id"))
                fragment.uniqueID += reader.text();
        }
    }
    return fragment;
}

// Thunar sorts files into these kinds; an action names the kinds it is for.
QString kindOf(const QString& mimeType)
{
    if (mimeType == QLatin1String("inode/directory"))
        return QStringLiteral("directories");
    // The slash is part of the match: image/png gives image-files, while application/pdf matches
    // no family and ends up as other-files.
    for (const char* family : {"audio", "image", "text", "video"}) {
        if (mimeType.startsWith(QLatin1String(family) + QLatin1Char('/')))
            return QLatin1String(family) + QLatin1String("-files");
    }
    return QStringLiteral("other-files");
}

QStringList patternsFor(const QStringList& mimeTypes)
{
    QStringList patterns;
    const QMimeDatabase database;
    for (const QString& name : mimeTypes) {
        const QMimeType type = database.mimeTypeForName(name);
        // One type without usable globs widens the whole action to every file name, since a
        // partial list would hide the action from files of that type.
        if (name.endsWith(QLatin1String("/*")) || !type.isValid() || type.globPatterns().isEmpty())
            return {QStringLiteral("*")};
        for (const QString& glob : type.globPatterns()) {
            // Adds an upper-case twin, so *.png also yields *.PNG. The duplicate check covers
            // globs shared by several types and those that upper-casing leaves unchanged.
            for (const QString& variant : {glob, glob.toUpper()}) {
                if (!patterns.contains(variant))
                    patterns << variant;
            }
        }
    }
    return patterns;
}

QByteArray actionText(const Action& action)
{
    QByteArray text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    // A negative indent means tabs: one per nesting level.
    writer.setAutoFormattingIndent(-1);
    writer.writeStartElement(QStringLiteral("action"));
    writer.writeTextElement(QStringLiteral("icon"), QStringLiteral("brimora"));
    writer.writeTextElement(QStringLiteral("name"), action.name);
    writer.writeTextElement(QStringLiteral("submenu"), QString());
    writer.writeTextElement(QStringLiteral("unique-id"), action.uniqueID);
    writer.writeTextElement(QStringLiteral("command"), action.command);
    writer.writeTextElement(QStringLiteral("description"), QString());
    writer.writeTextElement(QStringLiteral("range"), QString());
    writer.writeTextElement(QStringLiteral("patterns"), patternsFor(action.mimeTypes).join(QLatin1Char(';')));
    QStringList kinds;
    for (const QString& mimeType : action.mimeTypes) {
        const QString kind = kindOf(mimeType);
        // Types of the same kind share one element: image/png and image/jpeg together write a
        // single image-files.
        if (!kinds.contains(kind)) {
            kinds << kind;
            writer.writeEmptyElement(kind);
        }
    }
    writer.writeEndElement();
    return text;
}

} // namespace

std::expected<QByteArray, QString> merged(const QByteArray& existing, const QList<Action>& ours,
                                          const QString& removedNamePrefix)
{
    QList<Fragment> kept;
    // Blank text counts as an empty list; the parser would report it as a premature end of
    // document.
    if (!existing.trimmed().isEmpty()) {
        QXmlStreamReader reader(existing);
        bool inActions = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.hasError())
                break;
            if (reader.isStartElement()) {
                if (!inActions) {
                    if (reader.name() != QLatin1String("actions"))
                        return std::unexpected(QStringLiteral("no list of actions"));
                    inActions = true;
                    continue;
                }
                Fragment fragment = copyElement(reader);
                const bool isOurs = fragment.isAction && fragment.uniqueID.trimmed().startsWith(uniqueIDPrefix);
                // The prefix must not be empty: every name starts with an empty string, so all of
                // the user's actions would be dropped.
                const bool older = fragment.isAction && fragment.name.trimmed().startsWith(removedNamePrefix);
                if (!isOurs && !older)
                    kept << fragment;
            } else if (reader.isComment() && inActions) {
                QByteArray comment;
                QXmlStreamWriter(&comment).writeCurrentToken(reader);
                kept << Fragment{comment, {}, {}, false};
            }
        }
        // Checked before inActions, so malformed text yields the parser's own message rather than
        // the general one.
        if (reader.hasError())
            return std::unexpected(reader.errorString());
        if (!inActions)
            return std::unexpected(QStringLiteral("no list of actions"));
    }

    // Kept entries come first in their old order, then ours in the order given.
    QByteArray text = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n");
    for (const Fragment& fragment : kept)
        text += fragment.text + '\n';
    for (const Action& action : ours)
        text += actionText(action) + '\n';
    text += "</actions>\n";
    return text;
}

QString command(const QString& helperPath, const QString& toolID)
{
    // Thunar fills %F with quoted paths and reads "%%" as "%" before it splits the line.
    QString helper = QuickActionFiles::shellQuoted(helperPath);
    // A helper in /opt/100%/ is written with 100%%, which Thunar turns back into 100%.
    helper.replace(QLatin1Char('%'), QLatin1String("%%"));
    return helper + QLatin1Char(' ') + QuickActionFiles::shellQuoted(toolID) + QLatin1String(" %F");
}

} // namespace ThunarCustomActions
