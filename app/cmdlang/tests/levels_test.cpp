// Stored local levels brought back, values cleared, diagnostics of failures.
#include <algorithm>
#include <array>
#include "harness.h"
#include "hlwaz/diag.h"
#include "kvtest/tempdir.h"
#include "kvtest/diagnostics.h"

using namespace cltest;

namespace {


using StoredLevel = Fresh;

TEST_F(StoredLevel, CopiedNamesAndDescriptorsGetTheirSlotsBack)
{
    acDeclareLocal();
    acOpenLocalLevel();
    // Declared in name order, so the layout is the one acgood rebuilds.
    // (No literals: their hidden constants would be locals of the level too.)
    compile("INT A; REAL8 B; CHAR C*3; INT D(2, 2);");
    acNumericArea()[slotOf("A") - 1] = 5;
    const double b = 2.5;
    std::memcpy(acNumericArea() + 2 * (slotOf("B") - 1), &b, 8);
    std::memcpy(acTextArea() + slotOf("C") - 1, "xyz", 3);
    const int32_t slots[] = {slotOf("A"), slotOf("B"), slotOf("C"), slotOf("D")};
    std::array<int32_t, 8> extent{};
    acLocalLevelExtent(extent.data());
    ASSERT_EQ(extent[1], 4);
    // Save the level as the parts library does: names, descriptors in name order, values.
    std::vector<char> names(acNameTable() + 12 * (extent[0] - 1), acNameTable() + 12 * (extent[0] - 1 + extent[1]));
    std::vector<int32_t> descriptors(200);
    int32_t count = 0;
    acgvi(descriptors.data(), 200, &count);
    descriptors.resize(static_cast<size_t>(count));
    std::vector<int32_t> numbers(acNumericArea() + extent[4] - 1, acNumericArea() + extent[4] - 1 + extent[5]);
    std::vector<char> texts(acTextArea() + extent[6] - 1, acTextArea() + extent[6] - 1 + extent[7]);
    acCloseLocalLevel();
    std::fill(acNumericArea() + extent[4] - 1, acNumericArea() + extent[4] - 1 + extent[5], 0);
    EXPECT_EQ(descriptorOf("A"), 0);

    acOpenLocalLevel();
    std::array<int32_t, 8> fresh{};
    acLocalLevelExtent(fresh.data());
    std::copy(names.begin(), names.end(), acNameTable() + 12 * (fresh[0] - 1));
    std::copy(descriptors.begin(), descriptors.end(), acDescriptorArea() + fresh[2] - 1);
    std::copy(numbers.begin(), numbers.end(), acNumericArea() + fresh[4] - 1);
    std::copy(texts.begin(), texts.end(), acTextArea() + fresh[6] - 1);
    ASSERT_EQ(acgood(fresh[0], extent[1]), 0);

    EXPECT_EQ(slotOf("A"), slots[0]);
    EXPECT_EQ(slotOf("B"), slots[1]);
    EXPECT_EQ(slotOf("C"), slots[2]);
    EXPECT_EQ(slotOf("D"), slots[3]);
    EXPECT_EQ(intOf("A"), 5);
    EXPECT_EQ(realOf("B"), 2.5);
    EXPECT_EQ(textOf("C"), "xyz");
    std::array<int32_t, 8> after{};
    acLocalLevelExtent(after.data());
    EXPECT_EQ(after, extent);
}

TEST_F(StoredLevel, AMisplacedLevelImageStopsTheProgram)
{
    kvtest::TempDir dir;
    acDeclareLocal();
    acOpenLocalLevel();
    EXPECT_EXIT(
        {
            kvtest::ScopedCwd cwd(dir.path());
            acgood(999, 1);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(StoredLevel, ClearValuesZeroesWordsAndBlanksTextBlocks)
{
    acNumericArea()[4] = 7;
    acNumericArea()[5] = 8;
    acNumericArea()[6] = 9;
    acTextArea()[1000] = 'x';
    acTextArea()[999] = 'y';
    acClearValues(5, 2, 2, 1);
    EXPECT_EQ(acNumericArea()[4], 0);
    EXPECT_EQ(acNumericArea()[5], 0);
    EXPECT_EQ(acNumericArea()[6], 9);
    EXPECT_EQ(acTextArea()[1000], ' ');
    EXPECT_EQ(acTextArea()[999], 'y');
    acClearValues(9999, 100, 100, 5);  // clipped to the areas
}

TEST_F(StoredLevel, FailuresWriteTheirDiagnosticLines)
{
    const std::string compileFailure = kvtest::captureDiagnostics([] {
        int32_t status = 0;
        compile("X = (1;", &status);
        EXPECT_EQ(status, 2);
    });
    for (const char* label : {"ERROR", "TCBUF", "INDEX", "JBUF"})
        EXPECT_NE(compileFailure.find(label), std::string::npos) << label << compileFailure;

    std::vector<int32_t> pushes;
    for (int i = 0; i < 34; ++i) pushes.insert(pushes.end(), {121, 1});
    std::vector<int32_t> code = {141, static_cast<int32_t>(pushes.size())};
    code.insert(code.end(), pushes.begin(), pushes.end());
    const std::string execFailure = kvtest::captureDiagnostics([&] { EXPECT_EQ(run(code), 9); });
    for (const char* label : {"code", "mcbuf", "START INDEX", "INDEX"})
        EXPECT_NE(execFailure.find(label), std::string::npos) << label << execFailure;
}

TEST_F(StoredLevel, CommandsInsideLoopsSeeEachPass)
{
    std::vector<int32_t> seen;
    ASSERT_EQ(runText("INT I; DO I = 1, 3; IF (I ^= 2) THEN; CMD I; ENDIF; ENDDO;", nullptr,
                      [&](const Command& c) { seen.push_back(acNumericArea()[c.slots[0] - 1]); }),
              1);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(acDoDepth(), 0);
    EXPECT_EQ(acIfDepth(), 0);
}

}  // namespace
