#include "shell/home/ToolChooserSheet.h"

#include "app/core/AppNavigation.h"

// Placeholder until the chooser lands.
ToolChooserSheet::ToolChooserSheet(const QList<QUrl>&, const QList<ToolManifest>&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toolChooserSheet"));
}

void openChosenTool(AppNavigation&, const ToolManifest&) {}
void clearToolChooser(AppNavigation& navigation) { navigation.clearPendingDrop(); }
