# Files of this area, relative to src/services.
list(APPEND SERVICES_SOURCES
  notices/ThirdPartyNotices.cpp
  notices/ThirdPartyLicensesSheet.cpp)

# The notices file: copied beside the built program (bin/../share/brimora),
# installed to share/brimora, and compiled in as the built-in copy, so the
# three never differ.
function(brimora_services_notices_resources)
  set(notices ${PROJECT_SOURCE_DIR}/resources/THIRD_PARTY_NOTICES.txt)
  configure_file(${notices} ${CMAKE_BINARY_DIR}/share/brimora/THIRD_PARTY_NOTICES.txt COPYONLY)
  install(FILES ${notices} DESTINATION share/brimora)

  file(READ ${notices} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated/ThirdPartyNoticesBuiltIn.cpp)
  file(CONFIGURE OUTPUT ${generated} @ONLY CONTENT
"// Generated from resources/THIRD_PARTY_NOTICES.txt; do not edit.
#include <cstddef>
extern const char thirdPartyNoticesBuiltIn[] = {@bytes@ 0};
extern const std::size_t thirdPartyNoticesBuiltInSize = @size@;
")
  target_sources(brimora_services PRIVATE ${generated})
endfunction()
