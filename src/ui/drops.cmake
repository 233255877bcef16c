# Sources of the ui/drops area, relative to src/ui.
list(APPEND UI_SOURCES
  drops/BrowserImageDownload.cpp
  drops/BrowserImageSource.cpp
  drops/DirectSaveDrop.cpp
  drops/DragContents.cpp
  drops/DropMaterializer.cpp
  drops/DropStaging.cpp
  drops/DropZone.cpp
  drops/DropZoneLook.cpp
  drops/HtmlImageText.cpp
  drops/ImageVocabulary.cpp
  drops/StudioFileDropReceiver.cpp)
list(APPEND UI_DEPS brimora_imaging brimora_platform Qt6::Network Qt6::Concurrent)
