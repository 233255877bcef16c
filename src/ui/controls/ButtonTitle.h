#pragma once

#include <QString>

// QAbstractButton reads an "&" in its text as a mnemonic: it binds Alt plus the
// next letter and drops the "&" from the accessible name. Our buttons show the
// title literally, so the text handed to QAbstractButton has each "&" doubled.
// Defined beside the accessibility of our buttons, which reads it back.
QString buttonTextForTitle(const QString& title);
