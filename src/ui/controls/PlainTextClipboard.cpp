#include "ui/controls/PlainTextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void copyPlainTextToClipboard(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}
