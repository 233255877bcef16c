#pragma once

#include "framework/ToolManifest.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class AppNavigation;

// The sheet offering the tools that take a set of dropped files.
class ToolChooserSheet : public QWidget {
    Q_OBJECT
public:
    ToolChooserSheet(const QList<QUrl>& files, const QList<ToolManifest>& manifests, QWidget* parent = nullptr);

Q_SIGNALS:
    void selected(const ToolManifest& manifest);
    void cancelled();
};

// The shell's two answers to the sheet: open the chosen tool with the parked
// files it takes, or forget the parked files.
void openChosenTool(AppNavigation& navigation, const ToolManifest& manifest);
void clearToolChooser(AppNavigation& navigation);
