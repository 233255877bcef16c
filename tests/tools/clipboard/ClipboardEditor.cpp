// A rich-text editor for the paste tests, in a process of its own: prints
// "window <id>" once shown, then for each paste one line "<bold> <text>" (bold
// is 1 when any of the pasted text is bold) and empties itself again.
//   brimora_clipboard_editor [nofocus]   nofocus: a window that never takes the focus
#include <QApplication>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

bool hasBoldText(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontWeight() >= QFont::Bold && !it.fragment().text().trimmed().isEmpty())
                return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextEdit editor;
    editor.setAcceptRichText(true);
    editor.setWindowTitle(QStringLiteral("clipboard-editor"));
    editor.resize(400, 200);
    if (app.arguments().contains(QStringLiteral("nofocus")))
        editor.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    QObject::connect(&editor, &QTextEdit::textChanged, &editor, [&editor] {
        const QString text = editor.toPlainText();
        if (text.isEmpty())
            return;
        std::printf("%d %s\n", hasBoldText(*editor.document()) ? 1 : 0, text.toUtf8().constData());
        std::fflush(stdout);
        QTimer::singleShot(0, &editor, [&editor] { editor.clear(); });
    });
    editor.show();
    editor.activateWindow();
    std::printf("window %llu\n", static_cast<unsigned long long>(editor.winId()));
    std::fflush(stdout);
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    return app.exec();
}
