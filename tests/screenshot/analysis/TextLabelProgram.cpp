// A plain Qt window showing lines of text, for the screen-text corpus: a Qt
// program other than the one under test.
//   brimora-text-label TITLE FAMILY POINT-SIZE LINE...
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 4)
        return 2;
    QLabel label(arguments.mid(3).join(QLatin1Char('\n')));
    label.setTextFormat(Qt::PlainText);
    label.setWindowTitle(arguments[0]);
    QFont font(arguments[1]);
    font.setPointSize(arguments[2].toInt());
    label.setFont(font);
    label.setContentsMargins(16, 16, 16, 16);
    label.setStyleSheet(QStringLiteral("QLabel { background: white; color: black; }"));
    label.move(0, 0);
    label.show();
    return app.exec();
}
