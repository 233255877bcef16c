// qpdf is loaded on its first call, not at start-up. Our classes, and the
// helpers its headers define inline, derive from three of its classes, so
// their type information points at the bases' before the library is there.
// These stand-ins carry the same mangled names; C++ compares types by name,
// so casts and catches across the library still match. No qpdf header here:
// it would declare the real objects under the same symbols.

#include <cxxabi.h>

namespace {
using TypeInfo = __cxxabiv1::__class_type_info;
} // namespace

__attribute__((visibility("hidden"))) TypeInfo objectHelperType __asm__("_ZTI16QPDFObjectHelper"){
    "16QPDFObjectHelper"};
__attribute__((visibility("hidden"))) TypeInfo documentHelperType __asm__("_ZTI18QPDFDocumentHelper"){
    "18QPDFDocumentHelper"};
__attribute__((visibility("hidden"))) TypeInfo progressReporterType __asm__(
    "_ZTIN10QPDFWriter16ProgressReporterE"){"N10QPDFWriter16ProgressReporterE"};
