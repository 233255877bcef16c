# Debian ships no pkg-config file for OpenCV's separate -dev packages (only the
# all-module libopencv-dev has one), so the modules are found directly.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
find_library(OPENCV_OBJDETECT_LIBRARY opencv_objdetect REQUIRED)
find_library(OPENCV_DNN_LIBRARY opencv_dnn REQUIRED)

# Image analysis: faces and barcodes.
add_library(brimora_opencv INTERFACE IMPORTED GLOBAL)
target_include_directories(brimora_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(brimora_opencv INTERFACE
  ${OPENCV_OBJDETECT_LIBRARY} ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})

# The camera bubble's person mattes and the background model, which scale
# their input themselves.
add_library(brimora_opencv_dnn INTERFACE IMPORTED GLOBAL)
target_include_directories(brimora_opencv_dnn SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(brimora_opencv_dnn INTERFACE ${OPENCV_DNN_LIBRARY} ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})
brimora_lazy_link(brimora_opencv)
brimora_lazy_link(brimora_opencv_dnn)
