#pragma once

#include "tools/clipboard/ClipboardRecords.h"

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace ClipboardMimeTypes {
inline const QString utf8Text = QStringLiteral("text/plain;charset=utf-8");
inline const QString html = QStringLiteral("text/html");
inline const QString rtf = QStringLiteral("text/rtf");
inline const QString uriList = QStringLiteral("text/uri-list");
// What GNOME's and most other file managers paste files from.
inline const QString gnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
} // namespace ClipboardMimeTypes

// A text entry as clipboard data: the string, and its HTML and RTF forms unless
// plainText is set.
QMimeData* makeTextMimeData(const QString& text, const std::optional<TextFormats>& formats, bool plainText);
// Files as a URI list and as a copy for file managers, in the given order.
QMimeData* makeFilesMimeData(const QList<QUrl>& urls);

// The local files of a text/uri-list, in order; comments and other schemes left out.
QList<QUrl> fileURLsOfURIList(const QByteArray& uriList);
// The data without the NUL bytes PCManFM ends its clipboard data with.
QByteArray withoutTrailingNuls(QByteArray data);

// One clipboard owner's data, target by target, as read.
using ClipboardSnapshot = QList<QPair<QString, QByteArray>>;
QMimeData* makeSnapshotMimeData(const ClipboardSnapshot& snapshot);

// The text of a plain-text paste with the privacy markers it replaced. Once
// armed, the first reader that takes the text is reported: X11 pastes by
// request, so that is when the earlier contents may come back.
class PlainTextMimeData : public QMimeData {
    Q_OBJECT
public:
    PlainTextMimeData(const QString& text, const QList<QPair<QString, QByteArray>>& markers);

    void armServedNotice(std::function<void()> served) { served_ = std::move(served); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    mutable std::function<void()> served_;
};
