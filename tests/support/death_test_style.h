// Death tests run their child in a freshly started copy of the test program,
// free of whatever the parent has loaded or started. Under an emulator (a
// cross build's tests) the program cannot start a copy of itself, so the
// child is forked from the parent instead.
#pragma once

#include <gtest/gtest.h>

inline void use_clean_death_test_children() {
#if defined(ICV_TEST_UNDER_EMULATOR)
    GTEST_FLAG_SET(death_test_style, "fast");
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
}
