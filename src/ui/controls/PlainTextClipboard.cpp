#include "ui/controls/PlainTextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void copyPlainTextToClipboard(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    // Offered by name as well: X11 readers ask for the UTF-8 plain text target.
    data->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}
