# The release a build belongs to: its build number, its Debian architecture and
# the update server it trusts. The update options are empty by default; a build
# without them checks for no updates and says so.
set(BRIMORA_BUILD_NUMBER "1" CACHE STRING "Build number shown beside the version (digits)")
set(BRIMORA_UPDATE_WEB_HOST "" CACHE STRING
  "Host of the release manifest (https://HOST/brimora/latest.json) and of the product page")
set(BRIMORA_UPDATE_DOWNLOAD_HOSTS "" CACHE STRING
  "Host names an installer may be downloaded from, separated by ';' (the web domain, its www name, the API host)")
set(BRIMORA_UPDATE_PUBLIC_KEY "" CACHE STRING "Ed25519 public key of the release signing, 32 bytes in base64")
set(BRIMORA_UPDATE_MESSAGE_PREFIX "" CACHE STRING
  "Seven ASCII characters that open every signed release message; they name this Linux build and its architecture")

set(BRIMORA_BUG_REPORT_API_BASE "" CACHE STRING
  "HTTPS origin of the bug report server (reports go to ORIGIN/v1/beta/reports); empty: no reports are sent")

if(NOT BRIMORA_BUG_REPORT_API_BASE STREQUAL "" AND NOT BRIMORA_BUG_REPORT_API_BASE MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~/-]*)?$")
  message(FATAL_ERROR "BRIMORA_BUG_REPORT_API_BASE must be an https:// origin, not '${BRIMORA_BUG_REPORT_API_BASE}'")
endif()
if(NOT BRIMORA_BUILD_NUMBER MATCHES "^[0-9]+$")
  message(FATAL_ERROR "BRIMORA_BUILD_NUMBER must be digits, not '${BRIMORA_BUILD_NUMBER}'")
endif()
if(NOT BRIMORA_UPDATE_WEB_HOST STREQUAL "" AND NOT BRIMORA_UPDATE_WEB_HOST MATCHES "^[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR "BRIMORA_UPDATE_WEB_HOST must be a host name, not '${BRIMORA_UPDATE_WEB_HOST}'")
endif()
foreach(host IN LISTS BRIMORA_UPDATE_DOWNLOAD_HOSTS)
  if(NOT host MATCHES "^[A-Za-z0-9.-]+$")
    message(FATAL_ERROR "BRIMORA_UPDATE_DOWNLOAD_HOSTS holds '${host}', which is not a host name")
  endif()
endforeach()
if(NOT BRIMORA_UPDATE_PUBLIC_KEY STREQUAL "" AND NOT BRIMORA_UPDATE_PUBLIC_KEY MATCHES "^[A-Za-z0-9+/]+=*$")
  message(FATAL_ERROR "BRIMORA_UPDATE_PUBLIC_KEY must be base64 text")
endif()
if(NOT BRIMORA_UPDATE_MESSAGE_PREFIX STREQUAL "" AND NOT BRIMORA_UPDATE_MESSAGE_PREFIX MATCHES "^[A-Za-z0-9._:+=#@!~-]+$")
  message(FATAL_ERROR "BRIMORA_UPDATE_MESSAGE_PREFIX must be seven letters, digits or ._:+=#@!~- characters")
endif()
string(LENGTH "${BRIMORA_UPDATE_MESSAGE_PREFIX}" prefix_length)
if(NOT prefix_length EQUAL 0 AND NOT prefix_length EQUAL 7)
  message(FATAL_ERROR "BRIMORA_UPDATE_MESSAGE_PREFIX must be seven characters long")
endif()

# The installer's name carries the Debian architecture (amd64, arm64 …).
set(BRIMORA_DEBIAN_ARCH "" CACHE STRING "Debian architecture of this build; found from dpkg when empty")
if(BRIMORA_DEBIAN_ARCH STREQUAL "")
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE brimora_arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE dpkg_result)
  if(NOT dpkg_result EQUAL 0 OR brimora_arch STREQUAL "")
    set(brimora_arch_map_x86_64 amd64)
    set(brimora_arch_map_aarch64 arm64)
    set(brimora_arch_map_armv7l armhf)
    set(brimora_arch_map_i686 i386)
    set(brimora_arch "${brimora_arch_map_${CMAKE_SYSTEM_PROCESSOR}}")
    if(brimora_arch STREQUAL "")
      string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" brimora_arch)
    endif()
  endif()
  set(BRIMORA_RESOLVED_DEBIAN_ARCH "${brimora_arch}")
else()
  set(BRIMORA_RESOLVED_DEBIAN_ARCH "${BRIMORA_DEBIAN_ARCH}")
endif()
if(NOT BRIMORA_RESOLVED_DEBIAN_ARCH MATCHES "^[a-z0-9]+$")
  message(FATAL_ERROR "the Debian architecture '${BRIMORA_RESOLVED_DEBIAN_ARCH}' is not a plain name")
endif()

# Gives one source file the build number, without touching the compile line of
# every other file of its target.
function(brimora_source_with_build_number source)
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS "BRIMORA_BUILD_NUMBER=\"${BRIMORA_BUILD_NUMBER}\"")
endfunction()
