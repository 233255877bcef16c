// A page to take a scrolling capture of, run as its own process so the
// capture sees another application's window, scrolled by its wheel.
//
//   brimora_scroll_page [--viewport-height H]
//
// Shows a 1200-pixel-wide window whose whole inside is a viewport onto the
// 1200 × 6000 test page (ScrollingTestPage.h), one wheel click scrolling 60
// pixels, and prints "ready WINDOW" (its X window id) once it is on screen.
#include "ScrollingTestPage.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption heightOption(QStringLiteral("viewport-height"), QStringLiteral("Viewport height."),
                                          QStringLiteral("H"), QStringLiteral("700"));
    parser.addOption(heightOption);
    parser.process(app);

    QScrollArea area;
    area.setWindowTitle(QStringLiteral("Scroll Page"));
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QLabel;
    page->setPixmap(QPixmap::fromImage(ScrollingTestPage::make(1200, 6000)));
    page->setFixedSize(1200, 6000);
    area.setWidget(page);
    // Qt's own default, set here so the page does not depend on the style: 3 lines of 20 pixels a click.
    area.verticalScrollBar()->setSingleStep(20);
    QApplication::setWheelScrollLines(3);
    area.setFixedSize(1200, parser.value(heightOption).toInt());
    area.move(40, 60);
    area.show();

    QTimer ready;
    ready.setInterval(20);
    QObject::connect(&ready, &QTimer::timeout, &area, [&] {
        if (!area.windowHandle() || !area.windowHandle()->isExposed())
            return;
        ready.stop();
        std::printf("ready %llu\n", static_cast<unsigned long long>(area.winId()));
        std::fflush(stdout);
    });
    ready.start();
    return app.exec();
}
