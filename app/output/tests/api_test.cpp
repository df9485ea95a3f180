// OutputApi: before the start every entry answers its neutral value, and the
// start routine binds every entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kvtest/providerapi.h"
#include "output/api.h"
#include "output/start.h"

namespace {

TEST(OutputApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(OutputApi, 41, KV_OUTPUT_API); }

TEST(OutputApi, TheStartBindsEveryEntry)
{
    // Begins with nothing installed, so that a binding left by another test in the process cannot
    // hide an entry that start() misses.
    kv::lateTable<OutputApi>().install(nullptr);
    kv::output::start();
    std::vector<std::string> unbound;
    for (const auto& e : kv::lateTable<OutputApi>().unbound()) unbound.emplace_back(e.name);
    const char* const bound[] = {"biBmpToJpeg",       "biJpegToBmp2",     "biJpegToBmp",     "brPrinting",
                                 "printMode",         "outputMode",       "printMethod",     "printWindow",
                                 "outputRefScale",    "brPrintState",     "aoPrintPrepare",  "aoPrintDraw",
                                 "brPdfCommand",      "brPrintCommand",   "biCutDib",        "biCutDibToCanvas",
                                 "biExpandPalette",   "biPackPartPixels", "expandPixels",    "codedToBitmap",
                                 "runLengthToBitmap", "bixtob",           "biTextureTiles",  "biStoreTexturePicture",
                                 "biImageToTexture",  "biPlaceImage",     "buildImagePlane", "biPlaceImageFile",
                                 "awmvShowRecords",   "awmvavi",          "b1VideoOpen",     "b1VideoFrame",
                                 "b1VideoClose",      "awGridRedraw",     "awKeepEyeHeight", "awAxesBlock"};
    // This and the loop below need each other. The sum fails when start() binds an entry that is
    // not in the list, and the loop names each listed entry that stayed unbound.
    EXPECT_EQ(unbound.size() + std::size(bound), kv::lateTable<OutputApi>().size());
    // The range is evaluated before the loop variable comes into scope, so the second bound is
    // still the array.
    for (const char* bound : bound) EXPECT_EQ(std::find(unbound.begin(), unbound.end(), bound), unbound.end()) << bound;
    // The table is shared by the whole process, so it is emptied again for the tests that run
    // later.
    kv::lateTable<OutputApi>().install(nullptr);
}

}  // namespace
