/*
 * Builds the data objects that go onto the clipboard and reads URI lists coming from it. Text is
 * offered both as Qt text and as explicit UTF-8 bytes, and snapshots are copied target by target.
 * The plain-text object can also carry a one-shot notice, which fires once a reader has taken its
 * text.
 */
#include "tools/clipboard/ClipboardMimeData.h"

#include <QTimer>

QMimeData* makeTextMimeData(const QString& text, const std::optional<TextFormats>& formats, bool plainText)
{
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(ClipboardMimeTypes::utf8Text, text.toUtf8());
    if (!plainText && formats) {
        if (formats->html)
            data->setData(ClipboardMimeTypes::html, *formats->html);
        if (formats->rtf)
            data->setData(ClipboardMimeTypes::rtf, *formats->rtf);
    }
    return data;
}

QMimeData* makeFilesMimeData(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    QByteArray uriList;
    QByteArray copied("copy");
    for (const QUrl& url : urls) {
        const QByteArray encoded = url.toEncoded();
        uriList += encoded + "\r\n";
        copied += '\n' + encoded;
    }
    data->setData(ClipboardMimeTypes::uriList, uriList);
    data->setData(ClipboardMimeTypes::gnomeCopiedFiles, copied);
    return data;
}

QByteArray withoutTrailingNuls(QByteArray data)
{
    while (data.endsWith('\0'))
        data.chop(1);
    return data;
}

QList<QUrl> fileURLsOfURIList(const QByteArray& uriList)
{
    QList<QUrl> urls;
    for (const QByteArray& line : withoutTrailingNuls(uriList).split('\n')) {
        // Splitting at '\n' leaves the '\r' of each CRLF line end behind, and trimming removes it
        // before the strict parse.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(trimmed, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            urls << url;
    }
    return urls;
}

QMimeData* makeSnapshotMimeData(const ClipboardSnapshot& snapshot)
{
    auto* data = new QMimeData;
    for (const auto& [type, bytes] : snapshot)
        data->setData(type, bytes);
    return data;
}

PlainTextMimeData::PlainTextMimeData(const QString& text, const QList<QPair<QString, QByteArray>>& markers)
{
    setText(text);
    setData(ClipboardMimeTypes::utf8Text, text.toUtf8());
    for (const auto& [type, bytes] : markers)
        setData(type, bytes);
}

QVariant PlainTextMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    QVariant value = QMimeData::retrieveData(mimeType, type);
    if (served_ && mimeType.startsWith(QStringLiteral("text/plain"))) {
        // The reader gets its answer first; the notice follows from the event loop.
        auto served = std::move(served_);
        // A moved-from std::function has no specified state, so it is emptied explicitly; later
        // reads then find nothing armed, and the notice runs once.
        served_ = {};
        QTimer::singleShot(0, [served = std::move(served)] { served(); });
    }
    return value;
}
