// The start routine installs the JPEG-coded picture pair.
#include <gtest/gtest.h>

#include "output/api.h"
#include "output/jpegpic.h"
#include "output/start.h"

namespace {

TEST(OutputStart, InstallsTheJpegPair)
{
    kv::output::start();
    EXPECT_EQ(kv::output::api().biBmpToJpeg, &biBmpToJpeg);
    EXPECT_EQ(kv::output::api().biJpegToBmp2, &biJpegToBmp2);
    EXPECT_EQ(kv::output::api().biJpegToBmp, &biJpegToBmp);
}

}  // namespace
