#include "shell/palette/CommandPaletteModal.h"

// Placeholder until the palette lands.
CommandPaletteModal::CommandPaletteModal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("commandPalette"));
}
