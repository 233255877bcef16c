#pragma once

#include "framework/jobs/Artifact.h"

#include <QList>
#include <QString>
#include <QUrl>

// The header line for dragged files: the name of one file, else "N item(s)"
// in the language in force.
QString dropShelfFileSummary(const QList<QUrl>& urls);
// True when some file is not audio alone (no type, another type, or one that is
// audio and movie at once); false for audio files only and for none.
bool containsNonAudioFile(const QList<QUrl>& urls);
// Drops, in place, the URLs whose file no longer exists; the rest keep their order.
void removeMissingFiles(QList<QUrl>& urls);
// The images of a list, in order; files without a type are left out.
QList<QUrl> imageURLs(const QList<QUrl>& urls);
// The outputs that name a file, in order.
QList<Artifact> fileArtifacts(const QList<Artifact>& outputs);
// "N file(s) ready" in the language in force.
QString filesReadySummary(qsizetype count);
