#pragma once

#include "framework/ToolManifest.h"

#include <QDialog>
#include <QList>
#include <QUrl>

class ToolChooserSheet;

// The tool chooser as a sheet of the Studio window: window-modal, centred on
// it. Cancel, Escape and a close request all end it without a choice.
class ToolChooserDialog : public QDialog {
    Q_OBJECT
public:
    ToolChooserDialog(const QList<QUrl>& files, const QList<ToolManifest>& manifests, QWidget* parent);

    ToolChooserSheet* sheet() const { return sheet_; }
    const QList<QUrl>& files() const { return files_; }
    const QList<ToolManifest>& manifests() const { return manifests_; }

Q_SIGNALS:
    void chosen(const ToolManifest& manifest);
    void dismissed();

private:
    QList<QUrl> files_;
    QList<ToolManifest> manifests_;
    ToolChooserSheet* sheet_ = nullptr;
};
