/*
 * Passes once the test program compiles, links and runs.
 */
#include <gtest/gtest.h>
#include "tests/test_support.h"
TEST(Smoke, Builds) { SUCCEED(); }
