#pragma once

#include "platform/linux/FileReveal.h"

// A file manager that shows nothing, for job engines of tests.
class IgnoredReveal final : public FileReveal {
public:
    void showItems(const QList<QUrl>&) override {}
};
