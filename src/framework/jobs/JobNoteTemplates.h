#pragma once

#include <QString>

// The wording tools use for artifact notes, looked up once per job so work off
// the GUI thread never touches the text table.
struct JobNoteTemplates {
    QString pagesFormat;      // "%n page(s)"
    QString pageFormat;       // "Page %d"
    QString ocrPagesFormat;   // "%n OCR page(s)"
    QString savedBytesFormat; // "Saved %@"
    QString processed;        // "Processed"

    // The five texts in the language in force now (GUI thread).
    static JobNoteTemplates localizedDefaults();

    // The page counts filled in, in their plural form ("1 page", "3 pages").
    QString pages(qint64 count) const;
    QString ocrPages(qint64 count) const;

    friend bool operator==(const JobNoteTemplates&, const JobNoteTemplates&) = default;
};
