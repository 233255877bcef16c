#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class AppShell;

// For the desktop tests only (BRIMORA_TEST_PROBE names the file): after every
// change of the Studio's content, writes a census of the shell's live widgets
// as one JSON object, so a test outside the process can see what exists.
class ShellProbe : public QObject {
    Q_OBJECT
public:
    ShellProbe(AppShell& shell, QString path);

    QByteArray census() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void write();

    AppShell& shell_;
    QString path_;
    QTimer pending_;
    int sequence_ = 0;
};
