// The JWC import command on scratch drawings: files of the test writer
// imported silently into the model and the current sheet, the ways it is
// left before reading, and damaged files leaving the drawing as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/kindstate.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/solids.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/jwcimport.h"
#include "jww/jwclayers.h"
#include "jww/raise.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "view/table.h"
#include "writer/jwcwriter.h"

namespace {

using JwcDescription = jwctest::Drawing;

// Runs the whole import command on a written file, with dialogs off and its messages collected.
// Tests then count figures by layer and group name.
class JwcCommand : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        agResetEngine();
        agStartBandGenerators();
        m_aiinit();
        gSaid.clear();
        // The sink is a plain function without captures, so it can only reach the collected
        // messages because gSaid is static. SetUp empties the list, since it outlives each test.
        kv::jww::setMessageSink([](const char* t) { gSaid.push_back(t); });
        bjcInteractiveSet(0);
        bjcOptionsReset();
    }
    void TearDown() override
    {
        bjcOptionsReset();
        bjcInteractiveSet(1);
        bjSetImportTarget(kBjJwc, 3);
        bjcLayersClear(nullptr);
        kv::jww::setMessageSink(nullptr);
        kvtest::LayerDrawing::TearDown();
    }
    int32_t import(const std::vector<unsigned char>& bytes)
    {
        // Each import overwrites the same file, so a test can import several times but only the
        // last content exists.
        const std::string path = dir_.file("in.jwc");
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return bjcadi(path.c_str(), -1);
    }
    static int32_t count(int kind, const std::string& layer, const std::string& group)
    {
        int32_t l = 0, g = 0, cell = 0;
        b0FindLayerByName(kind, layer.data(), int32_t(layer.size()), &l);
        if (kind == 3) b0ModelGroupByName(group.data(), int32_t(group.size()), &g);
        else b0GetCurGroupId(1, &g);
        if (l != 0 && g != 0) b0FindCell(kind, l, g, &cell);
        // Returns -1 when the cell does not exist, which keeps "never made" apart from a cell that
        // is there but empty.
        if (cell == 0) return -1;
        int32_t ids[200], n = 0, cursor = 0, total = 0;
        do {
            m_a4sfh(cell, 4, ids, 200, 1, &n, &cursor);
            total += std::max(n, 0);
        } while (cursor != 0 && n > 0);
        return total;
    }
    static jwctest::Line line(float x1, float y1, float x2, float y2, uint8_t type = 1, uint8_t pen = 1)
    {
        jwctest::Line l;
        l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2, l.lineType = type, l.pen = pen;
        return l;
    }
    static inline std::vector<std::string> gSaid;
};

TEST_F(JwcCommand, AFileComesIntoTheModelSilently)
{
    JwcDescription d;
    d.groupNames[1] = "1F";
    d.lines = {line(0, 0, 10, 0)};
    // The byte 0x12 means group 1, layer 2. With the group's name added, the cell is found under
    // "2" and "JWC1_1-1F", holding the line and the text.
    d.lines[0].layer = 0x12;
    jwctest::Text t;
    t.content = "A";
    t.layer = 0x12;
    d.texts = {t};
    ASSERT_EQ(import(jwctest::file(d)), 0);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(count(3, "2", "JWC1_1-1F"), 2);
    EXPECT_TRUE(gSaid.empty()) << "silent";
    EXPECT_EQ(bjObliqueSet()->record, 0);
    // The next import takes the next prefix.
    ASSERT_EQ(import(jwctest::file(d)), 0);
    EXPECT_EQ(count(3, "2", "JWC2_1-1F"), 2);
}

TEST_F(JwcCommand, ItIsLeftBeforeReadingOrRefusesWhatItCannotOpen)
{
    const int32_t groups = b0ModelGroupCount();
    // A name past 259 bytes, and one that names no file.
    const std::string longName(260, 'a');
    // A name that is too long is left with 0, as if nothing had been asked, while a file that
    // cannot be opened gives 12.
    EXPECT_EQ(bjcadi(longName.c_str(), -1), 0);
    EXPECT_EQ(bjcadi("/nonexistent/x.jwc", -1), 12);
    EXPECT_EQ(azerr, 12);
    EXPECT_TRUE(gSaid.empty()) << "nothing shown when silent";
    // With the switch on and no dialog to be had, the import is left.
    bjcInteractiveSet(1);
    JwcDescription d;
    d.lines = {line(0, 0, 1, 0)};
    // The status is 0 although nothing was imported, so the group count and the missing cell are
    // what prove that the import was left.
    EXPECT_EQ(import(jwctest::file(d)), 0);
    EXPECT_EQ(b0ModelGroupCount(), groups);
    EXPECT_EQ(count(3, "0", "JWC1_0"), -1);
}

TEST_F(JwcCommand, DamagedFilesLeaveTheDrawingAsItWas)
{
    const int32_t groups = b0ModelGroupCount();
    JwcDescription d;
    d.lines = {line(0, 0, 1, 0)};
    // Each change damages a fresh copy of the same good file. Status 1 stands for header fields
    // that cannot be used, 2 for a size that does not fit.
    struct Case {
        const char* what;
        void (*change)(JwcDescription&);
        int32_t status;
    } cases[] = {
        {"block 2 empty", [](JwcDescription& x) { x.emptyBlock[1] = true; }, 1},
        {"a count of letters", [](JwcDescription& x) { x.field2[1] = "x"; }, 1},
        // The sizes are checked before the first pass reads.
        {"cut", [](JwcDescription& x) { x.cut = 5; }, 2},
        {"a byte too many", [](JwcDescription& x) { x.extra = 1; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JwcDescription bad = d;
        c.change(bad);
        EXPECT_EQ(import(jwctest::file(bad)), c.status);
        EXPECT_EQ(azerr, c.status);
        // No case may leave a group behind, as the next one compares with the same count.
        EXPECT_EQ(b0ModelGroupCount(), groups);
        EXPECT_EQ(bjObliqueSet()->record, 0);
    }
}

TEST_F(JwcCommand, ASheetImportDrawsNoHiddenTextAndRaisesNothing)
{
    ASSERT_EQ(b0SetCurrent(1, 1, 1), 0);
    // The target is the current window's: a sheet when a sheet window is current.
    ViewWinDesc desc;
    // The command takes its target from the current window, so setting the import target would not
    // be enough here. The frame is a made-up handle that only has to be there for the
    // registration.
    desc.kind = 1;
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    ASSERT_EQ(awRegisterWin(1, &desc), 0);
    awCurWin = 1;
    JwcDescription d;
    // The first line would be a raise line in a model import and would be deleted after standing
    // up the second. Here both must remain.
    d.lines = {line(0, 0, 1000, 0, 9, 5), line(0, 0, 0, 500)};
    jwctest::Text shown, hidden;
    shown.content = "A";
    hidden.content = "B";
    hidden.flags23 = 0x80;
    d.texts = {shown, hidden};
    // The result is kept until the window is unregistered. A failing ASSERT returns at once and
    // would leave the window registered for later tests.
    const int32_t r = import(jwctest::file(d));
    awCurWin = 0;
    awUnregisterWin(1);
    ASSERT_EQ(r, 0);
    // The raise line stays, the line flat; one text.
    EXPECT_EQ(count(1, "ST1_0-0", ""), 3);
}

}  // namespace
