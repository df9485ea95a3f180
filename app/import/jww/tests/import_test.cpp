// The JWW import command on scratch drawings: files made by the test
// writer, imported silently into the model.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/kindstate.h"
#include "db/kindtables.h"
#include "db/sheetunits.h"
#include "forms/messages.h"
#include "graphics/agoptions.h"
#include "graphics/solids.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/jwcimport.h"
#include "jww/jwwimport.h"
#include "jww/options.h"
#include "jww/raise.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/current.h"
#include "layers/sheet.h"
#include "layers/api.h"
#include "parts/api.h"
#include "parts/content.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/outline.h"
#include "view/paperframe.h"
#include "view/sheetbind.h"
#include "view/services.h"
#include "view/table.h"
#include "writer/jwwwriter.h"

namespace {

using jwwtest::Base;
using jwwtest::Drawing;
using jwwtest::Records;

// A test builds a file with the writer, runs it through import(), finds the cell by the group and
// layer names the import should have made, and reads the figures there as streams of doubles. The
// lambdas standing in for the parts library capture nothing, so what they record sits in static
// members.
class JwwImport : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        agResetEngine();
        // Walls are ruled surfaces, expanded by the band generators.
        agStartBandGenerators();
        m_aiinit();
        // The static members outlive a test, so they are emptied here; otherwise a class or part
        // name from an earlier test would be found again.
        gMessages.clear();
        gNames.clear();
        gClass = 0;
        gSlot = 1;
        kv::jww::setMessageSink([](const char* t) { gMessages.push_back(t); });
        bjwInteractiveSet(0);
        PartsApi api = kv::parts::api();
        api.abSetDbSlot = [](int32_t slot) { gSlot = slot; };
        api.abGetDbSlot = [] { return gSlot; };
        // With no class made yet, the id is 0 and the result 3.
        api.abFindInList = [](const char*, int32_t, int32_t, int32_t* id) {
            *id = gClass;
            return gClass != 0 ? 0 : 3;
        };
        // One id serves whatever class name is asked for; it is made on the first call and reused.
        // gClassName keeps the name asked for last, for the tests to check.
        api.abFindOrAddClass = [](const char* name, int32_t length, int32_t, int32_t* id) {
            gClassName.assign(name, size_t(length));
            if (gClass == 0 && m_a4ck(&gClass) != 0) return 1;
            *id = gClass;
            return 0;
        };
        // A new name gets a fresh id and returns 0; a known one returns its old id with 2; 4 means
        // no id could be had. Placing a block twice therefore leads to one part name.
        api.abRegisterName = [](const char* name, int32_t length, int32_t* id) {
            const std::string n(name, size_t(length));
            if (gNames.count(n)) return *id = gNames[n], 2;
            if (m_a4ck(id) != 0) return 4;
            gNames[n] = *id;
            return 0;
        };
        // A name not found is no error here: the result is 0 and the id is 0.
        api.abFindName = [](const char* name, int32_t length, int32_t* id) {
            const auto it = gNames.find(std::string(name, size_t(length)));
            *id = it != gNames.end() ? it->second : 0;
            return 0;
        };
        // This entry is the real function, so part references are written as figures that the
        // tests can read back.
        api.abWritePartInstance = abWritePartInstance;
        kv::lateTable<PartsApi>().install(&api);
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        kv::jww::setMessageSink(nullptr);
        bjwInteractiveSet(1);
        // The sheet tests change the options, which would otherwise carry over into the next test.
        bjwOptionsReset();
        kvtest::LayerDrawing::TearDown();
    }

    // Writes the bytes under one fixed name, replacing the file of an earlier call, so a test can
    // import several times into the same drawing. The result is the command's own code: 0 when it
    // went through, 12 for the failures tested here.
    int32_t import(const std::vector<unsigned char>& bytes)
    {
        const std::string path = dir_.file("in.jww");
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return BJWIMPJW(path.c_str(), -1);
    }
    // A file of one figure list (records written by fill, count n) and no
    // definitions.
    template <class F>
    static std::vector<unsigned char> file(const Drawing& d, uint32_t n, F fill, uint32_t definitions = 0)
    {
        // The order is fixed: figure count, figure records, definition count. fill must write
        // exactly n records, as nothing here compares the two; a different n makes a damaged file.
        Records r(d.version);
        r.out.count(n);
        fill(r);
        r.out.count(definitions);
        return jwwtest::file(d, r);
    }
    // Gives 0 when the group, the layer or their cell does not exist, so a test can also use it to
    // show that nothing was made.
    static int32_t cellOf(const std::string& group, const std::string& layer)
    {
        int32_t g = 0, l = 0, cell = 0;
        b0ModelGroupByName(group.data(), int32_t(group.size()), &g);
        b0FindLayerByName(3, layer.data(), int32_t(layer.size()), &l);
        if (g == 0 || l == 0) return 0;
        b0FindCell(3, l, g, &cell);
        return cell;
    }
    static std::vector<int32_t> figures(int32_t cell)
    {
        std::vector<int32_t> out;
        int32_t ids[100], n = 0, cursor = 0;
        do {
            // Ids come in batches of 100, and the cursor is 0 after the last one. The test for n >
            // 0 keeps an empty batch with a live cursor from looping for ever.
            m_a4sfh(cell, 4, ids, 100, 1, &n, &cursor);
            for (int32_t i = 0; i < n; ++i) {
                int32_t f = 0;
                // The cell's entries lead to the figures through a relation; an entry without one
                // leaves f at 0 and is passed over.
                b4FirstRelated(ids[i], 5, &f);
                if (f) out.push_back(f);
            }
        } while (cursor != 0 && n > 0);
        return out;
    }
    static std::vector<double> read(int32_t figure)
    {
        std::vector<double> s(65536);
        int32_t length = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, s.data(), 65536, &length, &cursor), 0);
        // A failed read may leave a length of zero or less, which gives an empty stream instead of
        // a huge size.
        s.resize(size_t(std::max(length, 0)));
        return s;
    }
    // An element's head is one double whose bits hold two 32-bit integers: the code, then the
    // number of words that follow. memcpy reads them without breaking the aliasing rules.
    static int32_t code(double w)
    {
        int32_t h[2];
        std::memcpy(h, &w, 8);
        return h[0];
    }
    static int32_t count(double w)
    {
        int32_t h[2];
        std::memcpy(h, &w, 8);
        return h[1];
    }
    // The top-level element codes other than attributes.
    static std::vector<int32_t> codes(const std::vector<double>& s)
    {
        std::vector<int32_t> out;
        for (size_t at = 0; at < s.size();) {
            // The remainder lets a code with 10000 added be filtered like its plain form, so 10137
            // is dropped like 137. The code put in the list is the full one.
            const int32_t c = code(s[at]) % 10000;
            if (c != 137 && c != 138 && c != 74 && c != 73 && c != 76 && c != 71) out.push_back(code(s[at]));
            // Steps over the head and its words, so elements nested inside are not listed. A
            // negative count is taken as 0, so the walk still moves on by one.
            at += 1 + size_t(std::max(count(s[at]), 0));
        }
        return out;
    }
    // Finds the first top-level element with exactly this code and gives the index of its head.
    // When there is none the result is s.size(), so callers must compare before they index.
    static size_t at(const std::vector<double>& s, int32_t wanted)
    {
        for (size_t k = 0; k < s.size();) {
            if (code(s[k]) == wanted) return k;
            k += 1 + size_t(std::max(count(s[k]), 0));
        }
        return s.size();
    }
    static bool said(const std::string& text)
    {
        for (const std::string& m : gMessages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    static int32_t groupCount() { return b0ModelGroupCount(); }

    static inline std::vector<std::string> gMessages;
    static inline std::map<std::string, int32_t> gNames;
    static inline std::string gClassName;
    static inline int32_t gClass = 0, gSlot = 1;
};

TEST_F(JwwImport, EmptyFileImportsNothingAndReportsCompletion)
{
    const int32_t before = groupCount();
    EXPECT_EQ(import(file(Drawing{}, 0, [](Records&) {})), 0);
    EXPECT_TRUE(said("ＪＷＷファイルの取り込みが完了しました。"));
    // No figures means no group either: an empty file must not leave a bare JWW1_0 behind.
    EXPECT_EQ(groupCount(), before);
}

TEST_F(JwwImport, OneLineMakesGroupLayerAndFigure)
{
    Drawing d;
    d.groupNames[0] = "1F#lv1";
    d.layerNames[0] = "壁";
    ASSERT_EQ(import(file(d, 1, [](Records& r) { r.line(Base{}, 0, 0, 1000, 0); })), 0);
    // The group is called prefix, number, dash, name, and the layer number, underscore, name.
    // Where the file gives no name, the number stands alone, as in JWW1_0 and 0 in other tests.
    const int32_t cell = cellOf("JWW1_0-1F#lv1", "0_壁");
    ASSERT_NE(cell, 0);
    const auto f = figures(cell);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(codes(read(f[0])), std::vector<int32_t>{6});
}

TEST_F(JwwImport, CurvesJoinOnlyWhereTheirEndsMeetExactly)
{
    // Both rounds import into the same drawing. The first leaves a group JWW1_0, so the second
    // gets the next free prefix, JWW2_.
    for (auto [gap, want] : {std::pair{0.0, size_t(1)}, std::pair{0.001, size_t(2)}}) {
        SCOPED_TRACE(gap);
        Base b;
        b.attribute = 7;
        ASSERT_EQ(import(file(Drawing{}, 2,
                              [&](Records& r) {
                                  r.line(b, 0, 0, 10, 0);
                                  // With gap 0 this line starts where the first one ends, and the
                                  // two become one figure. A gap of 0.001 is enough to keep them
                                  // apart.
                                  r.line(b, 10 + gap, 0, 10, 5);
                              })),
                  0);
        const int32_t n = gap == 0 ? 1 : 2;
        const auto f = figures(cellOf("JWW" + std::to_string(n) + "_0", "0"));
        ASSERT_EQ(f.size(), want);
        if (want != 1) continue;
        const std::vector<double> s = read(f[0]);
        const size_t p = at(s, 6);
        ASSERT_LT(p, s.size());
        // Three points of three coordinates.
        EXPECT_EQ(count(s[p]), 9);
        // The head is at p and the points take three words each, so the third point starts at p +
        // 7: x is 10 and y is 5.
        EXPECT_EQ(s[p + 7], 10.0);
        EXPECT_EQ(s[p + 8], 5.0);
    }
}

TEST_F(JwwImport, LinesOfLineTypeNineMakeNoFigureOrLeaveAtTheEnd)
{
    for (auto [colour, layerName] : {std::pair{3, "3"}, std::pair{5, "5"}, std::pair{6, "6"}}) {
        SCOPED_TRACE(colour);
        Drawing d;
        d.layerNames[0] = layerName;
        Base b;
        b.lineType = 9;
        b.colour = uint32_t(colour);
        const int32_t before = m_a4vc(1);
        (void)before;
        ASSERT_EQ(import(file(d, 1, [&](Records& r) { r.line(b, 0, 0, 100, 0); })), 0);
        // The prefix number rises with each import into this drawing, so the three colours end up
        // under JWW1_, JWW2_ and JWW3_.
        const int32_t n = colour == 3 ? 1 : colour == 5 ? 2 : 3;
        const int32_t cell = cellOf("JWW" + std::to_string(n) + "_0", std::string("0_") + layerName);
        ASSERT_NE(cell, 0);
        // The group, layer and cell are made although the line itself leaves no figure in them.
        EXPECT_TRUE(figures(cell).empty());
    }
}

TEST_F(JwwImport, BlockDefinedOncePlacedTwiceGivesTwoPartReferences)
{
    Records r(700);
    // Two references to definition 1 come first, then the list with that one definition. The
    // references are thus read before the block they name.
    r.out.count(2);
    r.block(Base{}, 0, 0, 1);
    r.block(Base{}, 100, 0, 1);
    r.out.count(1);
    r.definition(Base{}, 1, "b", 1, [](Records& in) { in.line(Base{}, 0, 0, 10, 0); });
    ASSERT_EQ(import(jwwtest::file(Drawing{}, r)), 0);
    // The class is named after the import's prefix without an underscore, and the part after the
    // definition's number, 1, not its name b.
    EXPECT_EQ(gClassName, "JWW1");
    ASSERT_EQ(gNames.count("1"), 1u);
    const auto f = figures(cellOf("JWW1_0", "0"));
    ASSERT_EQ(f.size(), 2u);
    for (int32_t figure : f) {
        const std::vector<double> s = read(figure);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(code(s[0]), 100);
    }
    // The definition's line hangs from the part name, not from the cell.
    EXPECT_NE(m_a4sf1(gNames["1"], 8), 0);
}

TEST_F(JwwImport, RaisedLayerStandsOnItsRaiseLine)
{
    Drawing d;
    Base marker;
    // Line type 9 with colour 5 marks the line on which its layer is stood up. It leaves no
    // figure, so the cell holds just the plain line.
    marker.lineType = 9;
    marker.colour = 5;
    marker.layer = 2;
    Base plain;
    plain.layer = 2;
    ASSERT_EQ(import(file(d, 2,
                          [&](Records& r) {
                              r.line(marker, 0, 0, 1000, 0);
                              r.line(plain, 0, 0, 0, 500);
                          })),
              0);
    const auto f = figures(cellOf("JWW1_0", "2"));
    ASSERT_EQ(f.size(), 1u);
    const std::vector<double> s = read(f[0]);
    const size_t p = at(s, 6);
    ASSERT_LT(p, s.size());
    const std::vector<double> points(s.begin() + long(p) + 1, s.begin() + long(p) + 7);
    // The raise line runs along x, so the plain line's y becomes height: its end (0, 500) turns
    // into (0, 0, 500).
    const std::vector<double> want = {0, 0, 0, 0, 0, 500};
    ASSERT_EQ(points.size(), want.size());
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(points[k], want[k], 1e-9) << k;
}

TEST_F(JwwImport, DamagedFilesFailAndLeaveTheDrawingAsItWas)
{
    Drawing newer;
    // 700 is the newest version accepted, so 701 is the first to be refused.
    newer.version = 701;
    gMessages.clear();
    EXPECT_EQ(import(file(newer, 0, [](Records&) {})), 12);
    EXPECT_TRUE(said("JWWバージョンが異なります。（読み込んだJWWバージョン：701、対応しているバージョン： ～ 700 ）"));
    EXPECT_EQ(azerr, 12);

    Drawing d;
    d.groupNames[0] = "1F";
    const std::vector<unsigned char> whole = file(d, 3, [](Records& r) {
        r.line(Base{}, 0, 0, 1000, 0);
        r.line(Base{}, 0, 0, 0, 1000);
        r.line(Base{}, 0, 0, 5, 5);
    });
    // Counted after the refused import above, so the checks below see what the cut files alone
    // would add.
    const int32_t groups = groupCount();
    // Cut inside the records, in the header, and counts the rest cannot
    // hold: each failure tells the user why, once.
    const std::string ended = "JWWファイルが途中で終わっています。最後まで書かれていないか、壊れています。";
    const std::string unread =
        "JWWファイルを読み込めませんでした。壊れているか、読み込めない形式のデータを含んでいます。";
    const std::vector<unsigned char> head = jwwtest::header(d).data;
    const struct {
        size_t cut;
        std::string message;
    } cuts[] = {
        {whole.size() - 30, "ファイルの読込に失敗しました。"},  // the record reader's own
        {whole.size() - 60, "ファイルの読込に失敗しました。"},
        {head.size() / 2, ended},
        {40, ended},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.cut);
        gMessages.clear();
        EXPECT_EQ(import(std::vector<unsigned char>(whole.begin(), whole.begin() + long(c.cut))), 12);
        EXPECT_EQ(groupCount(), groups);
        EXPECT_EQ(cellOf("JWW1_0-1F", "0"), 0);
        // Comparing the whole list also fails on a second message, which a search for the text
        // would let through.
        EXPECT_EQ(gMessages, std::vector<std::string>{c.message});
    }
    std::vector<unsigned char> huge = whole;
    // The two-byte count becomes 0xFFFF, which announces a four-byte count after it. The inserted
    // bytes FF FF FF 0F, low byte first, claim 268435455 records where three follow.
    huge[head.size()] = 0xFF;
    huge[head.size() + 1] = 0xFF;
    huge.insert(huge.begin() + long(head.size()) + 2, {0xFF, 0xFF, 0xFF, 0x0F});
    gMessages.clear();
    EXPECT_EQ(import(huge), 12);
    EXPECT_EQ(groupCount(), groups);
    EXPECT_EQ(bjObliqueSet()->record, 0);
    EXPECT_EQ(gMessages, std::vector<std::string>{unread});
}

TEST_F(JwwImport, PointOrderAndLevelPoints)
{
    struct Case {
        double in[6], out[6];
    } cases[] = {
        {{5, 0, 0, 1, 0, 0}, {1, 0, 0, 5, 0, 0}},
        {{1, 3, 0, 1, 2, 0}, {1, 2, 0, 1, 3, 0}},
        {{1, 2, 0, 4, 0, 0}, {1, 2, 0, 4, 0, 0}},
    };
    for (Case& c : cases) {
        // Orders the two points in place: the smaller x comes first, and y decides when x is
        // equal. In the third case the order stays, as 1 < 4, although its first y is the larger.
        bjwPointOrder(c.in);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(c.in[k], c.out[k]);
    }
    auto heights = std::make_unique<HeightPointTable>();
    heights->count = heights->used = heights->spheres = 0;
    Records r(700);
    r.line(Base{}, 1, 2, 1.2, 2.2);  // the second end within 0.1 squared of the first
    // The body handed over is the last 47 bytes; what the writer put before it is not part of it.
    const unsigned char* body = r.out.data.data() + (r.out.data.size() - 47);
    const double offset[3] = {0, 0, 0.5};
    // The ends differ by 0.2 in x and y, 0.08 squared, so they count as one point: (1, 2) times
    // 10. It is entered once for each of the heights 2 and 4; with the offset 0.5 and the factor
    // 1000 these give 2500 and 4500.
    ASSERT_EQ(bjwLevelPoints(body, 1, 0, 3, 2, 4, 10, 1000, offset, heights.get()), 0);
    ASSERT_EQ(heights->count, 2);
    EXPECT_EQ(heights->x[0], 10);
    EXPECT_EQ(heights->y[0], 20);
    EXPECT_EQ(heights->value[0], 2500);
    EXPECT_EQ(heights->value[1], 4500);
    // The same points again add nothing.
    ASSERT_EQ(bjwLevelPoints(body, 1, 0, 3, 2, 4, 10, 1000, offset, heights.get()), 0);
    EXPECT_EQ(heights->count, 2);
}

TEST_F(JwwImport, AFailureAfterFiguresWereFiledRollsThemBack)
{
    // The class of the blocks cannot be made: the second pass stops after
    // the line before the block reference has been filed.
    PartsApi api = kv::parts::api();
    api.abFindOrAddClass = [](const char*, int32_t, int32_t, int32_t*) { return int32_t{1}; };
    kv::lateTable<PartsApi>().install(&api);
    // The journal the program keeps for the drawing in slot 1.
    const std::string temp = dir_.file("TMP");
    std::filesystem::create_directory(temp);
    const std::string folder = temp + "/";
    b1SetConfigValue("TEMPORARY", 9, folder.data(), static_cast<int32_t>(folder.size()));
    // The undo journal works on the drawing in the current slot, so the test's drawing is put into
    // slot 1 before undo_open.
    b1SlotTable().slotCount = 1;
    b1SetSlotDb(1, db_->id());
    b1SlotTable().currentSlot = 1;
    ASSERT_EQ(undo_open(), 0);
    Drawing d;
    d.groupNames[0] = "1F";
    int32_t canUndo = 0, canRedo = 0;
    // Taken before the import, to compare with the state after it: a failed import that was rolled
    // back must not leave an undo step behind. The second reading has to come before undo_close.
    undo_state(&canUndo, &canRedo);
    const int32_t code = import(file(d, 2, [](Records& r) {
        r.line(Base{}, 0, 0, 1000, 0);
        r.block(Base{}, 0, 0, 1);
    }));
    int32_t undoAfter = 0, redoAfter = 0;
    undo_state(&undoAfter, &redoAfter);
    undo_close();
    EXPECT_EQ(code, 12);
    EXPECT_TRUE(said("分類の作成に失敗しました。"));
    // The group's records are gone (the in-memory list is rebuilt by the
    // program's undo notice, which this drawing has not bound).
    int32_t group = 0;
    b0ModelGroupByName("JWW1_0-1F", -1, &group);
    EXPECT_EQ(group, 0);
    EXPECT_EQ(cellOf("JWW1_0-1F", "0"), 0);
    EXPECT_EQ(undoAfter, canUndo);
}

TEST_F(JwwImport, ThePartsSlotIsGivenBack)
{
    // A model import switches to slot 1 to look for class names, so starting from 3 shows whether
    // the user's slot comes back.
    gSlot = 3;
    ASSERT_EQ(import(file(Drawing{}, 1, [](Records& r) { r.line(Base{}, 0, 0, 1, 0); })), 0);
    EXPECT_EQ(gSlot, 3);
    gSlot = 2;
    Drawing newer;
    newer.version = 701;
    // The slot must also come back when the import fails, here on the version number.
    EXPECT_EQ(import(file(newer, 0, [](Records&) {})), 12);
    EXPECT_EQ(gSlot, 2);
}

TEST_F(JwwImport, AFigureFailingItsCheckIsSkippedAndReported)
{
    // An arc of radius 0 is refused by the stream check; the line after it
    // still comes in.
    ASSERT_EQ(import(file(Drawing{}, 2,
                          [](Records& r) {
                              r.arcOf(Base{}, 0, 0, 0, 0, 1, 0, 1, 0);
                              r.line(Base{}, 0, 0, 10, 0);
                          })),
              0);
    EXPECT_TRUE(said("ＪＷＷ入力で一部エラーが発生しましたがスキップしました。"));
    EXPECT_EQ(figures(cellOf("JWW1_0", "0")).size(), 1u);
}

TEST_F(JwwImport, AHeightLayerLineBecomesAWallUpToItsSecondHeight)
{
    // "#lh0,2.4": heights 0 and 2.4 m (level unit 0: times 1000).
    Drawing d;
    d.layerNames[0] = "#lh0,2.4";
    ASSERT_EQ(import(file(d, 1, [](Records& r) { r.line(Base{}, 0, 0, 1000, 0); })), 0);
    EXPECT_TRUE(said("ＪＷＷファイルの取り込みが完了しました。"));
    const auto f = figures(cellOf("JWW1_0", "0_#lh0,2.4"));
    ASSERT_EQ(f.size(), 1u);
    const std::vector<double> s = read(f[0]);
    // The pieces of the expanded wall, each a run of 3D points.
    std::vector<std::vector<double>> pieces;
    for (size_t k = 0; k < s.size();) {
        const size_t end = k + 1 + size_t(std::max(count(s[k]), 0));
        // Element 35 is a container: its words are elements again, each with its own head. The
        // inner loop walks them up to the container's end and collects their points.
        if (code(s[k]) == 35)
            for (size_t p = k + 1; p < end;) {
                const size_t n = size_t(std::max(count(s[p]), 0));
                pieces.emplace_back(s.begin() + long(p) + 1, s.begin() + long(p + 1 + n));
                p += 1 + n;
            }
        k = end;
    }
    ASSERT_FALSE(pieces.empty());
    bool face = false;
    for (const auto& piece : pieces) {
        ASSERT_EQ(piece.size() % 3, 0u);
        double low = 1e300, high = -1e300;
        // The line runs along x from 0 to 1000 at y 0, so corners may lie at those two x values
        // only, between the heights 0 and 2400.
        for (size_t p = 0; p < piece.size(); p += 3) {
            EXPECT_EQ(piece[p + 1], 0.0);
            EXPECT_TRUE(piece[p] == 0 || piece[p] == 1000) << piece[p];
            low = std::min(low, piece[p + 2]);
            high = std::max(high, piece[p + 2]);
        }
        EXPECT_GE(low, 0.0);
        EXPECT_LE(high, 2400.0);
        // A piece counts as the wall's face when it has at least four points (12 coordinates) and
        // reaches from the bottom to the full height. Smaller pieces are allowed but prove
        // nothing.
        face = face || (piece.size() >= 12 && low == 0 && high == 2400);
    }
    EXPECT_TRUE(face) << "no face from z 0 to z 2400";
}

#ifdef KV_MESSAGE_SHIPPED
TEST_F(JwwImport, TheCataloguedMessagesHoldTheTextsTheImportReports)
{
    // The catalogue is opened from a copy in the test's folder, so the shipped file stays
    // untouched.
    const std::string catalogue = dir_.file("MESSAGE.KLV");
    std::filesystem::copy_file(KV_MESSAGE_SHIPPED, catalogue);
    azmSetFiles(catalogue.c_str(), 0, dir_.file("MSGWK.TMP").c_str(), 0);
    ASSERT_EQ(azmOpen(), 0);
    const auto text = [](int32_t number) {
        char t[256] = {};
        int32_t length = 0;
        EXPECT_EQ(azmerd2(number, t, sizeof t, &length), 0) << number;
        // The reported length is held within the buffer, since it may exceed the 256 bytes there
        // are.
        return std::string(t, size_t(std::clamp(length, 0, 256)));
    };
    Drawing foreign;
    foreign.signature = "JwcData.";
    struct Case {
        int32_t number;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {2504, file(Drawing{}, 0, [](Records&) {})},
        {2508, file(Drawing{}, 1, [](Records& r) { r.arcOf(Base{}, 0, 0, 0, 0, 1, 0, 1, 0); })},
        {12502, file(foreign, 0, [](Records&) {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        gMessages.clear();
        import(c.bytes);
        ASSERT_FALSE(gMessages.empty());
        // The last message is the one compared, as others may come before it.
        EXPECT_EQ(gMessages.back(), text(c.number));
    }
    // The texts of the failures the drawing can refuse.
    PartsApi api = kv::parts::api();
    api.abFindOrAddClass = [](const char*, int32_t, int32_t, int32_t*) { return int32_t{1}; };
    kv::lateTable<PartsApi>().install(&api);
    gMessages.clear();
    // A block reference needs a class, and the double now refuses to make one.
    EXPECT_EQ(import(file(Drawing{}, 1, [](Records& r) { r.block(Base{}, 0, 0, 1); })), 12);
    ASSERT_FALSE(gMessages.empty());
    EXPECT_EQ(gMessages.back(), text(12503));
    // The JWC import's: a file it cannot open, reported with the switch on.
    gMessages.clear();
    bjcInteractiveSet(1);
    EXPECT_EQ(bjcadi("/nonexistent/x.jwc", -1), 12);
    ASSERT_FALSE(gMessages.empty());
    EXPECT_EQ(gMessages.back(), text(12902));
    azmClose("CANCEL");
}
#endif

// The current sheet shown in a sheet window, for imports into a sheet.
class JwwSheetImport : public JwwImport {
protected:
    // Unlike the model tests, these start from a drawing with content.
    bool withContent() const override { return true; }
    void SetUp() override
    {
        JwwImport::SetUp();
        ViewServices v{};
        awSetViewServices(&v);
        LayersApi layers = kv::layers::api();
        // The import reads and the tests check the sheet's record through the real function, so it
        // is put into the layers table.
        layers.cwReadSheetView = cwReadSheetView;
        kv::lateTable<LayersApi>().install(&layers);
        ViewWinDesc desc;
        desc.kind = 1;
        // A made-up handle: there is no real window behind the number.
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        awCurWin = 1;
    }
    void TearDown() override
    {
        awCurWin = 0;
        awUnregisterWin(1);
        awSetViewServices(nullptr);
        kv::lateTable<LayersApi>().install(nullptr);
        JwwImport::TearDown();
    }
    // A sheet of that scale and paper (landscape, no margins) made current.
    void makeSheet(const char* name, int32_t scale, int32_t paper)
    {
        const int32_t p[7] = {scale, paper, 2, 0, 0, 0, 0};
        ASSERT_EQ(cwSheetKernel_Create(name, -1, p, 7, &sheet_), 0);
        int32_t index = 0, ids[20], n = 0, cursor = 0;
        do {
            b0SheetGroupListNext(ids, 20, &n, &cursor);
            // b0SetCurrent wants the sheet's position in the list, counted from 1, not its id.
            // index counts up to the match; setting n and cursor to 0 then ends both loops with
            // index on the sheet.
            for (int32_t i = 0; i < n; ++i)
                if (++index, ids[i] == sheet_) cursor = 0, n = 0;
        } while (cursor != 0 && n > 0);
        ASSERT_EQ(b0SetCurrent(1, 1, index), 0);
        int32_t current = 0;
        b0GetCurGroupId(1, &current);
        // Also catches a sheet missing from the list, in which case index would stand on the last
        // entry.
        ASSERT_EQ(current, sheet_);
    }
    int32_t sheetCellOf(const std::string& layer) const
    {
        int32_t l = 0, cell = 0;
        b0FindLayerByName(1, layer.data(), int32_t(layer.size()), &l);
        if (l != 0) b0FindCell(1, l, sheet_, &cell);
        return cell;
    }
    // The first two coordinates of the first polyline of the first figure
    // of a sheet layer.
    std::vector<double> firstPoint(const std::string& layer) const
    {
        const auto f = figures(sheetCellOf(layer));
        if (f.empty()) return {};
        const std::vector<double> s = read(f[0]);
        // A polyline may carry the code 10006 or plain 6, so both are tried. No figure, no
        // polyline or too few words give an empty result, which the caller's size check reports.
        size_t p = at(s, 10006);
        if (p == s.size()) p = at(s, 6);
        if (p + 2 >= s.size()) return {};
        return {s[p + 1], s[p + 2]};
    }

    int32_t sheet_ = 0;
};

TEST_F(JwwSheetImport, TheSheetTakesOverOrFitsTheFilesScaleAndPaper)
{
    struct Case {
        int32_t handling, sheetScale, sheetPaper;
        uint32_t filePaper;
        double fileScale;
        int32_t wantScale, wantPaper;
        // In the first case 10 * 50 = 500 is added to the paper centre 420 * 50 = 21000, which
        // gives 21500. Centres are halves in whole millimetres: 841 / 2 counts as 420. In the
        // second the sheet's scale becomes 1, but the line is still read at 0.5: 594 + 5 = 599.
        double x, y;  // where JW (10, 0) lands on the sheet
    } cases[] = {
        // A1 at 1/50 taken over: the JW origin on the A1 centre (420, 297) at 50.
        {1, 100, 3, 1, 50, 50, 1, 21500, 14850},
        // 3A has no sheet paper: A0, and a scale below 1 gives 1.
        {1, 100, 3, 9, 0.5, 1, 0, 599, 420},
        // A3 fitted to A1 at 1/100: read at 100 x 841 / 420.
        {2, 100, 1, 3, 1, 100, 1, 42000 + 1000 * 841.0 / 420, 29700},
        // 2A (1682 wide) fitted to B3 (515 x 364).
        {2, 100, 14, 8, 1, 100, 14, 25700 + 1000 * 515.0 / 1682, 18200},
        // A paper code without a width is read at the sheet's scale.
        {2, 100, 1, 6, 20, 100, 1, 43000, 29700},
        // No handling: the file's own scale, no offset.
        {0, 100, 1, 1, 50, 100, 1, 500, 0},
    };
    int32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // A new sheet per case keeps a scale or paper taken over earlier out of the next one. The
        // ST prefix still counts up through the cases, so it matches n.
        const std::string name = "S" + std::to_string(++n);
        makeSheet(name.c_str(), c.sheetScale, c.sheetPaper);
        bjwOptionValues()->sheetScale = c.handling;
        Drawing d;
        d.paper = c.filePaper;
        d.scales[0] = c.fileScale;
        ASSERT_EQ(import(file(d, 1, [](Records& r) { r.line(Base{}, 10, 0, 20, 0); })), 0);
        int32_t view[7] = {};
        ASSERT_EQ(cwReadSheetView(sheet_, view), 0);
        EXPECT_EQ(view[0], c.wantScale);
        EXPECT_EQ(view[1], c.wantPaper);
        const std::string prefix = "ST" + std::to_string(n) + "_";
        const std::vector<double> p = firstPoint(prefix + "0-0");
        ASSERT_EQ(p.size(), 2u);
        EXPECT_NEAR(p[0], c.x, 1e-6);
        EXPECT_NEAR(p[1], c.y, 1e-6);
    }
}

TEST_F(JwwSheetImport, ATakenOverPaperRedrawsTheSheetsFrame)
{
    // Sheets stored at full scale, as new drawings keep them.
    const int32_t units = cwGetSheetUnits();
    ASSERT_EQ(cwSetSheetUnits(1), 0);
    makeSheet("S", 100, 3);
    bjwOptionValues()->sheetScale = 1;
    bjwOptionValues()->layerNaming = 2;
    Drawing d;
    d.paper = 1;
    d.scales[0] = 50;
    // Layer names are stored sixteen to a group, so this is layer 0 of group 2, the group of the
    // line below.
    d.layerNames[16 * 2 + 0] = "A_通り芯";
    gSlot = 3;
    ASSERT_EQ(import(file(d, 1,
                          [](Records& r) {
                              Base b;
                              b.group = 2;
                              r.line(b, 0, 0, 1, 0);
                          })),
              0);
    // A sheet import looks for classes in slot 4, so here too the slot has to be given back.
    EXPECT_EQ(gSlot, 3);
    // The paper frame is the A1 frame now.
    const auto frame = figures(sheetCellOf("ST.用紙枠"));
    ASSERT_EQ(frame.size(), 1u);
    const double margins[4] = {};
    double want[18];
    int32_t words = 0;
    // Builds the frame to expect from the values the import should have taken over: paper 1,
    // landscape, no margins, scale 50.
    ASSERT_EQ(awPaperFrameStream(1, 2, margins, 50, want, 18, &words), 0);
    const std::vector<double> got = read(frame[0]);
    ASSERT_EQ(got.size(), 18u);
    // The words are compared bit by bit, because element heads hold integers in a double's bits
    // and have no meaning as numbers to compare.
    for (size_t k = 0; k < 18; ++k) EXPECT_EQ(std::memcmp(&got[k], &want[k], 8), 0) << k;
    // The window shows the sheet's new record at the sheet's scale.
    int32_t record[7] = {}, bound = 0;
    ASSERT_EQ(awGetSheetBinding(1, record, &bound), 0);
    EXPECT_EQ(bound, sheet_);
    EXPECT_EQ(record[0], 50);
    EXPECT_EQ(record[1], 1);
    EXPECT_DOUBLE_EQ(awGetViewScale(1), 1.0 / 50);
    cwSetSheetUnits(units);
}

}  // namespace
