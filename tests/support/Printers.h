#pragma once

// Readable failure messages for Qt values; every test file gets these.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QUrl& u, std::ostream* os) { *os << u.toString().toStdString(); }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }
inline void PrintTo(const QList<QUrl>& l, std::ostream* os)
{
    *os << '[';
    for (const QUrl& u : l)
        *os << u.toString().toStdString() << "; ";
    *os << ']';
}

// Lets failure messages stream Qt texts: EXPECT_…(…) << someQString.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
