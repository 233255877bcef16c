#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>

// A mount a test made (root only), undone also when the test fails half-way.
class Mounted {
public:
    Mounted(const QString& target, const char* source, const char* type, unsigned long flags,
            const QByteArray& options = {})
        : target_(QFile::encodeName(target)),
          ok_(::mount(source, target_.constData(), type, flags, options.isNull() ? nullptr : options.constData()) == 0)
    {
    }
    ~Mounted()
    {
        if (ok_)
            ::umount2(target_.constData(), MNT_DETACH);
    }
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;
    bool ok() const { return ok_; }

private:
    QByteArray target_;
    bool ok_;
};
