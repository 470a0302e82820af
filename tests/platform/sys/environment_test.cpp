#include <gtest/gtest.h>

#include "platform/sys/Environment.h"

TEST(Environment, ProgramFolderEndsInSeparator)
{
    EXPECT_TRUE(sys::ProgramFolder().endsWith('/'));
}
