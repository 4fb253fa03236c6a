// The hook reference must reach plain functions as well as lambdas with state, and call the
// very callable it was given.
#include "engine/function_ref.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Twice(std::string_view text) {
    return std::string(text) + std::string(text);
}

int Apply(engine::FunctionRef<int(int)> hook, int value) {
    return hook(value);
}

TEST(FunctionRef, CallsPlainFunctionsPointersAndLambdasWithState) {
    engine::FunctionRef<std::string(std::string_view)> plain = Twice;
    EXPECT_EQ(plain("ab"), "abab");

    std::string (*pointer)(std::string_view) = Twice;
    engine::FunctionRef<std::string(std::string_view)> viaPointer = pointer;
    EXPECT_EQ(viaPointer("c"), "cc");

    int calls = 0;
    EXPECT_EQ(Apply([&](int v) { return v + ++calls; }, 10), 11);
    EXPECT_EQ(Apply([&](int v) { return v + ++calls; }, 10), 12);
    EXPECT_EQ(calls, 2);
}

}  // namespace
