#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

// Every message logged while it lives (any thread), with its category; the
// handler before it comes back when it goes. One at a time.
class LogCapture {
public:
    struct Entry {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Entry> entries() const
    {
        QMutexLocker lock(&mutex_);
        return entries_;
    }
    // The messages of one category at one level.
    QStringList messages(const QString& category, QtMsgType type = QtWarningMsg) const
    {
        QStringList found;
        for (const Entry& entry : entries()) {
            if (entry.category == category && entry.type == type)
                found << entry.message;
        }
        return found;
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        LogCapture* capture = current();
        if (!capture)
            return;
        QMutexLocker lock(&capture->mutex_);
        capture->entries_.append({type, QString::fromLatin1(context.category ? context.category : ""), message});
    }

    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QList<Entry> entries_;
};
