#pragma once

#include <QString>

// QAbstractButton reads an "&" in its text as a mnemonic: it binds Alt plus the
// next letter and drops the "&" from the accessible name. Our buttons show the
// title literally, so the text handed to QAbstractButton has each "&" doubled.
inline QString buttonTextForTitle(const QString& title)
{
    QString text = title;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
