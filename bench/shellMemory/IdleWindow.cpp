// The floor of the shell memory benchmark: a Qt Widgets program that shows one
// empty window of the Studio's size and idles. Prints "ready" once it is shown.
#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Idle window"));
    window.resize(1120, 700);
    window.show();
    QTimer::singleShot(0, &window, [] {
        QTextStream(stdout) << "ready" << Qt::endl;
    });
    return application.exec();
}
