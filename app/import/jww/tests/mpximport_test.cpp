// The MPX import command on scratch drawings: files of the test writer
// imported silently into the model or the current sheet, by layers and in
// batches, the incomplete imports, and the failures that leave the drawing
// as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindstate.h"
#include "db/kindtables.h"
#include "db/services.h"
#include "forms/guidance.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "graphics/hatching.h"
#include "graphics/outline2d.h"
#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/mpxhatch.h"
#include "jww/mpximport.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/api.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "view/table.h"
#include "writer/mpxwriter.h"

namespace {

using mpxtest::doubles;
using mpxtest::head;
using mpxtest::Record;

// Scratch drawings are imported through bjmtxfi and the result is read back from the drawing's
// database: the cell of a group and layer, the figures filed in it and the first real element code
// of each figure. SetUp prepares the engine and replaces the message sink and the parts slot
// calls, so what the import says and which slot it leaves are kept in gMpxSaid and gMpxSlot. These
// and the interactive switch, the import target and the installed tables are process-wide, so
// SetUp and TearDown have to set them again around each test.
std::vector<std::string> gMpxSaid;
int32_t gMpxSlot = 1;

class MpxImport : public kvtest::LayerDrawing {
protected:
    // The plain drawing is enough for imports into the model; MpxSheetImport turns this on to get
    // a sheet.
    bool withContent() const override { return false; }
    void SetUp() override
    {
        // The base goes first, since dir_ and db_ are its members and are used below and in the
        // helpers.
        kvtest::LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        agResetEngine();
        agStartBandGenerators();
        agStartSolidGenerators();
        agStartPathSweepGenerators();
        agStartOutline2dGenerators();
        agStartHatchGenerators();
        m_aiinit();
        gMpxSaid.clear();
        // Messages are collected instead of shown, so a test can demand silence or an exact text.
        kv::jww::setMessageSink([](const char* t) { gMpxSaid.push_back(t); });
        // Silent mode: failures are told by the status alone. Tests that want messages or the
        // dialog step switch it on themselves.
        bjmInteractiveSet(0);
        gMpxSlot = 1;
        // Static, so the installed table outlives SetUp. It starts as a copy of the real one and
        // replaces the two slot functions, whose state is in gMpxSlot because plain function
        // pointers cannot capture anything.
        static PartsApi api;
        api = kv::parts::api();
        api.abSetDbSlot = [](int32_t slot) { gMpxSlot = slot; };
        api.abGetDbSlot = [] { return gMpxSlot; };
        kv::lateTable<PartsApi>().install(&api);
        // Faces are checked as the program's geometry measures them.
        FigureServices f = kv::db::figureServices();
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        f.planeCheck = a8PlChk;
        f.outlineArea2d = a6lgs2;
        f.outlineArea3d = a6lgs3;
        kv::db::setFigureServices(&f);
        // No settings file unless a test writes one.
        const std::string none = dir_.file("NONE.TXT");
        b1SetConfigValue("DMPXIN", 6, none.data(), int32_t(none.size()));
    }
    void TearDown() override
    {
        // The installed table, the sink, the switch and the target outlive the fixture, so they
        // are put back by hand before the base tears the drawing down. Target 3 is the model; a
        // sheet import may have left another.
        kv::lateTable<PartsApi>().install(nullptr);
        kv::jww::setMessageSink(nullptr);
        bjmInteractiveSet(1);
        bjSetImportTarget(kBjMpx, 3);
        kvtest::LayerDrawing::TearDown();
    }
    // The journal the program keeps for the drawing in slot 1.
    void openJournal()
    {
        const std::string temp = dir_.file("TMP");
        std::filesystem::create_directory(temp);
        const std::string folder = temp + "/";
        b1SetConfigValue("TEMPORARY", 9, folder.data(), int32_t(folder.size()));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
    }
    // Rewrites the same plan.mpx on every call, so a later import replaces the file of an earlier
    // one.
    std::string write(const std::vector<unsigned char>& bytes)
    {
        const std::string path = dir_.file("plan.mpx");
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    int32_t import(const mpxtest::Drawing& d) { return bjmtxfi(write(mpxtest::file(d)).c_str(), -1); }

    // Kind 3 looks the group up by name in the model; for any other kind the name is ignored and
    // the current group of kind 1 is taken. The answer is 0 when the group, the layer or their
    // cell is not found, which is how tests check that a layer was not created.
    static int32_t cellOf(int32_t kind, const std::string& group, const std::string& layer)
    {
        int32_t g = 0, l = 0, cell = 0;
        if (kind == 3) b0ModelGroupByName(group.data(), int32_t(group.size()), &g);
        else b0GetCurGroupId(1, &g);
        b0FindLayerByName(kind, layer.data(), int32_t(layer.size()), &l);
        if (g == 0 || l == 0) return 0;
        b0FindCell(kind, l, g, &cell);
        return cell;
    }
    // The first element codes (attributes left out) of the cell's figures.
    static std::vector<int32_t> codes(int32_t cell)
    {
        std::vector<int32_t> out;
        int32_t ids[100], n = 0, cursor = 0;
        std::vector<double> s(65536);
        do {
            m_a4sfh(cell, 4, ids, 100, 1, &n, &cursor);
            for (int32_t i = 0; i < n; ++i) {
                int32_t f = 0;
                b4FirstRelated(ids[i], 5, &f);
                int32_t length = 0, at = 0;
                if (f == 0 || a7ReadFigure(f, s.data(), 65536, &length, &at) != 0) {
                    out.push_back(-1);
                    continue;
                }
                for (int32_t w = 0; w < length;) {
                    int32_t h[2];
                    std::memcpy(h, &s[size_t(w)], 8);
                    // The two-dimensional form of an element adds 10000 to its code, so the
                    // remainder lets one list of attribute codes serve both forms. The code stored
                    // is the full one, for instance 10005 for a line on a sheet.
                    const int32_t c = h[0] % 10000;
                    if (c != 137 && c != 138 && c != 74 && c != 73 && c != 76 && c != 71) {
                        out.push_back(h[0]);
                        break;
                    }
                    // Steps over an attribute element, its opening word and its content. A
                    // negative count is taken as 0, so the walk moves on by at least one word and
                    // ends.
                    w += 1 + std::max(h[1], 0);
                }
            }
        } while (cursor != 0 && n > 0);
        return out;
    }
    // Counts figures with an element other than attributes, plus unreadable ones; a missing cell
    // counts as empty.
    static size_t entries(int32_t cell) { return cell == 0 ? 0 : codes(cell).size(); }

    // Texts, dimensions, hatchings and curves on layers 1 and 2 of three.
    static mpxtest::Drawing plan()
    {
        mpxtest::Drawing d;
        d.layers.resize(3);
        d.pens = {{35, 255, 0, 0}};
        d.lineTypes = {{0, {}}};
        d.widths = {25};
        std::vector<Record>& e = d.entities;
        // The line, the circle of two records and the text go to layer 1.
        e.push_back(doubles(head(2, 1, 1, 1, 1), {0, 0, 10, 0}));
        e.push_back(doubles(head(3, 1, 0, 0, 0, 2), {5, 5}));
        e.push_back(doubles(mpxtest::plain(), {2}));
        mpxtest::Text t;
        t.x = 1, t.y = 1, t.text = "AB";
        const std::vector<Record> text = mpxtest::text(t);
        e.insert(e.end(), text.begin(), text.end());
        mpxtest::Dimension dim;
        std::vector<Record> dr = dim.records();
        // Just the records of kind 26 are moved to layer 2, and the dimension is then filed there.
        for (Record& r : dr)
            if (r[0] == 26) r[2] = 2;
        e.insert(e.end(), dr.begin(), dr.end());
        // Key 5 ties the boundary to the package and key 9 ties it to the hatch. The package has
        // to come last, because it builds the hatching from groups already noted.
        const std::vector<Record> b = mpxtest::boundary(5, 9, 4);
        e.insert(e.end(), b.begin(), b.end());
        const std::vector<Record> h = mpxtest::hatch(9, 0, 1, 1, 2);
        e.insert(e.end(), h.begin(), h.end());
        e.push_back(mpxtest::package(5, 5, 1));
        return d;
    }
};

TEST_F(MpxImport, ADrawingComesInByLayers)
{
    ASSERT_EQ(import(plan()), 0);
    EXPECT_EQ(azerr, 0);
    EXPECT_TRUE(gMpxSaid.empty()) << gMpxSaid.front();
    EXPECT_EQ(azmGuideLine().number, 3211);
    // Starts at -1 so that a call that sets nothing cannot pass for a complete import.
    int32_t incomplete = -1;
    bjmIncompleteGet(&incomplete);
    EXPECT_EQ(incomplete, 0);
    EXPECT_EQ(codes(cellOf(3, "MPX1", "001")), (std::vector<int32_t>{5, 10, 44}));
    // The boundary's members are not figures of their own.
    EXPECT_EQ(codes(cellOf(3, "MPX1", "002")), (std::vector<int32_t>{140, 130}));
    EXPECT_EQ(cellOf(3, "MPX1", "003"), 0) << "a layer without entities";
    EXPECT_EQ(gMpxSlot, 1) << "the parts slot given back";
    // A second import starts from empty counts and tables.
    ASSERT_EQ(import(plan()), 0);
    EXPECT_EQ(codes(cellOf(3, "MPX2", "001")), (std::vector<int32_t>{5, 10, 44}));
    EXPECT_EQ(codes(cellOf(3, "MPX2", "002")), (std::vector<int32_t>{140, 130}));
}

TEST_F(MpxImport, EntitiesAreStoredInBatchesAndFiledInTheirLayers)
{
    mpxtest::Drawing d;
    d.layers.resize(2);
    // The entities alternate between layers 1 and 2, so both cells get 1250 and every batch
    // contains both layers.
    for (int32_t i = 0; i < 2500; ++i) d.entities.push_back(doubles(head(2, uint8_t(1 + i % 2)), {0, 0, 1.0 + i, 0}));
    ASSERT_EQ(import(d), 0);
    EXPECT_EQ(entries(cellOf(3, "MPX1", "001")), 1250u);
    EXPECT_EQ(entries(cellOf(3, "MPX1", "002")), 1250u);

    // The batches themselves: 1000, 1000, then 500 and no more.
    const std::string path = write(mpxtest::file(d));
    kv::NumberedFile guard;
    ASSERT_EQ(m_aicopn(path.c_str(), "I", "", &guard.number), 0);
    const int32_t file = guard.number;
    MpxTables tables{};
    // Calling the batch reader directly needs what the command otherwise prepares: the tables read
    // from this file, made current, and the target set.
    ASSERT_EQ(bjmReadTables(file, 3, "", &tables), 0);
    bjmUseTables(&tables);
    bjSetImportTarget(kBjMpx, 3);
    std::vector<int32_t> ids(1000), layers(1000);
    std::vector<int32_t> counts;
    // The reader clears more with the last batch, so the 500 arrive together with the end and no
    // empty batch follows.
    for (int32_t more = 1; more != 0;) {
        int32_t count = 0;
        ASSERT_EQ(bjmtxfrx(file, ids.data(), 1000, &count, layers.data(), &more), 0);
        counts.push_back(count);
        if (count > 0) {
            // Layer indices count from 0. A batch of 1000 is even, so each one starts again with
            // layer 1, index 0.
            EXPECT_EQ(layers[0], 0);
        }
        if (count > 1) {
            EXPECT_EQ(layers[1], 1);
        }
    }
    bjmUseTables(nullptr);
    EXPECT_EQ(counts, (std::vector<int32_t>{1000, 1000, 500}));
}

TEST_F(MpxImport, SkippedAndDroppedEntitiesMakeTheImportIncomplete)
{
    struct Case {
        const char* what;
        std::vector<Record> records;
        int32_t incomplete;
    } cases[] = {
        {"an unknown kind", {head(99, 1, 0, 0, 0, 2), mpxtest::plain()}, 1},
        {"a dimension without a text",
         [] {
             mpxtest::Dimension dim;
             dim.text = false;
             return dim.records();
         }(),
         1},
        {"a blank text",
         [] {
             mpxtest::Text t;
             t.text = "   ";
             return mpxtest::text(t);
         }(),
         0},
        {"an entity of a layer past the count", {doubles(head(2, 7), {0, 0, 1, 1})}, 1},
    };
    // A good line on layer 1 follows the special records, so a correct import still has something
    // to store and must read on past them. Each pass adds a group, MPX1 to MPX4. A blank text is
    // dropped without making the import incomplete, unlike the other three.
    for (const Case& c : cases) {
        mpxtest::Drawing d;
        d.layers.resize(2);
        d.entities = c.records;
        d.entities.push_back(doubles(head(2, 1), {0, 0, 5, 0}));
        ASSERT_EQ(import(d), 0) << c.what;
        int32_t incomplete = -1;
        bjmIncompleteGet(&incomplete);
        EXPECT_EQ(incomplete, c.incomplete) << c.what;
        EXPECT_EQ(azmGuideLine().number, c.incomplete ? 3212 : 3211) << c.what;
        EXPECT_TRUE(gMpxSaid.empty()) << c.what;
    }
    // Layers crossed out in the table are read past.
    EXPECT_EQ(codes(cellOf(3, "MPX4", "001")), (std::vector<int32_t>{5}));
}

TEST_F(MpxImport, FailuresLeaveTheDrawingAsItWas)
{
    // The journal must be open before the imports, since the test compares the undo state around
    // each of them.
    ASSERT_NO_FATAL_FAILURE(openJournal());
    struct Case {
        const char* what;
        mpxtest::Drawing d;
        int32_t status;
    } cases[] = {
        {"a dimension of kind 3",
         [] {
             // The faulty records follow a full plan, so good entities come before the failure and
             // the import has something to take back.
             mpxtest::Drawing d = plan();
             mpxtest::Dimension dim;
             dim.kind = 3;
             const std::vector<Record> r = dim.records();
             d.entities.insert(d.entities.end(), r.begin(), r.end());
             return d;
         }(),
         4},
        {"a dimension of a blank text",
         [] {
             mpxtest::Drawing d = plan();
             mpxtest::Dimension dim;
             dim.t.text = " ";
             const std::vector<Record> r = dim.records();
             d.entities.insert(d.entities.end(), r.begin(), r.end());
             return d;
         }(),
         4},
        {"a group running past the end",
         [] {
             mpxtest::Drawing d = plan();
             // The head claims 40 records but none of its members follow.
             d.entities.push_back(head(10, 1, 0, 0, 0, 40));
             return d;
         }(),
         1},
        {"no end record",
         [] {
             mpxtest::Drawing d = plan();
             d.noEnd = true;
             return d;
         }(),
         1},
        {"no layer holding an entity",
         [] {
             mpxtest::Drawing d;
             d.layers.resize(1);
             // The sole entity has layer number 0, so no layer is counted as holding one.
             d.entities = {doubles(head(2, 0), {0, 0, 1, 0})};
             return d;
         }(),
         1},
    };
    for (const Case& c : cases) {
        int32_t canUndo = 0, canRedo = 0;
        // Taken anew for each case: a failed import must not leave an extra step to undo.
        undo_state(&canUndo, &canRedo);
        EXPECT_EQ(import(c.d), c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
        int32_t undoAfter = 0, redoAfter = 0;
        undo_state(&undoAfter, &redoAfter);
        EXPECT_EQ(undoAfter, canUndo) << c.what;
        // The group's records are gone (the in-memory list is rebuilt by the
        // program's undo notice, which this drawing has not bound).
        int32_t group = 0;
        // Each failure must free the name MPX1 again, so every case looks for the same group.
        b0ModelGroupByName("MPX1", -1, &group);
        EXPECT_EQ(group, 0) << c.what;
        EXPECT_TRUE(gMpxSaid.empty()) << c.what;
        EXPECT_EQ(gMpxSlot, 1) << c.what;
    }
    undo_close();
}

TEST_F(MpxImport, ItIsLeftBeforeReadingOrRefusesWhatItCannotOpen)
{
    // Compared at the end of the test, so one check covers all the refused and abandoned imports
    // in between.
    const int32_t groups = b0ModelGroupCount();
    // A path of 260 characters ends the command with status 0 before anything is opened, whereas a
    // path that cannot be opened answers 12.
    EXPECT_EQ(bjmtxfi(std::string(260, 'a').c_str(), -1), 0);
    EXPECT_EQ(bjmtxfi("/nonexistent/plan.mpx", -1), 12);
    EXPECT_TRUE(gMpxSaid.empty()) << "silent";
    // With the switch on the failure is told with its status.
    bjmInteractiveSet(1);
    EXPECT_EQ(bjmtxfi("/nonexistent/plan.mpx", -1), 12);
    ASSERT_EQ(gMpxSaid.size(), 1u);
    EXPECT_EQ(gMpxSaid[0], "ファイルを開けませんでした。");
    // A settings file of 257 font lines stops the import before any change.
    gMpxSaid.clear();
    const std::string settings = dir_.file("DMPXIN.TXT");
    {
        FILE* f = std::fopen(settings.c_str(), "wb");
        std::fputs("[FONT_INFO]\r\ncaption\r\n", f);
        for (int i = 0; i < 257; ++i) std::fputs(",a,b\r\n", f);
        std::fclose(f);
    }
    // The settings are read before the drawing is touched, so status 16 comes although the plan
    // itself is good.
    b1SetConfigValue("DMPXIN", 6, settings.data(), int32_t(settings.size()));
    EXPECT_EQ(import(plan()), 16);
    ASSERT_EQ(gMpxSaid.size(), 2u);
    EXPECT_EQ(gMpxSaid[0], "MPX入力の設定ファイル（DMPXIN）を読み込めませんでした。");
    // The dialog cannot be shown here: the import is left unchanged.
    const std::string none = dir_.file("NONE.TXT");
    // Points back to a file that does not exist, which takes the import past the settings and on
    // to the dialog.
    b1SetConfigValue("DMPXIN", 6, none.data(), int32_t(none.size()));
    gMpxSaid.clear();
    EXPECT_EQ(import(plan()), 0);
    EXPECT_EQ(b0ModelGroupCount(), groups);
    EXPECT_TRUE(gMpxSaid.empty());
}

TEST_F(MpxImport, AFigureWithoutItsLayerCellIsDeletedNotLinked)
{
    // A figure stored as a batch stores it, its layer's cell unknown (0),
    // and one past the layer count: neither is linked, both are deleted and
    // the import is incomplete; the program goes on.
    const double line[7] = {0, 0, 0, 0, 1, 0, 0};
    std::vector<double> s(line, line + 7);
    // The opening word of a line element: code 5 in the low half and 6 words to follow in the high
    // half. It overwrites the leading 0 of the array.
    const int32_t header[2] = {5, 6};
    std::memcpy(&s[0], header, 8);
    int32_t figures[2] = {}, at = 0;
    ASSERT_EQ(a7WriteFigure(&figures[0], s.data(), 7, &at), 0);
    ASSERT_EQ(a7WriteFigure(&figures[1], s.data(), 7, &at), 0);
    const int32_t cells[1] = {0};
    // Index 0 leads to the cell 0, which stands for no cell; index 5 lies past the one entry of
    // cells and must be caught before the array is read.
    const int32_t layers[2] = {0, 5};
    bjmIncompleteSet(0);
    bjmLinkLayers(cells, 1, figures, layers, 2);
    int32_t incomplete = 0;
    bjmIncompleteGet(&incomplete);
    EXPECT_EQ(incomplete, 1);
    EXPECT_EQ(m_a4vc(figures[0]), 0);
    EXPECT_EQ(m_a4vc(figures[1]), 0);
}

// The scratch drawing with its sheet.
class MpxSheetImport : public MpxImport {
protected:
    bool withContent() const override { return true; }
};

TEST_F(MpxSheetImport, ASheetTakesTheEntitiesInTheirTwoDimensionalForm)
{
    // A current sheet and a registered current window of kind 1 direct the import to the sheet
    // instead of the model.
    ASSERT_EQ(b0SetCurrent(1, 1, 1), 0);
    ViewWinDesc desc;
    desc.kind = 1;
    // A made-up, non-null handle; no real window stands behind it.
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    ASSERT_EQ(awRegisterWin(1, &desc), 0);
    awCurWin = 1;
    const int32_t r = import(plan());
    // The window is withdrawn before the status is asserted, because a failed ASSERT returns at
    // once and would leave it registered for later tests.
    awCurWin = 0;
    awUnregisterWin(1);
    ASSERT_EQ(r, 0);
    // The same entities as in the model, each code raised by 10000. The layers carry the prefix
    // ST1_ here, and the group name is empty because cellOf takes the current group.
    EXPECT_EQ(codes(cellOf(1, "", "ST1_001")), (std::vector<int32_t>{10005, 10010, 10044}));
    EXPECT_EQ(codes(cellOf(1, "", "ST1_002")), (std::vector<int32_t>{10140, 10130}));
}

}  // namespace
