#pragma once

// Sets the field and says whether that changed it, so a setter emits only on a change.
template <typename T>
bool assignChanged(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
