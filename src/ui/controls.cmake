# Sources of the ui/controls area, relative to src/ui.
list(APPEND UI_SOURCES
  controls/AppIconImage.cpp
  controls/ContinuousRange.cpp
  controls/DashedAreaBorder.cpp
  controls/KeycapBadge.cpp
  controls/PlainTextClipboard.cpp
  controls/QueuedFileChip.cpp
  controls/QueuedFilesCard.cpp
  controls/ShortcutSettingsRows.cpp
  controls/SpinnerSpokes.cpp
  controls/RoundedSurface.cpp
  controls/RoundedWindowMask.cpp
  controls/FittedText.cpp
  controls/StudioActionTile.cpp
  controls/StudioButton.cpp
  controls/StudioButtonStyles.cpp
  controls/StudioCard.cpp
  controls/StudioChipButton.cpp
  controls/StudioControlColors.cpp
  controls/AccentHighlight.cpp
  controls/StudioFlowLayout.cpp
  controls/StudioIconButton.cpp
  controls/StudioSwitch.cpp
  controls/StudioSymbolView.cpp
  controls/StudioToggleRow.cpp
  controls/ToolButtonSymbol.cpp
  controls/WindowDrag.cpp)
