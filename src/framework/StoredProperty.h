#pragma once

#include <QObject>

// One published field of a store in one line: the Q_PROPERTY, its getter, a
// setter that announces a change (and only a change) and the change signal,
// over a member name##_ made from the trailing arguments. moc expands it, so the
// signal connects by pointer as a hand-written one does. It leaves the class in
// its private section.
#define BRIMORA_STORED_PROPERTY(Type, name, Name, ...)                                                                 \
    Q_PROPERTY(Type name READ name WRITE set##Name NOTIFY name##Changed)                                               \
                                                                                                                       \
public:                                                                                                                \
    const Type& name() const { return name##_; }                                                                       \
    void set##Name(const Type& value)                                                                                  \
    {                                                                                                                  \
        if (name##_ == value)                                                                                          \
            return;                                                                                                    \
        name##_ = value;                                                                                               \
        Q_EMIT name##Changed();                                                                                        \
    }                                                                                                                  \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:                                                                                                               \
    Type name##_{__VA_ARGS__};
