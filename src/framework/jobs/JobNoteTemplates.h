#pragma once

#include <QString>

// The wording tools use for artifact notes, looked up once per job so work off
// the GUI thread never touches the text table.
struct JobNoteTemplates {
    QString pagesFormat;      // "%d pages"
    QString pageFormat;       // "Page %d"
    QString ocrPagesFormat;   // "%d OCR pages"
    QString savedBytesFormat; // "Saved %@"
    QString processed;        // "Processed"

    // The five texts in the language in force now (GUI thread).
    static JobNoteTemplates localizedDefaults();

    friend bool operator==(const JobNoteTemplates&, const JobNoteTemplates&) = default;
};
