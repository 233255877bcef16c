#include "tools/pdf/engine/PDFDestinations.h"

#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include <string>

namespace {

// The value a named destination stands for, as stored: an array or a dictionary.
QPDFObjectHandle namedDestination(QPDF& pdf, QPDFObjectHandle name)
{
    const std::string key = name.isName() ? name.getName().substr(1) : name.getUTF8Value();
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle tree = root.getKey("/Names").isDictionary() ? root.getKey("/Names").getKey("/Dests")
                                                                 : QPDFObjectHandle::newNull();
    if (tree.isDictionary()) {
        QPDFObjectHandle found;
        if (QPDFNameTreeObjectHelper(tree, pdf, false).findObject(key, found))
            return found;
    }
    // The older form: a dictionary keyed by names.
    QPDFObjectHandle dests = root.getKey("/Dests");
    if (dests.isDictionary() && dests.hasKey("/" + key))
        return dests.getKey("/" + key);
    return QPDFObjectHandle::newNull();
}

} // namespace

QPDFObjectHandle outlineItemDestination(QPDF& pdf, QPDFObjectHandle item)
{
    QPDFObjectHandle dest = item.getKey("/Dest");
    if (dest.isNull()) {
        QPDFObjectHandle action = item.getKey("/A");
        if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
            dest = action.getKey("/D");
    }
    // A name leads to a value that may be a dictionary with /D; nothing real nests deeper.
    for (int step = 0; step < 4; ++step) {
        if (dest.isArray())
            return dest.getArrayNItems() > 0 ? dest : QPDFObjectHandle::newNull();
        if (dest.isName() || dest.isString())
            dest = namedDestination(pdf, dest);
        else if (dest.isDictionary())
            dest = dest.getKey("/D");
        else
            break;
    }
    return QPDFObjectHandle::newNull();
}
