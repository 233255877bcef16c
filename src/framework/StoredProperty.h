#pragma once

#include "framework/AssignChanged.h"

#include <QObject>

// One declaration per observed field of a store: the Q_PROPERTY, its getter,
// a setter that emits only on a change, the change signal and the member
// (`name_`, initialised from the trailing arguments). Leaves the class in its
// private section.
#define BRIMORA_STORED_PROPERTY(Type, name, setter, ...)                                                               \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                                  \
public:                                                                                                                \
    const Type& name() const { return name##_; }                                                                       \
    void setter(const Type& value)                                                                                     \
    {                                                                                                                  \
        if (assignChanged(name##_, value))                                                                             \
            Q_EMIT name##Changed();                                                                                    \
    }                                                                                                                  \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:                                                                                                               \
    Type name##_{__VA_ARGS__};

// The same for a field only its class changes: the setter is private.
#define BRIMORA_PUBLISHED_PROPERTY(Type, name, setter, ...)                                                            \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed)                                                               \
public:                                                                                                                \
    const Type& name() const { return name##_; }                                                                       \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:                                                                                                               \
    void setter(const Type& value)                                                                                     \
    {                                                                                                                  \
        if (assignChanged(name##_, value))                                                                             \
            Q_EMIT name##Changed();                                                                                    \
    }                                                                                                                  \
    Type name##_{__VA_ARGS__};
