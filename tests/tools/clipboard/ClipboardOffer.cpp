// Takes the clipboard with a text and one more target, as password managers
// do: prints "ready" once it owns the clipboard and exits when it loses it.
//   brimora_clipboard_offer TEXT TARGET [VALUE]
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    auto* data = new QMimeData;
    data->setText(arguments[1]);
    data->setData(arguments[2], arguments.size() > 3 ? arguments[3].toUtf8() : QByteArray("secret"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
