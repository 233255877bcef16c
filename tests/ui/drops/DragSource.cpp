// A tiny drag source for desktop tests, run as its own process so drags cross
// X11 between clients as they do from a browser or a file manager. It shows a
// square at the given place and starts a drag of the given data when pressed.
//
//   brimora_drag_source --at X,Y [--text MIME TEXT] [--utf16 MIME TEXT] [--file MIME PATH] ...
//                       [--direct-save NAME ANSWER CONTENT]
//
// --direct-save offers the file NAME by the X direct-save protocol: asked, it
// copies the file CONTENT where the target's XdndDirectSave0 names and answers
// with ANSWER ("S" saved, "E" error, "F" read the data yourself); it prints
// "direct-save PATH" when asked.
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
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

xcb_connection_t* connection() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_atom_t atom(const char* name)
{
    xcb_connection_t* c = connection();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return value;
}

// The window that owns the drag selection: Qt's drag names it as the source.
xcb_window_t dragOwner()
{
    xcb_connection_t* c = connection();
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom("XdndSelection")), nullptr);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    std::free(reply);
    return owner;
}

struct DirectSave {
    QByteArray name;
    QByteArray answer;
    QString content;
};

// Tells when the data leaves for another client: Qt reads it through here to
// answer a selection request.
class ServedData : public QMimeData {
public:
    std::optional<DirectSave> directSave;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        say("served " + mimeType.toUtf8());
        if (directSave && mimeType == QLatin1String("XdndDirectSave0"))
            return saveWhereAsked();
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    // The target has put the file's address on the source window.
    QByteArray saveWhereAsked() const
    {
        xcb_connection_t* c = connection();
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, dragOwner(), atom("XdndDirectSave0"), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        const QByteArray uri = reply ? QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                                  xcb_get_property_value_length(reply))
                                     : QByteArray();
        std::free(reply);
        const QString path = QUrl::fromEncoded(uri).path();
        say("direct-save " + path.toUtf8());
        if (directSave->answer == "S" && !QFile::copy(directSave->content, path))
            return "E";
        return directSave->answer;
    }
};

class Source : public QWidget {
public:
    Source(QList<QPair<QString, QByteArray>> data, std::optional<DirectSave> directSave)
        : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
        , data_(std::move(data))
        , directSave_(std::move(directSave))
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
        mime->directSave = directSave_;
        if (directSave_)
            mime->setData(QStringLiteral("XdndDirectSave0"), QByteArray());
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) { say("action " + QByteArray::number(int(action))); });
        // Said from inside exec's loop: the drag owns the selection and the pointer by then,
        // so pointer motion the test sends next is seen as part of the drag.
        QTimer::singleShot(0, this, [this] {
            // The name offered, on the window the drag names as its source.
            if (directSave_) {
                xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, dragOwner(), atom("XdndDirectSave0"),
                                    atom("text/plain"), 8, uint32_t(directSave_->name.size()), directSave_->name.constData());
                xcb_flush(connection());
            }
            say("dragging");
        });
        const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        // Qt ends the drag as soon as the drop is sent; the target still has to
        // read the data, so the process lives on until the test closes its input.
        say("result " + QByteArray::number(int(result)));
    }
    void showEvent(QShowEvent*) override { QMetaObject::invokeMethod(this, [] { say("ready"); }, Qt::QueuedConnection); }

private:
    QList<QPair<QString, QByteArray>> data_;
    std::optional<DirectSave> directSave_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    QPoint at(100, 100);
    QList<QPair<QString, QByteArray>> data;
    std::optional<DirectSave> directSave;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& option = args.at(i);
        if (option == QLatin1String("--direct-save") && i + 3 < args.size()) {
            directSave = DirectSave{args.at(i + 1).toUtf8(), args.at(i + 2).toLatin1(), args.at(i + 3)};
            i += 3;
        } else if (option == QLatin1String("--at") && i + 1 < args.size()) {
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
    Source source(data, directSave);
    source.move(at);
    source.show();
    return app.exec();
}
