#pragma once

#include "framework/ContentType.h"

#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

class QWidget;

// Asks the user for one existing file of the given types. Pages take one as a
// dependency, so tests can answer in place of the dialog.
class OpenFilePicker {
public:
    virtual ~OpenFilePicker() = default;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<QUrl> chooseFile(QWidget* parent, const QList<ContentType>& types) = 0;

    // A modal file dialog.
    static std::shared_ptr<OpenFilePicker> dialog();
};
