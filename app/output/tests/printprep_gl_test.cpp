// The print preparation and drawing with the program's own services on
// headless view windows: the lists compiled in the job's GL window and
// called per tile, as the recorder sees the GL calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "kvtest/database.h"
#include "kvtest/glrecorder.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "output/printprep.h"
#include "output/printsettings.h"
#include "view/members.h"
#include "view/printwords.h"
#include "view/table.h"

namespace printprep_gl_test {

using kv::output::printServices;

int32_t bits(float f)
{
    int32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

class RealServices : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        kv::output::resetPrintServices();
        // Element 10: an opaque record and a translucent one; element 11 is
        // not shown. The records name elements no drawing holds, so their
        // conversion fails and each is counted as skipped.
        words.assign(2 * 5 + 3 * 11, 0);
        const int32_t rec = 11;
        int32_t* e = words.data();
        e[0] = 10, e[1] = rec, e[2] = 2, e[3] = bits(1.0f), e[4] = 22;
        e[5] = 11, e[6] = rec + 22, e[7] = 0, e[8] = bits(2.0f), e[9] = 11;
        for (int32_t r = 0; r < 3; ++r) {
            int32_t* w = words.data() + rec - 1 + r * 11;
            w[0] = r < 2 ? 10 : 11;
            w[6] = bits(1.0f + r);
            w[7] = r == 1 ? 2 : 0;
        }
        store = {words.data(), 1, 10, rec, rec + 33};
        printServices().buildStore = [](int32_t, int32_t, int32_t) { return 0; };
        printServices().store = [this] { return store; };
    }
    void TearDown() override
    {
        kv::output::resetPrintServices();
        kvtest::ViewWindows::TearDown();
    }
    static std::vector<std::string> lists(const kvtest::GlRecorder& r)
    {
        return r.texts({"glNewList", "glEndList", "glCallList", "glCallLists"});
    }
    std::vector<int32_t> words;
    kv::output::PrintStore store;
};

TEST_F(RealServices, ListsCompiledInTheJobsWindowAndCalledPerTile)
{
    ASSERT_EQ(open(1, 3, 1, 64, 64), 1);
    ASSERT_EQ(open(2, 1, 1, 64, 64), 2);  // the clone, holding the job's window
    ASSERT_EQ(open(3, 3, 1, 64, 64, 2), 3);
    auto& t = kv::view::table();
    t.viewOptions[2][5] = 1;  // opaque, then translucent
    kv::output::PrintJob job;
    job.method = 0;
    job.glWindow = 3;
    job.cloneWindow = 2;
    kv::output::PrintJobValues values(job);
    aoPrintResetSkipped();
    const int32_t stage = kvview::printWordGet(kvview::PrintWord::OutputStage);
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(aoPrintPrepare(1, 2), 0);
        const auto compiled = lists(*rec);
        auto starts = [&](const std::string& prefix) {
            return std::count_if(compiled.begin(), compiled.end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        };
        EXPECT_EQ(starts("glNewList(2,"), 1) << rec->log();
        EXPECT_EQ(starts("glNewList(3,"), 1) << rec->log();
        // Each print list is closed before the next one opens.
        const auto two = std::find_if(compiled.begin(), compiled.end(),
                                      [](const std::string& c) { return c.rfind("glNewList(2,", 0) == 0; });
        ASSERT_NE(two, compiled.end());
        const auto end = std::find(std::next(two), compiled.end(), "glEndList()");
        const auto next = std::find_if(std::next(two), compiled.end(),
                                       [](const std::string& c) { return c.rfind("glNewList(", 0) == 0; });
        EXPECT_LT(end - compiled.begin(), next - compiled.begin()) << rec->log();
        EXPECT_NE(end, compiled.end()) << rec->log();
    }
    // Both records of the shown element were tried; the unshown one not.
    EXPECT_EQ(aoPrintSkippedRecords(), 2);
    EXPECT_EQ(kvview::printWordGet(kvview::PrintWord::OutputStage), stage);
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(aoPrintDraw(1, 2), 0);
        // The job's window is cleared (the depth writes on, the scissor off
        // around it), then the two lists are called.
        const auto calls = rec->texts();
        auto at = [&](const std::string& text) { return std::find(calls.begin(), calls.end(), text) - calls.begin(); };
        const auto clear = at("glDisable(GL_SCISSOR_TEST)");
        ASSERT_LT(clear, static_cast<long>(calls.size())) << rec->log();
        EXPECT_EQ(calls[clear + 1], "glDepthMask(GL_TRUE)");
        EXPECT_LT(clear, at("glCallList(2)"));
        EXPECT_LT(at("glCallList(2)"), at("glCallList(3)"));
        EXPECT_LT(at("glCallList(3)"), static_cast<long>(calls.size())) << rec->log();
    }
}

// A composite figure of the drawing holding one 3D line.
int32_t lineFigure()
{
    const int32_t header[2] = {5, 6};
    double stream[7] = {0, 0, 0, 0, 10, 20, 0};
    std::memcpy(&stream[0], header, sizeof header);
    std::vector<int32_t> data(4 + 2 * 7);
    std::memcpy(data.data() + 4, stream, sizeof stream);
    int32_t id = 0;
    EXPECT_EQ(m_a4cd(&id), 0);
    m_a4pci1(id, 1);
    m_a4pci2(id, 48);
    m_a4pdn(id, 1, static_cast<int32_t>(data.size()), data.data());
    return id;
}

TEST_F(RealServices, ARecordOfTheDrawingIsConvertedAndPlayedIntoItsList)
{
#ifndef KV_KIND_TABLES_SHIPPED
    GTEST_SKIP() << "no shipped kind tables";
#else
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    agResetEngine();
    ajStartRenderer();
    kvtest::TempDir dir;
    kvtest::ScratchDatabase db(dir.file("d"));
    ASSERT_EQ(open(1, 3, 1, 64, 64), 1);
    ASSERT_EQ(open(2, 1, 1, 64, 64), 2);
    ASSERT_EQ(open(3, 3, 1, 64, 64, 2), 3);
    const int32_t line = lineFigure();
    words[0] = line;
    words[10] = line;
    words[10 + 11] = line;
    kv::output::PrintJob job;
    job.glWindow = 3;
    job.cloneWindow = 2;
    kv::output::PrintJobValues values(job);
    aoPrintResetSkipped();
    kvtest::GlRecording rec;
    ASSERT_EQ(aoPrintPrepare(1, 2), 0);
    EXPECT_EQ(aoPrintSkippedRecords(), 0);
    // The line reaches list 2 as its two ends, between the list's start and end.
    const auto& calls = rec->calls();
    const auto open2 = std::find_if(calls.begin(), calls.end(),
                                    [](const kvtest::GlCall& c) { return c.text.rfind("glNewList(2,", 0) == 0; });
    ASSERT_NE(open2, calls.end()) << rec->log();
    const auto close2 = std::find_if(open2, calls.end(), [](const kvtest::GlCall& c) { return c.name == "glEndList"; });
    const auto draw = std::find_if(open2, close2, [](const kvtest::GlCall& c) { return c.name == "glDrawArrays"; });
    ASSERT_NE(draw, close2) << rec->log();
    EXPECT_EQ(draw->text, "glDrawArrays(GL_LINES, 0, 2)");
    const auto vertex =
        std::find_if(draw->arrays.begin(), draw->arrays.end(), [](const auto& a) { return a.first == "vertex"; });
    ASSERT_NE(vertex, draw->arrays.end());
    EXPECT_EQ(vertex->second, (std::vector<double>{0, 0, 0, 10, 20, 0}));
#endif
}

TEST_F(RealServices, AMemberExpandedAgainIsStoredWithItsBoxAndReadBack)
{
#ifndef KV_KIND_TABLES_SHIPPED
    GTEST_SKIP() << "no shipped kind tables";
#else
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    agResetEngine();
    kvtest::TempDir dir;
    kvtest::ScratchDatabase db(dir.file("d"));
    ASSERT_EQ(open(1, 3, 1, 64, 64), 1);
    const int32_t line = lineFigure();
    auto& sv = printServices();
    int32_t figure = 0;
    ASSERT_EQ(sv.memberFigure(1, line, 0, &figure), 0);
    ASSERT_GT(figure, 0);
    EXPECT_NE(figure, line);
    float box[4] = {-1, -1, -1, -1};
    std::vector<double> stream;
    ASSERT_EQ(sv.readWorkFigure(0, figure, box, stream), 0);
    EXPECT_EQ(std::vector<float>(box, box + 4), (std::vector<float>{0, 0, 10, 20}));
    // The stored stream is the line again.
    ASSERT_EQ(stream.size(), 7u);
    const double line3[6] = {0, 0, 0, 10, 20, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(stream[1 + i], line3[i], 1e-9) << i;
#endif
}

TEST_F(RealServices, TheCutPlacesAMembersRecordsAsTheDisplayPlacesThem)
{
#ifndef KV_KIND_TABLES_SHIPPED
    GTEST_SKIP() << "no shipped kind tables";
#else
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    agResetEngine();
    double kept[12];
    aoGetMemberPlaceFrame(kept);
    const double frame[12] = {100, 0, 5, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    aoSetMemberPlaceFrame(frame);
    const int32_t header[2] = {5, 6};
    std::vector<double> records(64);
    std::memcpy(&records[0], header, sizeof header);
    const double ends[6] = {0, 0, 0, 10, 20, 0};
    std::copy(ends, ends + 6, records.begin() + 1);
    // The display's own placement of the same records is the oracle.
    std::vector<double> shown = records;
    int32_t shownWords = 7;
    ASSERT_EQ(aotr(frame, shown.data(), 64, &shownWords), 0);
    int32_t words = 7;
    ASSERT_EQ(printServices().cut(1, records.data(), 64, &words), 0);
    ASSERT_EQ(words, shownWords);
    for (int i = 1; i < 7; ++i) EXPECT_DOUBLE_EQ(records[i], shown[i]) << i;
    // And the line did move: the frame is not left aside.
    EXPECT_FALSE(std::equal(ends, ends + 6, records.begin() + 1));
    aoSetMemberPlaceFrame(kept);
#endif
}

}  // namespace printprep_gl_test
