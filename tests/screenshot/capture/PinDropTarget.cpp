// A drop target for the pin's drag-out test, run as its own process so the
// drag crosses X11 between clients as it does into a file manager or a browser.
//
//   brimora_pin_drop_target --place X,Y,W,H
//
// Prints "ready X Y" (its centre on the screen) once shown, "enter" when a drag
// carrying file URLs comes over it, "over" once while it moves there, and
// "dropped URL" for each URL of the drop.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

class Target : public QWidget {
public:
    Target() : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint)
    {
        setAcceptDrops(true);
        setStyleSheet(QStringLiteral("background: #2f9e44;"));
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!event->mimeData()->hasUrls())
            return;
        event->acceptProposedAction();
        say("enter");
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        event->acceptProposedAction();
        if (!saidOver_)
            say("over");
        saidOver_ = true;
    }
    void dropEvent(QDropEvent* event) override
    {
        for (const QUrl& url : event->mimeData()->urls())
            say("dropped " + url.toEncoded());
        event->acceptProposedAction();
    }

private:
    bool saidOver_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--place"));
    const QStringList parts = at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).split(QLatin1Char(','))
                                                                   : QStringList();
    if (parts.size() != 4) {
        std::fputs("usage: brimora_pin_drop_target --place X,Y,W,H\n", stderr);
        return 2;
    }
    Target target;
    target.setGeometry(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    target.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &target, [&] {
        if (!target.windowHandle() || !target.windowHandle()->isExposed())
            return;
        poll.stop();
        const QPoint centre = target.mapToGlobal(target.rect().center());
        say("ready " + QByteArray::number(centre.x()) + ' ' + QByteArray::number(centre.y()));
    });
    poll.start(20);
    return QApplication::exec();
}
