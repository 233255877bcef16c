#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

// The models and photos that scripts/install-models and scripts/fetch-test-data
// download. On a developer's machine without the network their tests skip; under
// CI (CI=true) or with BRIMORA_REQUIRE_MODELS=1 the scripts fail on a bad
// download, and a test that finds its data missing fails too.
inline bool testDataRequired()
{
    return qEnvironmentVariable("CI") == QLatin1String("true")
        || qEnvironmentVariable("BRIMORA_REQUIRE_MODELS") == QLatin1String("1");
}

#define BRIMORA_SKIP_WITHOUT_TEST_DATA(message)                                                                \
    do {                                                                                                       \
        if (testDataRequired()) {                                                                              \
            FAIL() << "required test data is missing: " << message;                                            \
        } else {                                                                                               \
            GTEST_SKIP() << message;                                                                           \
        }                                                                                                      \
    } while (false)
