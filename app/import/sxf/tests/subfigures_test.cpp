// Sub-figures of files of the test writer: parts in the import's classes,
// the main drawing on the sheet, raster images through a double of the
// texture maker, the background colour and the table's part names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "importfixture.h"
#include "materials/api.h"
#include "output/api.h"
#include "parts/api.h"
#include "sxf/sheet.h"
#include "sxf/subfigures.h"

namespace {

using namespace sxftest;
using kv::sxf::bkiAssemblies;
using kv::sxf::bkiBackground;
using kv::sxf::bkiPlacement;

// "部分図", "作図グループ", "作図部品" and "部品A" in Shift-JIS.
const std::string kSub = "\x95\x94\x95\xaa\x90\x7d";
const std::string kGroup = "\x8d\xec\x90\x7d\x83\x4f\x83\x8b\x81\x5b\x83\x76";
const std::string kDrawingPart = "\x8d\xec\x90\x7d\x95\x94\x95\x69";
const std::string kPartA = "\x95\x94\x95\x69\x41";

// A parts database of names only: classes and part keys are records of the
// drawing so that elements can be linked to them.
struct PartsDouble {
    std::map<std::string, int32_t> classes;  // name -> id
    std::map<std::string, int32_t> keys;     // part name -> key
    // Holds the part file open at the time of registration, which is how the tests tell the class
    // a part went into.
    std::map<int32_t, int32_t> classOfKey;
    std::vector<std::string> asked;  // abFindClass
    std::vector<int32_t> deleted;
    std::vector<std::string> prefixes;
    int32_t openFile = 0;
    // Counts the openings of the file that is already open. The final value of openFile alone
    // could not show that a caller opened it again.
    int32_t reopened = 0;
    // Starts at 1, so a pass that selects another slot must visibly put this one back.
    int32_t slot = 1;
    std::vector<int32_t> slotsOfNames;  // the slot current at each abRegisterName
};
// The doubles are lambdas without captures, so what they record has to live in globals. SetUp
// clears it for each test.
PartsDouble g_parts;

// The arguments of one call, copied because the caller's buffers need not outlive it.
struct TextureCall {
    int32_t kind = 0;
    std::string path, name;
    double frame[12] = {};
    double width = 0, height = 0;
};
std::vector<TextureCall> g_textures;
// A value other than 0 makes the texture double fail with that value, before it writes any stream
// words.
int32_t g_textureResult = 0;

int32_t newRecord()
{
    int32_t r = 0;
    m_a4cd(&r);
    return r;
}

// Each API table is copied, a few entries are replaced by doubles and the copy is installed. The
// base SetUp runs first because the doubles create records in the drawing, and TearDown uninstalls
// the tables before the base class ends.
class SxfSubFigures : public SxfDrawing {
protected:
    void SetUp() override
    {
        SxfDrawing::SetUp();
        g_parts = PartsDouble{};
        g_textures.clear();
        g_textureResult = 0;
        PartsApi p = kv::parts::api();
        // An unknown class is no failure: the result is 0 and the id is 0, so a caller has to look
        // at the id. The name comes with its length and is not read as a terminated string.
        p.abFindClass = [](const char* name, int32_t length, int32_t* id) -> int32_t {
            const std::string n(name, static_cast<size_t>(length));
            g_parts.asked.push_back(n);
            auto it = g_parts.classes.find(n);
            *id = it == g_parts.classes.end() ? 0 : it->second;
            return 0;
        };
        p.abAddClassName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
            *id = newRecord();
            g_parts.classes[std::string(name, static_cast<size_t>(length))] = *id;
            return 0;
        };
        // The class id itself serves as the part file, so openFile can be compared with the ids in
        // classes.
        p.abOpenPartFile = [](int32_t item) -> int32_t {
            if (g_parts.openFile != 0 && item == g_parts.openFile) ++g_parts.reopened;
            g_parts.openFile = item;
            return 0;
        };
        p.abCurrentPartFile = [] { return g_parts.openFile; };
        p.abSetDbSlot = [](int32_t slot) { g_parts.slot = slot; };
        p.abGetDbSlot = [] { return g_parts.slot; };
        // A name registered again keeps its first key, but its class is overwritten with the file
        // open now.
        p.abRegisterName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
            g_parts.slotsOfNames.push_back(g_parts.slot);
            const std::string n(name, static_cast<size_t>(length));
            if (!g_parts.keys.count(n)) g_parts.keys[n] = newRecord();
            *id = g_parts.keys[n];
            g_parts.classOfKey[*id] = g_parts.openFile;
            return 0;
        };
        // The deletion is only noted. The key stays in keys, so a test can still look up which
        // part was deleted.
        p.abDeleteKey = [](int32_t item) -> int32_t {
            g_parts.deleted.push_back(item);
            return 0;
        };
        // The id 0 tells the caller that no key starts with this text, so the first name tried is
        // free.
        p.abFindKeyPrefix = [](const char* text, int32_t length, int32_t* id) -> int32_t {
            g_parts.prefixes.emplace_back(text, static_cast<size_t>(length));
            *id = 0;
            return 0;
        };
        kv::lateTable<PartsApi>().install(&p);
        MaterialsApi m = kv::materials::api();
        m.bcSelectTexDb = [] { return int32_t{0}; };
        kv::lateTable<MaterialsApi>().install(&m);
        OutputApi o = kv::output::api();
        // The call is recorded before the failure check, so a failing picture can be examined as
        // well.
        o.biImageToTexture = [](int32_t kind, const char* path, const char* name, const double* frame, double width,
                                double height, double* stream, int32_t capacity, int32_t* words, int32_t*, int32_t,
                                int32_t* idCount) -> int32_t {
            TextureCall c;
            c.kind = kind;
            c.path = path;
            c.name = name;
            // The size is taken from the array member, since frame is only a pointer here and its
            // sizeof would not cover the 12 doubles.
            std::memcpy(c.frame, frame, sizeof c.frame);
            c.width = width;
            c.height = height;
            g_textures.push_back(c);
            *idCount = 0;
            if (g_textureResult != 0) return g_textureResult;
            // A stand-in picture: its diagonal as a 2D line.
            if (capacity < 5) return 1002;
            // A header is one 8-byte word made of the code and the number of words behind it. The
            // 4 coordinates and the header give the 5 words reported below.
            const int32_t h[2] = {10005, 4};
            std::memcpy(stream, h, 8);
            stream[1] = frame[0], stream[2] = frame[1];
            stream[3] = frame[0] + width, stream[4] = frame[1] + height;
            *words = 5;
            return 0;
        };
        kv::lateTable<OutputApi>().install(&o);
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::lateTable<OutputApi>().install(nullptr);
        SxfDrawing::TearDown();
    }
    // Opens w and reads up to the sub-figures.
    void openAtSubFigures(const Writer& w)
    {
        open(w);
        // The library reads the file in order, so each of the seven tables has to be read to its
        // end flag. The records themselves are dropped.
        for (int32_t type = 1; type <= 7; ++type) {
            int32_t end = 0;
            while (!end) {
                SxfTableRecord r{};
                SXFread_table(type, &r, &end);
            }
        }
        int32_t end = 0;
        while (!end) {
            void* a = nullptr;
            // A negative result leaves the loop, because the end flag might then never be set.
            if (SXFread_assembly_name(3, &a, &end) < 0) break;
            SXFdelete_assembly(3, a);
        }
    }
    static void addCircle(Writer& w, double cx, double cy, double r)
    {
        SxfCircleRecord c{1, 0, 0, 0, cx, cy, r};
        w.addRecord("circle_feature", &c);
    }
    static void addFrame(Writer& w, const std::vector<double>& xs, const std::vector<double>& ys)
    {
        // The point count is taken from xs alone, so ys must have the same length.
        w.add("polyline_feature", {I(1), I(0), I(0), I(0), I(static_cast<int64_t>(xs.size())), Ds(xs), Ds(ys)});
    }
    static std::string name(int32_t n, const std::string& suffix) { return "SXF" + std::to_string(n) + suffix; }
    // The figures of a part key's elements (relation 8).
    static std::vector<std::vector<double>> partFigures(int32_t key)
    {
        std::vector<std::vector<double>> out;
        int32_t ids[50] = {}, n = 0, cursor = 0;
        m_a4sf(key, 8, ids, 50, &n, &cursor);
        // The second bound keeps the loop inside ids, whatever count comes back. An unknown key
        // gives an empty list as long as n stays 0.
        for (int32_t i = 0; i < n && i < 50; ++i) out.push_back(figureOfEntry(ids[i]));
        return out;
    }
};

// The first element of a stream other than attributes: its code and words.
std::pair<int32_t, std::vector<double>> firstFigure(const std::vector<double>& s)
{
    // Walks from header to header. Codes are compared modulo 10000, so 10010 counts as 10, and
    // codes 70 to 99, 137 and 138 are passed over as attributes.
    for (size_t k = 0; k < s.size();) {
        int32_t h[2];
        std::memcpy(h, &s[k], 8);
        const int32_t c = h[0] % 10000;
        if (!(c >= 70 && c <= 99) && c != 137 && c != 138) {
            // The end is clamped to the stream, so a count that is negative or too large gives
            // fewer words and no read past the end.
            const size_t end = std::min(s.size(), k + 1 + static_cast<size_t>(std::max(0, h[1])));
            return {h[0],
                    std::vector<double>(s.begin() + static_cast<long>(k) + 1, s.begin() + static_cast<long>(end))};
        }
        // A count of -1 would add 0 to k and loop for ever.
        if (h[1] < 0) break;
        k += 1 + static_cast<size_t>(h[1]);
    }
    // Code 0 with no words means that the stream holds nothing but attributes.
    return {0, {}};
}

// Runs the pass twice on one drawing. The class names carry the import's number, which must move
// from 0 to 1 once the classes of the first run are found.
TEST_F(SxfSubFigures, ASubFigureBecomesAPartOfTheImportsClass)
{
    for (const int32_t import : {0, 1}) {
        SCOPED_TRACE(import);
        if (import == 1) {
            // The next import into the same drawing: the classes of the first exist.
            const auto classes = g_parts.classes;
            kv::sxf::bkiStateReset("C:\\data\\plan.sfc", 0.001, 1);
            // The reset has set the sheet to 0, and the drawing is kept, so the fixture's sheet is
            // entered again by hand.
            kv::sxf::bkiState().sheet = sheet;
            g_parts = PartsDouble{};
            // Only the classes survive from the first run. The lists of questions, keys and slots
            // start empty, so the checks below see this run alone.
            g_parts.classes = classes;
        }
        Writer w;
        // A sub-figure's figures are written before the sfig record that closes them.
        addCircle(w, 5, 6, 2);
        w.add("sfig_org_feature", {T(kPartA), I(1)});
        openAtSubFigures(w);
        ASSERT_EQ(bkiSubFigures(), 0);
        SXFclose_part21();
        // All three names are looked up under the same number, although only the class that is
        // needed gets made.
        for (const std::string& s : {kSub, kGroup, kDrawingPart})
            EXPECT_NE(std::find(g_parts.asked.begin(), g_parts.asked.end(), name(import, s)), g_parts.asked.end());
        ASSERT_TRUE(g_parts.classes.count(name(import, kSub)));
        EXPECT_FALSE(g_parts.classes.count(name(import, kGroup)));
        ASSERT_TRUE(g_parts.keys.count(kPartA));
        const int32_t key = g_parts.keys[kPartA];
        EXPECT_EQ(g_parts.classOfKey[key], g_parts.classes[name(import, kSub)]);
        const auto figures = partFigures(key);
        ASSERT_EQ(figures.size(), 1u);
        const auto [code, words] = firstFigure(figures[0]);
        // Code 10010 is the circle, with its centre in words 2 and 3 and its radius in word 4.
        EXPECT_EQ(code, 10010);
        ASSERT_GE(words.size(), 5u);
        EXPECT_DOUBLE_EQ(words[2], 5.0);  // the centre
        EXPECT_DOUBLE_EQ(words[3], 6.0);
        EXPECT_DOUBLE_EQ(words[4], 2.0);
        // One entry in the second run too: the first import's entry is not carried over.
        ASSERT_EQ(bkiAssemblies().entries.size(), 1u);
        EXPECT_EQ(bkiAssemblies().entries[0].partName, kPartA);
        EXPECT_TRUE(g_parts.deleted.empty());
        EXPECT_EQ(kv::sxf::bkiState().assemblyTarget, 0);
        // Parts go to the main parts database of slot 4; the slot is given back.
        EXPECT_EQ(g_parts.slotsOfNames, std::vector<int32_t>{4});
        EXPECT_EQ(g_parts.slot, 1);
    }
}

// The number in the sfig record picks the class: 3 gives the drawing group and 4 the drawing part,
// where 1 gave the partial drawing in the test before.
TEST_F(SxfSubFigures, DrawingGroupsAndDrawingPartsHaveClassesOfTheirOwn)
{
    Writer w;
    addCircle(w, 0, 0, 1);
    w.add("sfig_org_feature", {T("g"), I(3)});
    addCircle(w, 0, 0, 2);
    w.add("sfig_org_feature", {T("p"), I(4)});
    addCircle(w, 0, 0, 3);
    w.add("sfig_org_feature", {T("p2"), I(4)});
    openAtSubFigures(w);
    ASSERT_EQ(bkiSubFigures(), 0);
    EXPECT_FALSE(g_parts.classes.count(name(0, kSub)));
    EXPECT_EQ(g_parts.classOfKey[g_parts.keys["g"]], g_parts.classes[name(0, kGroup)]);
    EXPECT_EQ(g_parts.classOfKey[g_parts.keys["p"]], g_parts.classes[name(0, kDrawingPart)]);
    EXPECT_EQ(g_parts.classOfKey[g_parts.keys["p2"]], g_parts.classes[name(0, kDrawingPart)]);
    // Three parts but two classes, since p and p2 share one.
    EXPECT_EQ(g_parts.classes.size(), 2u);  // each made once
    // Short names of drawing parts are not entered in the table.
    ASSERT_EQ(bkiAssemblies().entries.size(), 1u);
    EXPECT_EQ(bkiAssemblies().entries[0].fullName, "g");
}

TEST_F(SxfSubFigures, ThePlacedMainDrawingGoesOntoTheSheetTransformed)
{
    Writer w;
    addLine(w, 1, 0, 0, 10, 0);
    w.add("sfig_org_feature", {T("main"), I(1)});
    openAtSubFigures(w);
    auto& p = bkiPlacement();
    p.mode = 1;
    std::strcpy(p.name, "main");
    // A point has the origin subtracted and is then measured along the axes: (10, 0) minus (-100,
    // -200) gives (110, 200).
    const double inverse[12] = {-100, -200, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};  // carries p to p + (100, 200)
    std::memcpy(p.frame, inverse, sizeof inverse);
    ASSERT_EQ(bkiSubFigures(), 0);
    // The main drawing's figures go straight to the sheet, so no part is registered and no table
    // entry is made for it.
    EXPECT_TRUE(g_parts.keys.empty());
    EXPECT_TRUE(bkiAssemblies().entries.empty());
    const auto st0 = figuresOf(cellOf("ST0"));
    ASSERT_EQ(st0.size(), 1u);
    EXPECT_EQ(firstLine(st0[0]), (std::vector<double>{100, 200, 110, 200}));
}

// The sheet pass's placement and the sub-figure pass together: the main
// drawing placed at (30, 60) at 0.3 lands at (100, 200) of the sheet.
TEST_F(SxfSubFigures, TheSheetPassPlacesTheMainDrawing)
{
    Writer w;
    addLine(w, 1, 0, 0, 10, 0);
    w.add("sfig_org_feature", {T("main"), I(1)});
    addLocate(w, "main", 30, 60, 0, 0.3);
    addSheet(w, "S", 3, 0);
    open(w);
    char sheetName[64] = {};
    int32_t length = 0, record[7] = {};
    ASSERT_EQ(bkiSheetPass("C:\\data\\plan.sfc", sheetName, &length, record), 0);
    // The scale is the inverse of the ratio as a whole number: 1 / 0.3 gives 3.
    ASSERT_EQ(record[0], 3);
    // The sheet record stands behind the sub-figures, so the first pass has already read past
    // them. The file is closed and read again from its start.
    SXFclose_part21();
    openAtSubFigures(w);
    ASSERT_EQ(bkiSubFigures(), 0);
    const auto st0 = figuresOf(cellOf("ST0"));
    ASSERT_EQ(st0.size(), 1u);
    const auto line = firstLine(st0[0]);
    ASSERT_EQ(line.size(), 4u);
    const double expected[4] = {100, 200, 110, 200};
    // 0.3 has no exact binary form, so 30 / 0.3 and 60 / 0.3 are compared with a tolerance.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(line[static_cast<size_t>(k)], expected[k], 1e-9) << k;
}

TEST_F(SxfSubFigures, ARasterImageBecomesATexturedPicture)
{
    for (const int32_t failing : {0, 1}) {
        SCOPED_TRACE(failing);
        // The fixture's own SetUp has already run once, so each round ends it and begins again
        // with a fresh drawing and empty records.
        TearDown();
        SetUp();
        g_textureResult = failing ? 2002 : 0;
        Writer w;
        // The corners run (0, 0), (0, 50), (80, 50), (80, 0). The first becomes the picture's
        // origin, and the sides give the width 80 and the height 50.
        addFrame(w, {0, 0, 80, 80}, {0, 50, 50, 0});
        w.add("sfig_org_feature", {T("$$RASTER$$ab.bmp"), I(1)});
        openAtSubFigures(w);
        std::string log;
        log = logOf([] { EXPECT_EQ(bkiSubFigures(), 0); });
        ASSERT_EQ(g_textures.size(), 1u);
        const TextureCall& c = g_textures[0];
        EXPECT_EQ(c.kind, 2);
        EXPECT_EQ(c.path, "C:\\data\\ab.bmp");
        EXPECT_EQ(c.name, "SXF0");
        const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(c.frame[k], frame[k]) << k;
        EXPECT_DOUBLE_EQ(c.width, 80);
        EXPECT_DOUBLE_EQ(c.height, 50);
        EXPECT_EQ(g_parts.prefixes, std::vector<std::string>{"SXF0"});
        const auto st0 = figuresOf(cellOf("ST0"));
        ASSERT_EQ(st0.size(), 1u);
        ASSERT_EQ(bkiAssemblies().entries.size(), 1u);
        int32_t ids[4] = {}, n = 0, cursor = 0;
        m_a4sf(cellOf("ST0"), 4, ids, 4, &n, &cursor);
        ASSERT_EQ(n, 1);
        // An element on the sheet is referred to by its negated id, whereas the plain name entries
        // checked further down hold -1.
        EXPECT_EQ(bkiAssemblies().entries[0].figureRef, -ids[0]);
        if (!failing) {
            EXPECT_EQ(firstLine(st0[0]), (std::vector<double>{0, 0, 80, 50}));
            EXPECT_EQ(kv::sxf::bkiState().codes.FeatureFailureCode, 0);
        } else {
            const auto [code, words] = firstFigure(st0[0]);
            // When the picture fails, the frame itself is stored as a polyline, with x and y
            // alternating. The pass still returns 0, and only the codes and the log tell of the
            // failure.
            EXPECT_EQ(code, 10006);
            EXPECT_EQ(words, (std::vector<double>{0, 0, 0, 50, 80, 50, 80, 0}));
            EXPECT_EQ(kv::sxf::bkiState().codes.FeatureFailureCode, 22);
            EXPECT_EQ(kv::sxf::bkiState().codes.passChange, 2);
            EXPECT_NE(log.find("画像を読み込めません：C:\\data\\ab.bmp"), std::string::npos) << log;
        }
    }
}

// With the main drawing placed, an image's frame is taken at the sheet's
// scale, and the texture name skips the names the library already holds.
TEST_F(SxfSubFigures, APlacedSheetScalesTheImagesFrame)
{
    // The first parameter sets the sheet's scale to 2.
    const int32_t params[7] = {2, 4, 1, 0, 0, 0, 0};
    ASSERT_EQ(cwSetSheetParams(sheet, params), 0);
    PartsApi p = kv::parts::api();
    p.abFindKeyPrefix = [](const char* text, int32_t length, int32_t* id) -> int32_t {
        g_parts.prefixes.emplace_back(text, static_cast<size_t>(length));
        *id = g_parts.prefixes.size() < 3 ? 99 : 0;  // "SXF0" and "SXF1" are taken
        return 0;
    };
    kv::lateTable<PartsApi>().install(&p);
    Writer w;
    addFrame(w, {10, 10, 90, 90}, {5, 55, 55, 5});
    w.add("sfig_org_feature", {T("$$RASTER$$ab.bmp"), I(1)});
    openAtSubFigures(w);
    auto& placement = bkiPlacement();
    // Mode -1 stands for a main drawing placed without a shift or turn, so no frame is needed
    // here.
    placement.mode = -1;
    std::strcpy(placement.name, "main");
    ASSERT_EQ(bkiSubFigures(), 0);
    ASSERT_EQ(g_textures.size(), 1u);
    EXPECT_EQ(g_textures[0].name, "SXF2");
    // The corner (10, 5) doubles to (20, 10), and the sides 80 and 50 become 160 and 100.
    EXPECT_DOUBLE_EQ(g_textures[0].frame[0], 20);
    EXPECT_DOUBLE_EQ(g_textures[0].frame[1], 10);
    EXPECT_DOUBLE_EQ(g_textures[0].width, 160);
    EXPECT_DOUBLE_EQ(g_textures[0].height, 100);
}

// The texture library is chosen for the picture only: the part file open
// before it is open again after it.
TEST_F(SxfSubFigures, APictureGivesThePartFileBack)
{
    Writer w;
    addCircle(w, 0, 0, 1);
    w.add("sfig_org_feature", {T("a"), I(1)});
    addFrame(w, {0, 0, 80, 80}, {0, 50, 50, 0});
    w.add("sfig_org_feature", {T("$$RASTER$$ab.bmp"), I(1)});
    openAtSubFigures(w);
    ASSERT_EQ(bkiSubFigures(), 0);
    ASSERT_EQ(g_textures.size(), 1u);
    EXPECT_EQ(g_parts.openFile, g_parts.classes[name(0, kSub)]);
    // Opened once for part "a" and once more after the picture. The second opening finds the same
    // file current and is the one counted.
    EXPECT_EQ(g_parts.reopened, 1);
}

TEST_F(SxfSubFigures, TheBackgroundColourIsTakenWhenItParses)
{
    const std::string background = "$$ATRU$$x$$\x94\x77\x8c\x69\x90\x46$$\x90\x46$$";
    struct Case {
        std::string colour;
        int32_t found, r, g, b;
    };
    // A colour needs three numbers from 0 to 255 joined by underscores. The last three rows fail
    // on a letter, on a number too few and on 256.
    const Case cases[] = {{"255_255_255", 1, 255, 255, 255},
                          {"1_20_3", 1, 1, 20, 3},
                          {"255_x_0", 0, 0, 0, 0},
                          {"255_0", 0, 0, 0, 0},
                          {"256_0_0", 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        TearDown();
        SetUp();
        Writer w;
        addCircle(w, 0, 0, 1);  // never read
        w.add("sfig_org_feature", {T(background + c.colour), I(1)});
        openAtSubFigures(w);
        ASSERT_EQ(bkiSubFigures(), 0);
        const auto& bg = bkiBackground();
        EXPECT_EQ(bg.found, c.found);
        if (c.found) {
            EXPECT_EQ((std::vector<int32_t>{bg.red, bg.green, bg.blue}), (std::vector<int32_t>{c.r, c.g, c.b}));
        }
        // Neither a part nor a figure on the sheet comes of such a sub-figure, even when its
        // colour does not parse.
        EXPECT_TRUE(g_parts.keys.empty());
        EXPECT_TRUE(figuresOf(cellOf("ST0")).empty());
    }
}

TEST_F(SxfSubFigures, APartWithoutFiguresIsDeleted)
{
    Writer w;
    w.add("fill_area_style_colour_feature", {I(1), I(1), I(99), I(0), Is({})});  // not convertible here
    w.add("sfig_org_feature", {T("empty"), I(2)});
    addCircle(w, 0, 0, 1);
    w.add("sfig_org_feature", {T("kept"), I(2)});
    openAtSubFigures(w);
    const std::string log = logOf([] { EXPECT_EQ(bkiSubFigures(), 0); });
    // The name is registered before it is known whether any figure can be stored, which is why an
    // empty part has to be deleted afterwards.
    ASSERT_TRUE(g_parts.keys.count("empty"));
    EXPECT_EQ(g_parts.deleted, std::vector<int32_t>{g_parts.keys["empty"]});
    EXPECT_NE(log.find("削除した部品：empty"), std::string::npos) << log;
    EXPECT_EQ(partFigures(g_parts.keys["kept"]).size(), 1u);
}

TEST_F(SxfSubFigures, PartNamesStayWithin24Bytes)
{
    kv::sxf::bkiAssemblyTableClear();
    struct Case {
        int32_t kind;
        std::string name, part;
        bool entered;
    };
    const std::string n24(24, 'a'), n30(30, 'b');
    // A double-byte character across byte 21: cut to 20 bytes and "_".
    const std::string split = std::string(20, 'c') + "\x95\x94\x95\x69" + "dddd";
    // A name over 24 bytes is cut to 21 and gets its table position in three digits: n30 comes
    // third and ends in 003. Kind 4 enters the table only when its name was cut, so "short4"
    // leaves no entry and the next numbers do not skip.
    const Case cases[] = {
        {1, "short", "short", true},
        {4, "short4", "short4", false},
        {1, n24, n24, true},
        {1, n30, std::string(21, 'b') + "003", true},
        {4, n30, std::string(21, 'b') + "004", true},
        {1, split, std::string(20, 'c') + "_005", true},
    };
    size_t entries = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of exactly 24 bytes fills the whole limit, so the result is read by its length
        // and not up to a terminator.
        char part[kv::sxf::kPartNameWidth] = {};
        int32_t length = -1;
        ASSERT_EQ(bkiAddSubFigureName(c.kind, c.name.c_str(), part, 24, &length), 0);
        EXPECT_EQ(std::string(part, static_cast<size_t>(length)), c.part);
        if (c.entered) ++entries;
        ASSERT_EQ(bkiAssemblies().entries.size(), entries);
        if (c.entered) {
            EXPECT_EQ(bkiAssemblies().entries.back().fullName, c.name);
            EXPECT_EQ(bkiAssemblies().entries.back().figureRef, -1);
        }
    }
    // Fills the table up to the last three-digit position. The same short name is entered every
    // time, as duplicates are not merged.
    while (bkiAssemblies().entries.size() < 999) {
        char part[24];
        int32_t length = 0;
        ASSERT_EQ(bkiAddSubFigureName(1, "x", part, 24, &length), 0);
    }
    char part[24];
    int32_t length = 0;
    ASSERT_EQ(bkiAddSubFigureName(1, n30.c_str(), part, 24, &length), 0);
    // The 1000th entry needs four digits: 19 bytes, the underscore and "1000" again make 24.
    EXPECT_EQ(std::string(part, static_cast<size_t>(length)), std::string(19, 'b') + "_1000");
    // The table's storage grows in steps of a hundred entries.
    EXPECT_EQ(bkiAssemblies().entries.capacity() % 100, 0u);
}

}  // namespace

namespace {

// A sub-figure the library cannot read is noted and passed over with its
// figures; the next one is read as usual.
TEST_F(SxfSubFigures, AnUnreadableSubFigureIsPassedOver)
{
    Writer w;
    addCircle(w, 0, 0, 1);
    // The text stands where the kind's number belongs, so the record cannot be read.
    w.add("sfig_org_feature", {T("bad"), Raw("'x'")});
    addCircle(w, 0, 0, 2);
    w.add("sfig_org_feature", {T("good"), I(1)});
    openAtSubFigures(w);
    ASSERT_EQ(bkiSubFigures(), 0);
    // The failure stays in the codes while the pass returns 0, unlike the failures to register or
    // store a part, which end the pass.
    EXPECT_EQ(kv::sxf::bkiState().codes.FeatureFailureCode, 42);
    EXPECT_EQ(kv::sxf::bkiState().codes.passChange, 2);
    EXPECT_FALSE(g_parts.keys.count("bad"));
    ASSERT_TRUE(g_parts.keys.count("good"));
    EXPECT_EQ(partFigures(g_parts.keys["good"]).size(), 1u);
}

TEST_F(SxfSubFigures, RegisteringAPartSaysWhichStepFailed)
{
    struct Case {
        const char* what;
        int32_t expected;
    };
    // The expected results follow the order of the steps: 2 for the class, 3 for its part file and
    // 4 for the part's name.
    for (const Case c : {Case{"class", 2}, Case{"file", 3}, Case{"name", 4}, Case{"none", 0}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        PartsApi p = kv::parts::api();
        const std::string what = c.what;
        // The comma expression sets the id to 0 and returns success. A class without an id must
        // count as a failure all the same.
        if (what == "class") p.abAddClassName = [](const char*, int32_t, int32_t* id) -> int32_t { return *id = 0, 0; };
        if (what == "file") p.abOpenPartFile = [](int32_t) -> int32_t { return 1005; };
        if (what == "name") p.abRegisterName = [](const char*, int32_t, int32_t*) -> int32_t { return 3; };
        kv::lateTable<PartsApi>().install(&p);
        int32_t key = -1;
        EXPECT_EQ(bkiRegisterPart(2, "a", 1, &key), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(key, g_parts.keys["a"]);
        }
    }
}

TEST_F(SxfSubFigures, AFailureEndsThePassAndGivesTheSettingsBack)
{
    struct Case {
        const char* what;
        int32_t expected;
    };
    // The three steps of registering a part all end the pass with 2, and a figure that cannot be
    // stored ends it with 3.
    for (const Case c : {Case{"class", 2}, Case{"file", 2}, Case{"name", 2}, Case{"store", 3}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        PartsApi p = kv::parts::api();
        const std::string what = c.what;
        if (what == "class") p.abAddClassName = [](const char*, int32_t, int32_t*) -> int32_t { return 1; };
        if (what == "file") p.abOpenPartFile = [](int32_t) -> int32_t { return 1005; };
        if (what == "name") p.abRegisterName = [](const char*, int32_t, int32_t*) -> int32_t { return 3; };
        kv::lateTable<PartsApi>().install(&p);
        if (what == "store") {
            // The part's "cell" is no set: its element cannot be made.
            kv::sxf::bkiTablesClear();
            ASSERT_EQ(bkiAddLayerEntry(sheet, 1), 0);
            ASSERT_EQ(bkiAddLayerEntry(sheet, 1), 0);
        }
        Writer w;
        addCircle(w, 0, 0, 1);
        w.add("sfig_org_feature", {T("a"), I(1)});
        openAtSubFigures(w);
        // The read frame and the slot get values unlike the usual ones, so a setting that was
        // merely put to its default would not pass for one given back.
        a7SetReadFrame(77, 0);
        g_parts.slot = 2;
        int32_t database = 0;
        // The current database is noted before the pass, as the pass may switch it while it stores
        // parts.
        m_a2qvcb(&database);
        EXPECT_EQ(bkiSubFigures(), c.expected);
        EXPECT_EQ(kv::sxf::bkiState().codes.FeatureFailureCode, 42);
        EXPECT_EQ(kv::sxf::bkiState().codes.passChange, 2);
        int32_t target = 0, attr = 0;
        a7GetReadFrame(&target, &attr);
        EXPECT_EQ(target, 77);
        int32_t after = 0;
        m_a2qvcb(&after);
        EXPECT_EQ(after, database);
        EXPECT_EQ(g_parts.slot, 2);
        EXPECT_EQ(kv::sxf::bkiState().assemblyTarget, 0);
        // The frame is cleared so that 77 does not reach the next round or a later test.
        a7SetReadFrame(0, 0);
    }
}

}  // namespace
