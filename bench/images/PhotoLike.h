#pragma once

#include <QImage>

// A 4000 × 3000 picture with smooth gradients, soft shapes and fine grain, as
// a camera picture has; the same pixels on every call.
QImage photoLike();
