// The image conversion server before it lands: whatever the client, it ends
// at once as a server that finds no client window to serve.
#include <gtest/gtest.h>

#include "imgsrv/start.h"

namespace {

TEST(ImageServerStart, EndsWithExitCode1ForEveryCommandLine)
{
    for (const char* commandLine : {"", "1234", "not a process"}) {
        EXPECT_EQ(kv::imgsrv::start(commandLine), 1) << commandLine;
    }
}

}  // namespace
