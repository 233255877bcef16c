#pragma once

#include "platform/linux/MemoryPressureLevel.h"

#include <functional>

// Tells its owner when the system runs short of memory. Events come on the
// thread that started the source, once per rise of the level.
class MemoryPressureSource {
public:
    using Handler = std::function<void(MemoryPressureLevel)>;

    virtual ~MemoryPressureSource() = default;
    virtual void start(Handler handler) = 0;
};
