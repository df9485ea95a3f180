// Sheet settings records: the one-word records and the sheet-layer figures
// as an exchange stream.
#include <cstring>

#include "accessdb.h"
#include "db/editstate.h"
#include "db/modelinit.h"
#include "db/sheetsettings.h"
#include "hlwa4/namedset.h"
#include "qvf/api.h"

namespace sheetsettings_cases {

using namespace accesstest;

// Packs two 32-bit halves, the low one first in memory. A record header is word(tag, count), where
// the count is the number of 64-bit words that follow; a payload word holds two settings the same
// way.
int64_t word(int32_t low, int32_t high)
{
    const int32_t h[2] = {low, high};
    int64_t w = 0;
    std::memcpy(&w, h, 8);
    return w;
}

// Holds both what the replaced services were given and what they answer: kind, shownSheet and
// failRead steer the code under test, the rest is its trace.
struct Seen {
    std::vector<int32_t> written;
    std::vector<std::vector<int64_t>> read;
    std::vector<int32_t> kinds;
    // Differs from the sheet kind, 1, so a switch to sheets and back shows up as two entries in
    // kinds.
    int32_t kind = 3;
    int32_t target = -1;
    int32_t shownSheet = 0;
    int32_t failRead = 0;
    // Starts at -1, which tells "no read took place" from a switch that was 0 during the read.
    int32_t switchWhileReading = -1;
};
// The services are lambdas without captures, so they can reach the fixture's record just through
// this global. It has to be set before the first of them runs.
Seen* gSeen = nullptr;

class SheetSettings : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        gSeen = &seen_;
        FigureServices s = shellServices();
        s.setLayerTarget = [](int32_t mode) { gSeen->target = mode; };
        // One sheet at a time has a window, the one in shownSheet; with that at 0 no real sheet is
        // on screen.
        s.sheetWindow = [](int32_t sheet) { return int32_t{sheet == gSeen->shownSheet ? 3 : 0}; };
        s.currentKind = [] { return gSeen->kind; };
        s.setCurrentKind = [](int32_t kind) {
            gSeen->kinds.push_back(kind);
            gSeen->kind = kind;
        };
        kv::db::setFigureServices(&s);
        // Starts from the real table and replaces three entries, so the rest of the stream writing
        // runs as it does in the program.
        QvfApi q = kv::qvf::api();
        q.ceoker = [](int32_t, int32_t, int32_t figure) {
            gSeen->written.push_back(figure);
            return int32_t{0};
        };
        q.ceoUni = [] { return int32_t{0}; };
        q.ceReadMemory = [](const double* stream, int32_t count) {
            std::vector<int64_t> words(static_cast<size_t>(count));
            if (count > 0) std::memcpy(words.data(), stream, words.size() * sizeof(int64_t));
            gSeen->read.push_back(words);
            // Samples the switch in the middle of a read, the one moment at which its temporary
            // value can be seen.
            gSeen->switchWhileReading = SnapDisplaySwitch;
            return gSeen->failRead;
        };
        kv::lateTable<QvfApi>().install(&q);
        // The blocks are global, so groups or layers left by an earlier test would otherwise be
        // taken for this drawing's.
        for (int32_t k = 1; k <= 3; ++k) *b0KindBlock(k) = LayerGroupBlock{};
    }
    void TearDown() override
    {
        for (int32_t k = 1; k <= 3; ++k) *b0KindBlock(k) = LayerGroupBlock{};
        kv::lateTable<QvfApi>().install(nullptr);
        // The save test counts on these values: it expects 1 for the settings it does not set
        // itself.
        AutoSelectAttachments = OpenGlAccelerated = SnapDisplaySwitch = DisplayObjectsMode = LayerTargetMode = 1;
        CreateKeepBase = 0;
        gSeen = nullptr;
        AccessDatabase::TearDown();
    }
    Seen seen_;
};

TEST_F(SheetSettings, OneWordRecordsSaveAndLoad)
{
    int64_t out[8] = {};
    int32_t n = 0;
    // Eight words are needed, four records of a header and one payload word each. With room for
    // seven the call fails, still reports 8, and writes nothing.
    EXPECT_EQ(cwsEnvSave(out, 7, &n), 1);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(out[0], 0);
    CreateKeepBase = 1;
    SnapDisplaySwitch = 0;
    LayerTargetMode = 2;
    ASSERT_EQ(cwsEnvSave(out, 8, &n), 0);
    // Settings share payload words: the last one, word(1, 2), is DisplayObjectsMode 1 in the low
    // half and LayerTargetMode 2 in the high half.
    EXPECT_EQ(std::vector<int64_t>(out, out + 8),
              (std::vector<int64_t>{word(20018, 1), word(1, 1), word(20019, 1), word(1, 0), word(20020, 1), word(0, 0),
                                    word(20028, 1), word(1, 2)}));

    // Loaded over other values: an unknown tag is stepped over by its
    // count, a 20028 with count 0 changes nothing, a record running past
    // the end is not read.
    const int64_t in[] = {word(99, 2),    word(20019, 1), word(20019, 1), word(0, 0),   word(20028, 0),
                          word(20018, 1), word(0, 1),     word(20028, 1), word(4, 3),   word(20020, 5), word(7, 0)};
    CreateKeepBase = 1;
    cwsEnvLoad(in, static_cast<int32_t>(std::size(in)));
    EXPECT_EQ(CreateKeepBase, 1);   // the 20019 words were the unknown record's payload
    EXPECT_EQ(AutoSelectAttachments, 0);
    EXPECT_EQ(OpenGlAccelerated, 1);
    EXPECT_EQ(DisplayObjectsMode, 4);
    EXPECT_EQ(LayerTargetMode, 3);
    // The loaded mode must also reach the layer target service, not just the global.
    EXPECT_EQ(seen_.target, 3);
    // The 20020 record claims five words with one left. Had it been read, the switch would be 7.
    EXPECT_EQ(SnapDisplaySwitch, 0);
    const int64_t keep[] = {word(20019, 1), word(0, 0)};
    cwSheetEnvLoad(keep, 2);
    EXPECT_EQ(CreateKeepBase, 0);
}

TEST_F(SheetSettings, SheetLayerFiguresOfSheetsOnScreenAreWritten)
{
    LayerGroupBlock& sheets = *b0KindBlock(kKindSheet);
    sheets.root = record(2);
    sheets.groupCount = 2;
    const int32_t shown = record(2), hidden = record(2);
    m_a4l(sheets.root, 8, shown, 7);
    m_a4l(sheets.root, 8, hidden, 7);
    int32_t frame = 0, plain = 0;
    m_a5cs("ST.用紙枠", -1, 2, &frame);
    m_a5cs("PLAN", -1, 2, &plain);
    // Puts one member with a figure in a cell of the layer on the sheet and returns the figure. Of
    // the three made here, just f1 has both the frame layer and a sheet that gets shown.
    auto cellWith = [&](int32_t sheet, int32_t layer) {
        int32_t c = 0, m = 0;
        m_a4ci(layer, &c);
        m_a4l(sheet, 8, c, 7);
        m = record(2);
        m_a4lh(c, 4, m, 1);
        const int32_t f = record(10);
        m_a4l(m, 5, f, 0);
        return f;
    };
    const int32_t f1 = cellWith(shown, frame);
    cellWith(shown, plain);
    cellWith(hidden, frame);

    std::vector<int64_t> out(64, 0);
    int32_t n = -1;
    ASSERT_EQ(cwssav(out.data(), 64, &n), 0);
    // No sheet to write is a success with length 0, not an error.
    EXPECT_EQ(n, 0);   // no sheet on screen
    seen_.shownSheet = shown;
    ASSERT_EQ(cwssav(out.data(), 64, &n), 0);
    EXPECT_EQ(seen_.written, std::vector<int32_t>{f1});
    int32_t tag = 0, count = 0;
    std::memcpy(&tag, &out[0], 4);
    std::memcpy(&count, reinterpret_cast<char*>(&out[0]) + 4, 4);
    EXPECT_EQ(tag, 20042);
    // The length includes the header word, while the count in the header does not.
    EXPECT_EQ(n, count + 1);
    EXPECT_GE(count, 2);   // the version and mode records at least
    std::memcpy(&tag, &out[1], 4);
    EXPECT_EQ(tag, 30008);
    std::vector<int64_t> small(1, 0);
    int32_t none = -1;
    EXPECT_EQ(cwssav(small.data(), 1, &none), 1);
    // Unlike cwsEnvSave, a buffer that is too small reports 0 here, not the size needed.
    EXPECT_EQ(none, 0);

    // Read back: the kind goes to sheets for the reading and back after,
    // the switch is 0 while reading and restored.
    SnapDisplaySwitch = 1;
    ASSERT_EQ(cwssavTwin(out.data(), n), 0);
    ASSERT_EQ(seen_.read.size(), 1u);
    // The reader is given the payload without the 20042 header, hence count words and not n.
    EXPECT_EQ(static_cast<int32_t>(seen_.read[0].size()), count);
    EXPECT_EQ(seen_.kinds, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(seen_.switchWhileReading, 0);
    EXPECT_EQ(SnapDisplaySwitch, 1);
    seen_.failRead = 5;
    // The reader's own status, 5, is not passed on: the call returns 2 and sets azerr to 2. Kind
    // and switch must be restored on this path too, or a failed read would leave the user on
    // sheets.
    EXPECT_EQ(cwssavTwin(out.data(), n), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(seen_.kind, 3);
    EXPECT_EQ(SnapDisplaySwitch, 1);
}

// The stream has no 20042 record, so the reader is not called, yet the kind still goes to sheets
// and back. That change must not cost the model its current group and layer.
TEST_F(SheetSettings, ReadingBackWithoutSheetFiguresRestoresWhatItKept)
{
    LayerGroupBlock& model = *b0KindBlock(kKindModel);
    model.groupList = record(11);
    model.layerList = record(11);
    const int32_t g1 = record(2), g2 = record(2), l1 = record(2);
    m_a4pd(model.groupList, 1, g1);
    m_a4pd(model.groupList, 2, g2);
    m_a4pd(model.layerList, 1, l1);
    model.groupCount = 2;
    model.layerCount = 1;
    // The second group rather than the first, so falling back to a default of 1 would be noticed.
    model.curGroup = 2;
    model.curLayer = 1;
    const int64_t none[] = {word(20018, 1), word(1, 1)};
    ASSERT_EQ(cwssavTwin(none, 2), 0);
    EXPECT_TRUE(seen_.read.empty());
    EXPECT_EQ(seen_.kinds, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(model.curGroup, 2);
    EXPECT_EQ(model.curLayer, 1);
}

}  // namespace sheetsettings_cases
