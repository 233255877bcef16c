# Writes the AppStream file of a build:
#   cmake -DINPUT=... -DOUTPUT=... [-DPRODUCT_PAGE=https://HOST/brimora] -P metainfo.cmake
# Its home page and screenshots are on the product page; a build that names none
# leaves them out rather than point at an address nobody serves.
cmake_minimum_required(VERSION 3.25)
file(READ ${INPUT} text)
if(PRODUCT_PAGE)
  string(REGEX REPLACE "[ ]*<!-- (Kept only|begin product page|end product page)[^\n]*-->\n" "" text "${text}")
  string(CONFIGURE "${text}" text @ONLY)
else()
  string(REGEX REPLACE "[ ]*<!-- Kept only.*<!-- end product page -->\n" "" text "${text}")
endif()
file(WRITE ${OUTPUT}.part "${text}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
