#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// How many threads of this process carry `name`: the kernel keeps the first 15
// bytes of a thread's name (a pool's threads take the pool's name), and a
// thread a thread starts carries its starter's name until it is named anew.
inline int threadsNamed(const QByteArray& name)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        count += comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name;
    }
    return count;
}
