// Another X client for the desktop tests: windows of a program that is not
// the test process, so they have their own pid and connection.
//   brimora-test-xclient windows             a 200×200 and a 40×300 window and a dock
//   brimora-test-xclient overlapping         "Lower" at (300, 200) 700×450, "Upper" over it at (700, 400) 600×400
//   brimora-test-xclient checker X Y W H     a black-and-white checkerboard, 50-pixel cells
//   brimora-test-xclient animate X Y W H     a picture redrawn at 60 frames a second
//   brimora-test-xclient solid X Y W H RRGGBB one colour, framed by no decoration
// Checker and animate windows bypass the window manager, so they sit exactly
// where asked; the solid one is managed, so windows kept above stay above it.
// Each window's title is its mode's name; the program runs until killed.
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <memory>
#include <vector>

namespace {

class Checkerboard : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int y = 0; y < height(); y += 50) {
            for (int x = 0; x < width(); x += 50)
                painter.fillRect(x, y, 50, 50, ((x + y) / 50) % 2 ? Qt::black : Qt::white);
        }
    }
};

class Animation : public QWidget {
public:
    Animation()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++frame_;
            update();
        });
        timer_.start(16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromHsv(frame_ % 360, 160, 200));
        const int x = (frame_ * 8) % std::max(1, width() - 100);
        painter.fillRect(x, height() / 3, 100, height() / 3, Qt::white);
    }

private:
    QTimer timer_;
    int frame_ = 0;
};

QRect geometryFrom(const QStringList& args)
{
    if (args.size() < 6)
        return QRect(100, 100, 400, 300);
    return QRect(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    std::vector<std::unique_ptr<QWidget>> windows;
    if (mode == QLatin1String("windows")) {
        auto square = std::make_unique<QWidget>();
        square->setWindowTitle(QStringLiteral("Square"));
        square->setGeometry(300, 200, 200, 200);
        auto narrow = std::make_unique<QWidget>();
        narrow->setWindowTitle(QStringLiteral("Narrow"));
        narrow->setGeometry(600, 200, 40, 300);
        auto dock = std::make_unique<QWidget>();
        dock->setWindowTitle(QStringLiteral("Dock"));
        dock->setAttribute(Qt::WA_X11NetWmWindowTypeDock);
        dock->setGeometry(0, 0, 300, 120);
        windows.push_back(std::move(square));
        windows.push_back(std::move(narrow));
        windows.push_back(std::move(dock));
    } else if (mode == QLatin1String("overlapping")) {
        for (const auto& [title, frame] : {std::pair{"Lower", QRect(300, 200, 700, 450)},
                                           std::pair{"Upper", QRect(700, 400, 600, 400)}}) {
            auto window = std::make_unique<QWidget>();
            window->setWindowTitle(QString::fromLatin1(title));
            window->setGeometry(frame);
            windows.push_back(std::move(window));
        }
    } else if (mode == QLatin1String("checker") || mode == QLatin1String("animate") || mode == QLatin1String("solid")) {
        std::unique_ptr<QWidget> window;
        if (mode == QLatin1String("checker")) {
            window = std::make_unique<Checkerboard>();
        } else if (mode == QLatin1String("animate")) {
            window = std::make_unique<Animation>();
        } else {
            window = std::make_unique<QWidget>();
            QPalette palette;
            palette.setColor(QPalette::Window, QColor(QLatin1Char('#') + args.value(6)));
            window->setPalette(palette);
            window->setAutoFillBackground(true);
        }
        window->setWindowTitle(mode);
        const Qt::WindowFlags managed = mode == QLatin1String("solid") ? Qt::Widget : Qt::X11BypassWindowManagerHint;
        window->setWindowFlags(Qt::Window | managed | Qt::FramelessWindowHint);
        window->setGeometry(geometryFrom(args));
        windows.push_back(std::move(window));
    } else {
        return 2;
    }
    for (auto& window : windows)
        window->show();
    if (mode == QLatin1String("windows")) {
        // Qt names no dock type of its own: the property is set once the window exists.
        auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11->connection();
        auto atom = [c](const char* name) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            free(reply);
            return value;
        };
        const xcb_atom_t dockType = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(windows.back()->winId()), atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dockType);
        xcb_flush(c);
    }
    return app.exec();
}
