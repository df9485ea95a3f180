// The print settings from the configuration and the job values every renderer reads.
#include "output/printsettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "output/api.h"
#include "output/start.h"
#include "shell/config.h"

namespace printsettings_test {

// Checks two kinds of shared print state: settings read from configuration keys, and the values of
// a running print job. The settings tests fill the configuration table, call the reload and
// compare fields, so a key has no effect until the reload runs. The job tests start the output
// table, build a guard from a job and compare the table's getters and globals before, during and
// after its life. Both fixtures reset what they share, because the state is global and would reach
// the next test.
void setKey(const char* key, const char* value)
{
    ASSERT_EQ(
        b1SetConfigValue(key, static_cast<int32_t>(std::strlen(key)), value, static_cast<int32_t>(std::strlen(value))),
        0);
}

class PrintSettings : public ::testing::Test {
protected:
    void SetUp() override { b1ResetConfigTable(); }
    void TearDown() override
    {
        b1ResetConfigTable();
        // The settings keep their last loaded values, so emptying the table is not enough: the
        // reload puts the defaults back.
        brReloadPrintSettings();
    }
};

TEST_F(PrintSettings, DefaultsHoldWithoutKeys)
{
    brReloadPrintSettings();
    const BrPrintSettings& s = *brPrintSettings();
    EXPECT_EQ(s.brPrintMethod, 0);
    EXPECT_EQ(s.brBandKind, 3);
    EXPECT_EQ(s.brColourMode, 0);
    EXPECT_EQ(s.brResolutionFactor, 1.0f);
    EXPECT_EQ(s.brResolutionMultiplier, 1.0f);
    EXPECT_EQ(s.brWhitePaper, 1);
    EXPECT_EQ(s.brTileLayout, 1);
    EXPECT_EQ(s.brPaperIndex, 3);
    EXPECT_EQ(s.brPaperOrientation, 2);
    EXPECT_EQ(s.brPdfDpi, 300);
}

TEST_F(PrintSettings, KeysInRangeReplaceTheDefaultsAndOthersAreIgnored)
{
    struct Case {
        const char* key;
        const char* value;
        // A pointer to member lets one loop check a different field for each key.
        int32_t BrPrintSettings::*field;
        int32_t expected;
    };
    // Blanks around a number are accepted, so " 1 " gives 1. A value out of range ("3" for
    // PRINTCOLOR), without digits ("x") or with text after the number ("600dpi") leaves the
    // default.
    const Case cases[] = {
        {"PRINTMETHOD", "2", &BrPrintSettings::brPrintMethod, 2},
        {"PRINTBAND", " 1 ", &BrPrintSettings::brBandKind, 1},
        {"PRINTCOLOR", "3", &BrPrintSettings::brColourMode, 0},
        {"PRINTWHITE", "0", &BrPrintSettings::brWhitePaper, 0},
        {"PDFPAPER", "21", &BrPrintSettings::brPaperIndex, 21},
        {"PDFORIENT", "x", &BrPrintSettings::brPaperOrientation, 2},
        {"PDFDPI", "600dpi", &BrPrintSettings::brPdfDpi, 300},
    };
    for (const Case& c : cases) setKey(c.key, c.value);
    brReloadPrintSettings();
    for (const Case& c : cases) EXPECT_EQ(brPrintSettings()->*c.field, c.expected) << c.key << "=" << c.value;
    // A change for the session stays: the keys are not read again.
    brPrintSettings()->brPdfDpi = 150;
    setKey("PDFDPI", "200");
    EXPECT_EQ(brPrintSettings()->brPdfDpi, 150);
}

class JobValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptying the table first means that the getters under test come from this start.
        kv::lateTable<OutputApi>().install(nullptr);
        kv::output::start();
    }
    void TearDown() override { kv::lateTable<OutputApi>().install(nullptr); }

    static void expectResting()
    {
        const OutputApi& o = kv::output::api();
        EXPECT_EQ(o.outputMode(), 0);
        EXPECT_EQ(o.brPrinting(), 0);
        EXPECT_EQ(o.printMode(), 0);
        EXPECT_EQ(o.printMethod(), 0);
        EXPECT_EQ(o.printWindow(), 0);
        EXPECT_EQ(o.outputRefScale(), -1.0);
        EXPECT_EQ(brSheetScaleRatio, 1.0);
        EXPECT_EQ(brBandPlayback, 0);
        EXPECT_EQ(brGlWindow, 0);
        EXPECT_EQ(brOutputDc, nullptr);
        BrPrintState state;
        // The 7 differs from the resting scale, so reading 1.0 afterwards proves that the call
        // wrote the field.
        state.scale = 7;
        o.brPrintState(&state);
        EXPECT_EQ(state.scale, 1.0);
        EXPECT_EQ(state.outputMode, 0);
    }
    static kv::output::PrintJob greyJob()
    {
        kv::output::PrintJob job;
        job.colourMode = 2;
        job.method = 3;
        job.scale = 0.01;
        job.sheetScaleRatio = 2.5;
        job.cloneWindow = 9;
        job.glWindow = 10;
        job.refScale = 50;
        job.docName = "plan";
        return job;
    }
};

TEST_F(JobValues, AGuardSetsTheJobAndRestoresTheRestOnReturnOrThrow)
{
    expectResting();
    {
        // The guard needs a name: an unnamed temporary would end with this statement, before the
        // checks below.
        const kv::output::PrintJobValues job(greyJob());
        const OutputApi& o = kv::output::api();
        EXPECT_EQ(o.outputMode(), 3);
        EXPECT_EQ(o.brPrinting(), 1);
        EXPECT_EQ(o.printMode(), 3);
        EXPECT_EQ(o.printMethod(), 3);
        EXPECT_EQ(o.printWindow(), 9);
        EXPECT_EQ(brCloneWindow, 9);
        EXPECT_EQ(o.outputRefScale(), 50.0);
        EXPECT_EQ(brSheetScaleRatio, 2.5);
        EXPECT_EQ(brGlWindow, 10);
        EXPECT_STREQ(brDocName, "plan");
        BrPrintState state;
        o.brPrintState(&state);
        EXPECT_EQ(state.scale, 0.01);
        EXPECT_EQ(state.colourMode, 2);
        EXPECT_EQ(state.outputMode, 3);
        brRecordBox[0] = 5;  // the view's band box under the job's name
        EXPECT_EQ(bandBox[0], 5);
    }
    expectResting();
    // The 5 written through brRecordBox during the job is gone too.
    EXPECT_EQ(bandBox[0], 0);
    // Unwinding destroys the guard before the exception is caught, so even brBandPlayback, set
    // inside the job, is back at 0.
    EXPECT_THROW(
        {
            const kv::output::PrintJobValues job(greyJob());
            brBandPlayback = 1;
            throw std::runtime_error("band failed");
        },
        std::runtime_error);
    expectResting();
}

}  // namespace printsettings_test
