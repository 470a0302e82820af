#include <gtest/gtest.h>

#include <memory>

#include "platform/sys/Environment.h"

TEST(Environment, ProgramFolderEndsInSeparator)
{
    EXPECT_TRUE(sys::ProgramFolder().endsWith('/'));
}

#include "platform/sys/SingleInstance.h"

TEST(SingleInstance, SecondHolderOfANameIsRefusedUntilTheFirstEnds)
{
    auto primera = std::make_unique<sys::SingleInstance>("PRUEBA-UNICA");
    ASSERT_TRUE(primera->Acquire());
    sys::SingleInstance segunda("PRUEBA-UNICA");
    EXPECT_FALSE(segunda.Acquire());
    sys::SingleInstance otra("OTRO MODULO");
    EXPECT_TRUE(otra.Acquire());
    primera.reset();
    EXPECT_TRUE(segunda.Acquire());
}
