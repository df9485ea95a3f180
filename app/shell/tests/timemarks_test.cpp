// Time marks on the debug channel, in virtual time.
#include <gtest/gtest.h>

#include "kvtest/debugcapture.h"
#include "kvui/headless.h"
#include "shell/timemarks.h"

namespace kvshell_timemarks_test {

TEST(TimeMarks, MarkWritesTheIntervalAndAddAccumulates)
{
    kvui::headless::reset();
    kvtest::DebugCapture capture;
    int32_t mark = 0;
    b1TimeMark(0, &mark, "L");
    EXPECT_EQ(capture.text(), "") << "write 0 only moves the mark";
    kvui::headless::advance(250);
    b1TimeMark(1, &mark, "L");
    EXPECT_NE(capture.text().find("L = 250  ｍ秒\n"), std::string::npos) << capture.text();

    int32_t total = 0;
    // Each addition also moves the mark, so the steps add up to 10 + 20 + 30 = 60; with a mark
    // left standing they would count 10, 30 and 60, or 100 in all.
    for (uint32_t step : {10u, 20u, 30u}) {
        kvui::headless::advance(step);
        b1TimeAdd(&mark, &total);
    }
    EXPECT_EQ(total, 60);
}

}  // namespace kvshell_timemarks_test
