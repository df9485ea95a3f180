// Sheet scale conversion on drawings built in the paper-size sheet layout.
#include <cstring>
#include <map>

#include "db/sheetconv.h"
#include "db/sheetunits.h"
#include "db/transform.h"
#include "figurestore.h"
#include "hlwa4/namedset.h"
#include "hlwa4/variable.h"
#include "parts/api.h"

namespace sheetconv_cases {

using namespace dbtest;
using kv::db::headerCode32;
using kv::db::highFloat;
using kv::db::lowFloat;

// Attribute values of the view windows kept by record.
std::map<int32_t, std::vector<double>> gValues;
int32_t gSlot = 0;

// Hands the element back as its own attribute record, so gValues is keyed directly by the id of
// the range frame member.
int32_t attributeRecordDouble(int32_t element, int32_t* record)
{
    *record = element;
    return 0;
}
// Answers for item 49007 alone. The byte length is stored before the size check, so a caller with
// too small a buffer gets status 1 together with the size it needs; an unknown record or item
// gives 1 and leaves the length alone.
int32_t attributeValueDouble(int32_t record, int32_t item, int32_t, void* buffer, int32_t bytes, int32_t* length)
{
    const auto it = gValues.find(record);
    if (item != 49007 || it == gValues.end()) return 1;
    *length = static_cast<int32_t>(it->second.size() * 8);
    if (*length > bytes) return 1;
    std::memcpy(buffer, it->second.data(), size_t(*length));
    return 0;
}
// Replaces the whole value and creates the entry when there is none, so a missing key in gValues
// proves that nothing was stored for that record. The byte count has to be a multiple of 8,
// because the vector is sized by whole doubles.
int32_t setAttributeValueDouble(int32_t record, int32_t, int32_t, const void* words, int32_t bytes)
{
    gValues[record].assign(size_t(bytes / 8), 0.0);
    std::memcpy(gValues[record].data(), words, size_t(bytes));
    return 0;
}

// Builds the layout the conversion walks: the SHEET variable names the root, link 8 leads from the
// root to its sheets and from a sheet to its cells, link 4 from a cell to its members, and link 5
// from a member to its figure. A member that places a part reaches it through link 21.
class SheetConv : public FigureStore {
protected:
    // Read as four triples: the origin, then the x, y and z directions.
    static constexpr std::array<double, 12> kIdentity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    void SetUp() override
    {
        FigureStore::SetUp();
        gValues.clear();
        // A value other than the initial 0, so a test can tell a restored slot from one that was
        // reset.
        gSlot = 2;
        FigureServices s{};
        s.convertOldText = copyConverter;
        s.attributeRecord = attributeRecordDouble;
        s.attributeValue = attributeValueDouble;
        s.setAttributeValue = setAttributeValueDouble;
        // Half a millimetre per pixel doubles lengths on the way to pixels: 400 wide becomes 800.
        s.pixelMillimetres = [] { return 0.5; };
        kv::db::setFigureServices(&s);
        PartsApi parts{};
        parts.abGetDbSlot = [] { return gSlot; };
        parts.abSetDbSlot = [](int32_t n) { gSlot = n; };
        kv::lateTable<PartsApi>().install(&parts);
        ASSERT_EQ(a7NewCoordSystem(1, kIdentity.data(), &rootCs_), 0);
        root_ = record();
        setVariable("SHEET   ", root_);
        const int32_t groups = record(11);
        m_a4pd(groups, 1, 1);
        setVariable("SGROUP  ", groups);
    }
    void TearDown() override
    {
        // The mode is a global that outlives the fixture, and a run changes it, so it is put back
        // for the tests that follow.
        SheetUnitMode = 1;
        kv::lateTable<PartsApi>().install(nullptr);
        FigureStore::TearDown();
    }
    // The key is two words, and eight bytes are copied whatever the name's length, so shorter
    // names must be padded with blanks to eight.
    static void setVariable(const char* key8, int32_t value)
    {
        int32_t key[2];
        std::memcpy(key, key8, 8);
        m_a4pvlp(1, 0, key, 2, &value, 1);
    }
    static int32_t record(int32_t type = 2)
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cinf(type, &id), 0);
        return id;
    }
    static int32_t named(const char* name)
    {
        const int32_t r = record();
        m_a5pnam(r, name, static_cast<int32_t>(std::strlen(name)));
        return r;
    }
    // Words count from 1 and a double takes two of them, so element k lands at word + 2k: five
    // doubles put at word 1 fill words 1 to 10.
    static void putDoubles(int32_t r, int32_t word, const std::vector<double>& v)
    {
        std::vector<int32_t> raw(v.size() * 2);
        std::memcpy(raw.data(), v.data(), v.size() * 8);
        m_a4pdn(r, word, static_cast<int32_t>(raw.size()), raw.data());
    }
    // A sheet of scale 1:s with its own coordinate system.
    int32_t sheet(int32_t s)
    {
        // The scale is word 1 of the view record on link 6; the coordinate system hangs one step
        // deeper, on link 5 of the entry record that link 10 reaches.
        const int32_t t = record(), view = record(10), entry = record();
        m_a4l(root_, 8, t, 7);
        m_a4pd(view, 1, s);
        m_a4l(t, 6, view, 0);
        int32_t cs = 0;
        EXPECT_EQ(a7NewCoordSystem(rootCs_, kIdentity.data(), &cs), 0);
        m_a4l(t, 10, entry, 9);
        m_a4l(entry, 5, cs, 0);
        return t;
    }
    int32_t layer(const char* name)
    {
        // Looks the layer up first and creates it just when it is missing, so members given the
        // same layer name share one set.
        int32_t set = 0;
        if (m_a5iqsi(name, -1, &set) != 0 || set == 0) m_a5cs(name, -1, 2, &set);
        EXPECT_NE(set, 0) << name;
        return set;
    }
    // A member of a cell of the layer on sheet t, showing the stream.
    int32_t member(int32_t t, const char* layerName, const std::string& stream)
    {
        int32_t c = 0;
        EXPECT_EQ(m_a4ci(layer(layerName), &c), 0);
        m_a4l(t, 8, c, 7);
        const int32_t m = record();
        m_a4lh(c, 4, m, 1);
        m_a4l(m, 5, write(parse(stream)), 0);
        return m;
    }
    // A part carries its class as a named record on link 15, and that name is what sets a hatching
    // part apart from an ordinary one. Its figure sits on link 5, as a member's does, so shown()
    // reads both.
    static int32_t part(const char* className, const std::string& stream)
    {
        const int32_t p = record();
        m_a4l(p, 15, named(className), 16);
        m_a4l(p, 5, write(parse(stream)), 0);
        return p;
    }
    static Words shown(int32_t m) { return read(singleFigure(m)).words; }
    // Asks for one figure at most; the id starts at 0, the value for a member without a figure.
    static int32_t singleFigure(int32_t m)
    {
        int32_t id = 0, n = 0, cursor = 0;
        m_a4sf(m, 5, &id, 1, &n, &cursor);
        return id;
    }
    // The element of the code in a stream (top level or in a composite).
    static Words element(const Words& w, int32_t code)
    {
        // Moves on word by word instead of jumping over whole elements, because the wanted one may
        // lie inside a composite. The first match whose count fits in the stream wins.
        for (size_t i = 0; i < w.size(); ++i)
            if (headerCode32(&w[i]) == code) {
                // One more than the payload count, for the header: in the result index 0 is the
                // header and payload word k is at index k.
                const size_t n = size_t(kv::db::headerCount(&w[i])) + 1;
                if (i + n <= w.size()) return Words(w.begin() + long(i), w.begin() + long(i + n));
            }
        ADD_FAILURE() << "no element " << code << " in " << dump(w);
        return {};
    }
    // The window entries of the environment set: W with its list L, R and
    // the sheet list A.
    struct Env {
        // Record ids of the structure, kept so that a test can fill the lists and read the scaled
        // values back.
        int32_t w = 0, list = 0, r = 0, sheets = 0, q = 0;
    };
    // The window record w is three links below the cell of the set, through x and y. From there
    // the records refer to each other by ids held in words: w names the list, r and the sheet list
    // in words 1, 6 and 7, and r names q in word 12.
    static Env environment()
    {
        int32_t set = 0;
        m_a5cs("ＣＡＤ環境", -1, 2, &set);
        int32_t m = 0;
        EXPECT_EQ(m_a4ci(set, &m), 0);
        Env e;
        const int32_t x = record(), y = record();
        e.w = record(10);
        m_a4l(m, 8, x, 7);
        m_a4l(x, 4, y, 3);
        m_a4l(y, 8, e.w, 7);
        e.list = record(10);
        e.r = record(10);
        e.sheets = record(10);
        e.q = record(10);
        m_a4pd(e.w, 1, e.list);
        m_a4pd(e.w, 6, e.r);
        m_a4pd(e.w, 7, e.sheets);
        m_a4pd(e.r, 13, 0);
        m_a4pd(e.r, 12, e.q);
        // Five different values, so that a scaled result also shows that their order was kept.
        putDoubles(e.q, 1, {1, 2, 3, 4, 5});
        return e;
    }
    int32_t root_ = 0, rootCs_ = 0;
};

// The nested 10046 header counts as a word of the outer element, so its first two values are at
// indexes 2 and 3. The 2.5 of the first is in the high half, that of the second in the low half.
constexpr const char* kText =
    "( 10047  ( 10046 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH )  0 0  1 0  0 1  i:0:5  s:HELLO )";
// The pitch pair f:1:1 is at index 13: the outer header, one word, the 10008 header with its six
// values, and four more words come before it.
constexpr const char* kHatch =
    "( 10136  i:3:1  ( 10008 0 0 1 0 1 1 )  0 0  1 0  f:1:1  0.7853981633974483  0 0  0 0.2  fi:0.18:0  ( 73 i:1:0 ) )";

TEST_F(SheetConv, SheetFiguresComeToFullScaleWithTextAndPatternPitch)
{
    environment();
    const int32_t t = sheet(100);
    const int32_t m = member(t, "PLAN", std::string("( 10004 1 1 2 3 ) ") + kText + " " + kHatch);
    // Starts from the other mode, so the 1 expected at the end must come from the conversion.
    SheetUnitMode = 0;
    EXPECT_EQ(B0SheetConv13(), 0);
    const Words after = shown(m);
    EXPECT_EQ(element(after, 10004), parse("( 10004 100 100 200 300 )"));
    const Words text = element(after, 10047);
    ASSERT_GT(text.size(), 2u);
    EXPECT_EQ(highFloat(&text[2]), 2.5f) << "text height kept";
    EXPECT_EQ(lowFloat(&text[3]), 2.5f) << "text width kept";
    const Words hatch = element(after, 10136);
    ASSERT_GT(hatch.size(), 13u);
    // Both halves of the pair go from 1 to 100 with the sheet's 1:100, while the text sizes above
    // stay at 2.5.
    EXPECT_EQ(lowFloat(&hatch[13]), 100.0f);
    EXPECT_EQ(highFloat(&hatch[13]), 100.0f);
    EXPECT_EQ(SheetUnitMode, 1);
    EXPECT_EQ(gSlot, 2) << "parts slot restored";
    // The list of parts already converted must be given up at the end; entries left in it would
    // make a later run pass over those parts.
    EXPECT_EQ(kv::db::convertedParts().count, 0);
    EXPECT_EQ(kv::db::convertedParts().capacity, 0);
}

// A shared part has one figure but two scales. It takes the scale of the first sheet, 100, and a
// placement on the 1:50 sheet makes up for it with 50 / 100 = 0.5. The hatching part is left
// unscaled, so its placement takes the full 50.
TEST_F(SheetConv, APartOnTwoSheetsIsConvertedOnceAndLaterPlacementsTakeTheRatio)
{
    environment();
    const int32_t first = sheet(100), second = sheet(50);
    const int32_t p = part("DOORS", "( 10004 1 0 2 0 )");
    const int32_t hatchPart = part("ハッチング", "( 10004 1 0 2 0 )");
    const std::string placed = "( 10100 i:12:1 0 0 1 0 0 1 1 1 i:0:0 )";
    const int32_t m1 = member(first, "PLAN", placed), m2 = member(second, "PLAN", placed);
    const int32_t m3 = member(second, "PLAN", placed + " ( 10134 i:5:0 ( 10008 0 0 1 0 1 1 ) 0 0 1 0 2 )");
    m_a4l(m1, 21, p, 22);
    m_a4l(m2, 21, p, 22);
    m_a4l(m3, 21, hatchPart, 22);
    EXPECT_EQ(B0SheetConv13(), 0);
    EXPECT_EQ(element(shown(p), 10004), parse("( 10004 100 0 200 0 )")) << "converted once, at 100";
    EXPECT_EQ(element(shown(hatchPart), 10004), parse("( 10004 1 0 2 0 )")) << "hatching parts stay";
    const auto sizes = [&](int32_t m) {
        const Words e = element(shown(m), 10100);
        // Payload words 8 and 9 of a placement are its two sizes; a shorter element gives an empty
        // list, which fails the comparison instead of reading past the end.
        return e.size() > 9 ? std::vector<double>{e[8], e[9]} : std::vector<double>{};
    };
    EXPECT_EQ(sizes(m1), (std::vector<double>{1, 1}));
    EXPECT_EQ(sizes(m2), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(sizes(m3), (std::vector<double>{50, 50}));
    // The pitch scales with the figure, then by the hatching factor.
    EXPECT_EQ(element(shown(m3), 10134).back(), 2 * 50 * 50) << "user-hatching pitch";
}

TEST_F(SheetConv, FramesAreCutAndRangeFramesSetTheirView)
{
    environment();
    const int32_t t = sheet(100);
    const int32_t drawing = member(t, "ST.図面枠", "( 10100 i:12:1 0 0 1 0 0 1 1 1 i:0:0 7 8 )");
    // Becomes 400 by 300 at 1:100, the rectangle behind the view numbers expected below. The
    // second frame has the same shape but no stored value.
    const int32_t range = member(t, "ST.範囲枠", "( 10008 0 0 4 0 4 3 0 3 )");
    const int32_t bare = member(t, "ST.範囲枠", "( 10008 0 0 4 0 4 3 0 3 )");
    std::vector<double> view(90, 1.0);
    // Divided by the scale: 300 / 100 gives the 3 checked below.
    view[35] = 300;
    gValues[range] = view;
    EXPECT_EQ(B0SheetConv13(), 0);
    // The header and nine payload words remain; the last three words of the placement are dropped.
    EXPECT_EQ(element(shown(drawing), 10100).size(), 10u) << "kept to 9 payload words";
    const std::vector<double>& v = gValues[range];
    ASSERT_EQ(v.size(), 90u);
    int32_t pixels[4];
    // Four 32-bit pixel values are packed into the doubles 8 and 9, so they are copied out as raw
    // bytes. 400 / 0.5 is 800, and the height of 300 becomes -600.
    std::memcpy(pixels, &v[8], sizeof pixels);
    EXPECT_EQ((std::vector<int32_t>{pixels[0], pixels[1], pixels[2], pixels[3]}),
              (std::vector<int32_t>{0, -600, 800, 0}));
    EXPECT_EQ(v[35], 3);
    // Doubles 83 to 86 hold the scaled rectangle as left, top, right, bottom, and 87 holds 1 /
    // 100. A value therefore needs at least 88 doubles.
    EXPECT_EQ((std::vector<double>(v.begin() + 83, v.begin() + 88)), (std::vector<double>{0, 300, 400, 0, 0.01}));
    EXPECT_EQ(gValues.count(bare), 0u) << "no view parameters: nothing stored";
    // A value too short to hold the view words is refused, not written past.
    gValues[bare] = std::vector<double>(40, 0.0);
    const double rect[4] = {0, 3, 4, 0};
    EXPECT_EQ(cwsexpView(bare, 2, rect), 1);
    EXPECT_EQ(gValues[bare], std::vector<double>(40, 0.0));
}

TEST_F(SheetConv, WindowEntriesFollowTheirSheetsScale)
{
    const Env e = environment();
    const int32_t t = sheet(20);
    // The entry names its data record v in word 8. Word 1 of v is the sheet, or 0 for none, and
    // the four doubles that get scaled start at word 4.
    const auto entry = [&](int32_t sheetId, int32_t u, int32_t p) {
        const int32_t w = record(10), v = record(10);
        m_a4pd(w, 8, v);
        if (p) m_a4pd(w, 5, p);
        m_a4pd(v, 1, sheetId);
        m_a4pd(v, 2, u);
        putDoubles(v, 4, {1, 2, 3, 4});
        return w;
    };
    const int32_t p = record(10);
    std::vector<double> pw(42, 2.0);
    putDoubles(p, 1, pw);
    // The order in the list matters: an entry without a sheet takes the scale of the last sheet
    // seen before it, so early has none to take and late gets 20.
    const int32_t early = entry(0, 1, 0), sheetWin = entry(t, 0, p), late = entry(0, 1, 0), last = entry(0, 1, 0);
    // The list holds fewer than 100 words: its last word is no entry.
    m_a4pdn(e.list, 1, 4, std::vector<int32_t>{early, sheetWin, late, last}.data());
    const int32_t sheetData = record(10);
    putDoubles(sheetData, 2, std::vector<double>(20, 1.0));
    m_a4pdn(e.sheets, 1, 2, std::vector<int32_t>{0, sheetData}.data());
    EXPECT_EQ(cwsexpWindows(), 0);
    auto doubles = [](int32_t r, int32_t word, int32_t n) { return FigureDatabase::storedDoubles(r, word, n); };
    // Scaled by 100 although the sheet is 1:20, so this factor does not come from the sheet.
    EXPECT_EQ(doubles(e.q, 1, 5), (std::vector<double>{100, 200, 300, 400, 500}));
    EXPECT_EQ(doubles(m_a4gd(early, 8), 4, 4), (std::vector<double>{1, 2, 3, 4})) << "no sheet scale yet";
    EXPECT_EQ(doubles(m_a4gd(late, 8), 4, 4), (std::vector<double>{20, 40, 60, 80})) << "latest sheet's scale";
    EXPECT_EQ(doubles(m_a4gd(last, 8), 4, 4), (std::vector<double>{1, 2, 3, 4})) << "not an entry";
    // Double k is at words 2k + 1 and 2k + 2. Doubles 2 to 7, words 5 to 16, go from 2 to 40; the
    // last two end as 2 / 20 and 1 / 20.
    const std::vector<double> after = doubles(p, 1, 42);
    EXPECT_EQ(after[1], 2) << "words 3-4 untouched";
    EXPECT_EQ((std::vector<double>(after.begin() + 2, after.begin() + 8)), std::vector<double>(6, 40.0));
    EXPECT_EQ(after[8], 2) << "only the first two of the twelve";
    EXPECT_EQ(after[40], 0.1);
    EXPECT_EQ(after[41], 0.05);
    // The doubles start at word 2, so word 24 is double 11. Doubles 12 to 16 are scaled, and the 1
    // at either end shows where the range stops.
    EXPECT_EQ(doubles(sheetData, 24, 7), (std::vector<double>{1, 20, 20, 20, 20, 20, 1}));
}

TEST_F(SheetConv, MissingStructureFailsAndASecondRunStartsClear)
{
    const int32_t t = sheet(10);
    const int32_t m = member(t, "PLAN", "( 10004 1 1 2 3 )");
    EXPECT_EQ(cwsexpWindows(), 1) << "no environment set";
    EXPECT_EQ(B0SheetConv13(), 1);
    // The missing environment set fails the window step and the status, but does not hold back the
    // sheet figures, which are already at 1:10 full scale.
    EXPECT_EQ(element(shown(m), 10004), parse("( 10004 10 10 20 30 )")) << "the sheets still convert";
    environment();
    // Starts at -1, so the 0 must have been written through the pointer.
    int32_t result = -1;
    B0SheetConv13Ex(&result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(cwsexp(record(), 2, 0, 0), 1) << "no figure";
    EXPECT_EQ(cwSetSheetUnits(2), 1);
}

}  // namespace sheetconv_cases
