# Entry channels, the file-manager quick actions and the tray icon image.
list(APPEND SHELL_SOURCES
  entry/CloseMainWindows.cpp
  entry/DeepLink.cpp
  entry/QuickActionInstaller.cpp
  entry/QuickActionFiles.cpp
  entry/QuickActionRequest.cpp
  entry/StatusItemArtwork.cpp
  entry/StatusItemImage.cpp
  entry/ThunarCustomActions.cpp)
