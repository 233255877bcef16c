#pragma once

#include "framework/StoredProperty.h"

#include <QString>

// What the page says of its output: the export's file name, whether the last
// export went to the clipboard, and the status line's text. GUI thread.
class StudioExportState : public QObject {
    Q_OBJECT
    BRIMORA_STORED_PROPERTY(QString, exportFileName, setExportFileName, defaultExportFileName)
    // Empty when there is nothing to say.
    BRIMORA_STORED_PROPERTY(QString, statusMessage, setStatusMessage)
    BRIMORA_STORED_PROPERTY(bool, didCopyExport, setDidCopyExport, false)

public:
    static inline const QString defaultExportFileName = QStringLiteral("Brimora-Screenshot");

    using QObject::QObject;
};
