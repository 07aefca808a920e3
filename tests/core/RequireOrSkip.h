#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>

// Under CI (CI=true) a missing tool or permission fails the test; elsewhere the test is
// skipped with the reason.
#define SNIPCASE_REQUIRE_OR_SKIP(condition, reason)                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            const char* ci = std::getenv("CI");                                                    \
            if (ci != nullptr && std::string_view(ci) == "true")                                   \
                FAIL() << (reason);                                                                \
            GTEST_SKIP() << (reason);                                                              \
        }                                                                                          \
    } while (false)
