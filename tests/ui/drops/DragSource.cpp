// A tiny drag source for desktop tests, run as its own process so drags cross
// X11 between clients as they do from a browser or a file manager. It shows a
// square at the given place and starts a drag of the given data when pressed.
//
//   brimora_drag_source --at X,Y [--text MIME TEXT] [--utf16 MIME TEXT] [--file MIME PATH] ...
//
// Prints "ready" once shown, "dragging" once the drag has started, "action N" when
// the target's answer changes, "result N" (the Qt::DropAction) at the end, and
// "served MIME" each time another client reads the data in one of its types.
// It keeps serving the dragged data until its standard input is closed.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// Tells when the data leaves for another client: Qt reads it through here to
// answer a selection request.
class ServedData : public QMimeData {
protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        say("served " + mimeType.toUtf8());
        return QMimeData::retrieveData(mimeType, type);
    }
};

class Source : public QWidget {
public:
    explicit Source(QList<QPair<QString, QByteArray>> data)
        : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
        , data_(std::move(data))
    {
        setFixedSize(120, 120);
        setStyleSheet(QStringLiteral("background: #3b82f7;"));
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* mime = new ServedData;
        for (const auto& [format, bytes] : data_)
            mime->setData(format, bytes);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) { say("action " + QByteArray::number(int(action))); });
        // Said from inside exec's loop: the drag owns the selection and the pointer by then,
        // so pointer motion the test sends next is seen as part of the drag.
        QTimer::singleShot(0, this, [] { say("dragging"); });
        const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        // Qt ends the drag as soon as the drop is sent; the target still has to
        // read the data, so the process lives on until the test closes its input.
        say("result " + QByteArray::number(int(result)));
    }
    void showEvent(QShowEvent*) override { QMetaObject::invokeMethod(this, [] { say("ready"); }, Qt::QueuedConnection); }

private:
    QList<QPair<QString, QByteArray>> data_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    QPoint at(100, 100);
    QList<QPair<QString, QByteArray>> data;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& option = args.at(i);
        if (option == QLatin1String("--at") && i + 1 < args.size()) {
            const QStringList xy = args.at(++i).split(QLatin1Char(','));
            at = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
        } else if (i + 2 < args.size()) {
            const QString format = args.at(i + 1);
            const QString value = args.at(i + 2);
            i += 2;
            if (option == QLatin1String("--text")) {
                data.append({format, value.toUtf8()});
            } else if (option == QLatin1String("--utf16")) {
                // As browsers send HTML: UTF-16, little-endian, with a byte-order mark.
                QByteArray bytes("\xff\xfe", 2);
                bytes.append(reinterpret_cast<const char*>(value.utf16()), value.size() * 2);
                data.append({format, bytes});
            } else if (option == QLatin1String("--file")) {
                QFile file(value);
                if (!file.open(QIODevice::ReadOnly))
                    return 2;
                data.append({format, file.readAll()});
            } else {
                return 2;
            }
        } else {
            return 2;
        }
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QApplication::exit(0);
    });
    Source source(data);
    source.move(at);
    source.show();
    return app.exec();
}
