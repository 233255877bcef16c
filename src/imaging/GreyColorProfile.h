#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>

// Grey colour profiles through lcms2: Qt reads them into a colour space but
// neither applies them to grey pixels nor writes them back into grey files.
namespace GreyColorProfile {

// Whether the ICC profile describes grey data (its header says "GRAY").
bool isGrey(const QByteArray& icc);
// Whether the space is a grey profile whose tone curve is gamma 2.2: the
// generic grey that counts as no profile at all.
bool isGenericGrey(const QColorSpace& space);
// The profile a file of this image carries: a grey image only a grey one
// (a colour profile would be wrong for its one channel); empty for none.
QByteArray profileToEmbed(const QImage& image);
// A grey image (8 or 16 bits) with its grey profile applied: its values on
// sRGB's tone curve, tagged sRGB. The image itself when it has no grey
// profile or lcms2 cannot make the transform.
QImage inSRGB(const QImage& grey);

} // namespace GreyColorProfile
