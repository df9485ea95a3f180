#include "kvsys/debugout.h"

#include <gtest/gtest.h>
#include <string>

TEST(DebugOutput, SinkReceivesTextUnchangedAndCanBeRestored) {
    std::string got;
    auto previous = kvsys::setDebugSink([&](std::string_view t) { got.append(t); });
    kvsys::debugOutput("100% sure\n");
    kvsys::debugOutput(std::string_view("a\0b", 3));
    EXPECT_EQ(got, std::string("100% sure\na\0b", 13));
    kvsys::setDebugSink(std::move(previous));
}
