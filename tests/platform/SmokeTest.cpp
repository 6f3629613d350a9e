/*
 * Checks that the running process can get its own module handle.
 */
#include <gtest/gtest.h>
#include <windows.h>

TEST(Smoke, RunsUnderWine)
{
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}
