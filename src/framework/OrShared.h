#pragma once

// The given service, else the process-wide one: how a piece that tests may
// hand its own services to falls back to the shared ones.
template <typename T>
T& orShared(T* given)
{
    return given ? *given : T::shared();
}
