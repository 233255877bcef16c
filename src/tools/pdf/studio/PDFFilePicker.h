#pragma once

#include "framework/ContentType.h"

#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

class QWidget;

// Asks the user for one existing file of the given types. The page's "Choose
// Another PDF…" and the logo chooser go through it, so tests can answer in
// place of the dialog.
class PDFFilePicker {
public:
    virtual ~PDFFilePicker() = default;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<QUrl> chooseFile(QWidget* parent, const QList<ContentType>& types) = 0;

    // A modal file dialog.
    static std::shared_ptr<PDFFilePicker> dialog();
};
