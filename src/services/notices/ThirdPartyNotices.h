#pragma once

#include <QString>

// The notice of the open-source libraries Brimora ships with.

// The copy compiled into the program (same text as the notices file).
QString builtInThirdPartyNotices();
// <program folder>/../share/brimora/THIRD_PARTY_NOTICES.txt, where the build and
// the installation put the file.
QString thirdPartyNoticesPath();
// The file's text; the built-in copy when the file is missing, empty,
// unreadable or not UTF-8.
QString loadThirdPartyNotices(const QString& path);
// Read once per process, on first use.
const QString& thirdPartyNoticesText();
