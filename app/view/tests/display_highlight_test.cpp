// Selection highlight: the per-window lists with their duplicate check,
// colour markers, the overlay-only split and the overlay highlight shared by
// windows, over windows made by awCreateWin with the GL call log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "hlwa4/recmode.h"
#include "hlwa4/relation.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "graphics/render.h"
#include "kvtest/glrecorder.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/glbind.h"
#include "view/highlight.h"
#include "view/keyset.h"
#include "view/overlayhooks.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"

namespace display_highlight_test {

using kvtest::GlRecording;

struct Overlay {
    int32_t window, idIn;
    std::vector<double> head;   // the first two words of the stream
    int32_t words;
};
struct Log {
    std::vector<Overlay> overlays;
    int32_t nextId = 77;
};
Log& log()
{
    static Log l;
    return l;
}

class Highlight : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::highlightReset();
        aoDisplayOptionsReset();
        log() = Log{};
        creation_fixture::Windows::SetUp();
        kvtest::GlRecorder::get().knowLists(600, 1000);
        // Two pieces of geometry: 3 words, then 2 more.
        kvview::highlightSetGeometry([](int32_t, int32_t, int32_t*, int32_t*, double* out, int32_t capacity,
                                        int32_t* written, int32_t* state) -> int32_t {
            *written = std::min(*state == 0 ? 3 : 2, capacity);
            std::fill_n(out, *written, 5.0);
            *state = *state == 0 ? 1 : 0;
            return 0;
        });
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        kvview::highlightReset();
        kvview::highlightSetGeometry(nullptr);
    }
    void install() override
    {
        ViewServices s = services();
        kv::view::OverlayHooks overlayDoubles = kv::view::overlayHooks();
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        elements.elemViewBox = [](int32_t, const int32_t* rec, float* box) -> int32_t {
            for (int k = 0; k < 6; ++k) std::memcpy(&box[k], &rec[1 + k], sizeof(float));
            return 0;
        };
        // The overlay store: a new id for 0, the same id to add to.
        overlayDoubles.overlayAddWin = [](int32_t w, const double* stream, int32_t words, int32_t* id) -> int32_t {
            Overlay o{w, *id, {}, words};
            o.head.assign(stream, stream + std::min(words, 2));
            log().overlays.push_back(o);
            if (*id == 0) *id = log().nextId++;
            return 0;
        };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
        kv::view::setOverlayHooks(&overlayDoubles);
    }
    // Key 500 in w holding display record elem (flags), list elem compiled.
    static void show(int32_t w, int32_t elem, int32_t flags = 0, int32_t key = 500)
    {
        aoOwnSetsForAll(1);
        int32_t e[5] = {}, found = 0;
        aoIdxLookup(w, key, e, &found);
        int32_t set = e[4];
        if (!found) {
            const int32_t in[4] = {key, 0, 3, 0};
            EXPECT_EQ(alect2(w, in, &set, 1), 0);
        }
        aoOwnSetsForAll(0);
        std::vector<int32_t> r(11, 0);
        r[0] = elem;
        const float b[6] = {0, 0, 0, 10, 10, 0};
        std::memcpy(&r[1], b, sizeof b);
        r[7] = flags;
        EXPECT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
        awMakeCurrent(w, 0);
        ajNewList(elem);
        ajEndList();
    }
    static std::vector<int32_t> list(int32_t w)
    {
        std::vector<int32_t> words(64);
        int32_t n = 0;
        EXPECT_EQ(aoHighlightList(w, words.data(), 64, &n), 0);
        words.resize(static_cast<size_t>(n));
        return words;
    }
    static int calls(int32_t elem)
    {
        int c = 0;
        for (const auto& call : kvtest::GlRecorder::get().calls())
            if (call.name == "glCallList" && !call.args.empty() && call.args[0] == elem) ++c;
        return c;
    }
};

TEST_F(Highlight, DuplicateCheckAndColourMarkers)
{
    ASSERT_EQ(make(1, 1), 0);
    show(1, 700);
    const int32_t e[1] = {700};
    {
        GlRecording rec;
        aohlsd(e, 1);
        aohlsd(e, 1);
        // Every request paints, also one not added to the list.
        EXPECT_EQ(calls(700), 2) << rec->log();
    }
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 1}));
    aoSetHighlightAppendAll(1);
    aohlsd(e, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 1, 700, 1}));
    aoSetHighlightAppendAll(0);

    kvview::highlightReset();
    struct Case {
        int32_t rgb[3];
        int32_t marker;
    };
    for (const Case c : {Case{{1, 2, 3}, 50462978}, Case{{0, 0, 0}, 2}, Case{{0x101, -1, 0}, 0x00FF0102}})
        EXPECT_EQ(aoHighlightMarker(c.rgb), c.marker);
    const int32_t rgb[3] = {1, 2, 3};
    aohlsdColour(rgb, e, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 50462978}));
    aohlsdColour(rgb, e, 1);   // same colour: not again
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 50462978}));
    const int32_t black[3] = {0, 0, 0};
    aohlsdColour(black, e, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 2}));
    aohlsd(e, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 1}));
    // A colour highlight replaces the display-list one too.
    aohlsdColour(rgb, e, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 50462978}));
    // One window's list stays apart from the every-window list.
    aohlsdw(1, e, 1);
    EXPECT_EQ(list(1), (std::vector<int32_t>{700, 1}));

    // An overlay-id pair is neither recorded again nor removed.
    kvview::highlightReset();
    aoSetHighlightMode(0);
    aohlsd(e, 1);
    aoSetHighlightMode(1);
    ASSERT_EQ(list(0), (std::vector<int32_t>{700, 77}));
    aohlsd(e, 1);
    aohlsdColour(rgb, e, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 77}));

    // A short buffer is 1 with the length.
    int32_t one[1], n = 0;
    EXPECT_EQ(aoHighlightList(0, one, 1, &n), 1);
    EXPECT_EQ(n, 2);
    int32_t marker = 0;
    aoHighlightListRemove(0, 700, &marker);
    EXPECT_EQ(marker, 77);
    EXPECT_TRUE(list(0).empty());
}

// A batch replaces the colour pairs it names (the list's last pair takes
// each freed place), names an element once, and keeps a list's duplicates
// in their order.
TEST_F(Highlight, ABatchReplacesListedPairsInTheListsOwnOrder)
{
    ASSERT_EQ(make(1, 1), 0);
    const int32_t rgb[3] = {1, 2, 3};
    const int32_t c = aoHighlightMarker(rgb);
    const int32_t four[4] = {700, 701, 702, 703};
    aohlsdColour(rgb, four, 4);
    ASSERT_EQ(list(0), (std::vector<int32_t>{700, c, 701, c, 702, c, 703, c}));
    const int32_t batch[4] = {702, 700, 702, 704};
    aohlsd(batch, 4);
    EXPECT_EQ(list(0), (std::vector<int32_t>{703, c, 701, c, 702, 1, 700, 1, 704, 1}));

    kvview::highlightReset();
    const int32_t e[1] = {700};
    aoSetHighlightAppendAll(1);
    aohlsd(e, 1);
    aohlsd(e, 1);
    aoSetHighlightAppendAll(0);
    aohlsdColour(rgb, e, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 1, 700, c}));
    const int32_t black[3] = {0, 0, 0};
    aohlsdColour(black, e, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, c, 700, 2}));
}

TEST_F(Highlight, OverlayOnlyElementsGoToTheOverlayAndTheModeComesBack)
{
    ASSERT_EQ(make(1, 1), 0);
    show(1, 700);
    show(1, 701);
    show(1, 702, 0x200000);
    awCurWin = 1;
    const int32_t e[3] = {700, 701, 702};
    GlRecording rec;
    aohlsd(e, 3);
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 1, 701, 1, 702, 77}));
    EXPECT_EQ(calls(700), 1);
    EXPECT_EQ(calls(702), 0);   // drawn by the overlay instead
    int32_t mode = 0;
    aoGetHighlightMode(&mode);
    EXPECT_EQ(mode, 1);
    // The overlay stream opens with the marker attribute [71|1][1|1.0f].
    ASSERT_EQ(log().overlays.size(), 1u);
    const Overlay& o = log().overlays[0];
    ASSERT_EQ(o.head.size(), 2u);
    int32_t head[2], first = 0;
    float width = 0;
    std::memcpy(head, &o.head[0], 8);
    std::memcpy(&first, &o.head[1], 4);
    std::memcpy(&width, reinterpret_cast<const char*>(&o.head[1]) + 4, 4);
    EXPECT_EQ(head[0], 71);
    EXPECT_EQ(head[1], 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(width, 1.0f);
    EXPECT_EQ(o.words, 2 + 3 + 2);   // both pieces of geometry behind it
}

// The figure the repaint hands to the overlay for an overlay highlight: the
// marker attribute and the geometry, never past the room given.
TEST_F(Highlight, OverlayHighlightFigureStaysWithinItsRoom)
{
    ASSERT_EQ(make(1, 1), 0);
    std::vector<double> out(16, -1.0);
    EXPECT_EQ(aoHighlightOverlayStream(1, 700, out.data(), 16), 2 + 3 + 2);
    int32_t head[2];
    std::memcpy(head, &out[0], 8);
    EXPECT_EQ(head[0], 71);
    EXPECT_EQ(out[2], 5.0);
    std::fill(out.begin(), out.end(), -1.0);
    EXPECT_EQ(aoHighlightOverlayStream(1, 700, out.data(), 4), 4);
    EXPECT_EQ(out[4], -1.0);
    EXPECT_EQ(aoHighlightOverlayStream(1, 700, out.data(), 1), 0);
}

TEST_F(Highlight, OneOverlayIdCoversEveryWindowButMinimisedOnes)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    ASSERT_EQ(make(3, 1), 0);
    show(1, 700);
    show(2, 700);
    show(3, 700);
    kv::view::table().minimised[2] = 1;
    aoSetHighlightMode(0);
    const int32_t e[1] = {700};
    aohlsd(e, 1);
    aoSetHighlightMode(1);
    ASSERT_EQ(log().overlays.size(), 2u);
    EXPECT_EQ(log().overlays[0].window, 1);
    EXPECT_EQ(log().overlays[0].idIn, 0);
    EXPECT_EQ(log().overlays[1].window, 2);
    EXPECT_EQ(log().overlays[1].idIn, 77);
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 77}));
    // Already listed: no second overlay.
    aoSetHighlightMode(0);
    aohlsd(e, 1);
    aoSetHighlightMode(1);
    EXPECT_EQ(log().overlays.size(), 2u);
    // An element no window shows gets a pair with marker 0.
    const int32_t ghost[1] = {799};
    aoSetHighlightMode(0);
    aohlsdw(1, ghost, 1);
    aoSetHighlightMode(1);
    EXPECT_EQ(list(1), (std::vector<int32_t>{799, 0}));
}

// Records name their display key (relation 1's first pair) and element
// (relation 5's first record): aohls and aohls2 record and paint those.
TEST_F(Highlight, RecordsAreHighlightedThroughTheirDisplayKeysAndElements)
{
    kvtest::TempDir dir;
    kvtest::ScratchDatabase db(dir.file("d"));
    ASSERT_EQ(make(1, 1), 0);
    awCurWin = 1;
    int32_t key = 0, element = 0, record = 0, bare = 0;
    for (int32_t* r : {&key, &element, &record, &bare}) ASSERT_EQ(m_a4cd(r), 0);
    int32_t lookup = 0, mode = 0;
    m_a4qmod(&lookup, &mode);
    m_a4smod(0, 2);
    m_a4l(record, 1, key, 0);
    m_a4l(record, 5, element, 0);
    m_a4smod(lookup, mode);
    show(1, element, 0, key);
    const int32_t records[2] = {record, bare};
    int32_t keys[2] = {-1, -1}, elems[2] = {-1, -1};
    aoRecDispKeys(records, 2, keys, elems);
    EXPECT_EQ(keys[0], key);
    EXPECT_EQ(elems[0], element);
    EXPECT_EQ(keys[1], 0);
    EXPECT_EQ(elems[1], 0);
    {
        GlRecording rec;
        aohls(records, 1);
        EXPECT_EQ(calls(element), 1) << rec->log();
    }
    EXPECT_EQ(list(0), (std::vector<int32_t>{element, 1}));
    const int32_t rgb[3] = {1, 2, 3};
    aohls2(rgb, records, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{element, 50462978}));
}

// A saved highlight comes back into its list once, painted; an overlay
// highlight gets a new overlay; while suspended nothing is painted.
TEST_F(Highlight, SavedHighlightsComeBackOnceAndTheSuspendStopsPainting)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    awCurWin = 1;
    for (const int32_t w : {1, 2}) {
        show(w, 700);
        show(w, 701);
        show(w, 702);
    }
    const double list1 = aoHighlightItemWord(1, 0), colour = aoHighlightItemWord(50462978, 0);
    const double own = aoHighlightItemWord(1, 2), overlay = aoHighlightItemWord(91, 0);
    {
        GlRecording rec;
        // The every-window list's items come with each window's contents.
        for (const int32_t w : {1, 2}) {
            aoSetHighlight(w, 700, &list1, 1);
            aoSetHighlight(w, 701, &colour, 1);
            aoSetHighlight(w, 702, &overlay, 1);
        }
        aoSetHighlight(2, 700, &own, 1);
        EXPECT_GE(calls(700), 1) << rec->log();
    }
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 1, 701, 50462978, 702, 77}));
    EXPECT_EQ(list(2), (std::vector<int32_t>{700, 1}));
    EXPECT_EQ(log().overlays.size(), 2u);  // one new overlay, in both windows
    int32_t mode = 0;
    aoGetHighlightMode(&mode);
    EXPECT_EQ(mode, 1);

    kvview::highlightReset();
    EXPECT_EQ(aoSetHighlightSuspend(1), 0);
    {
        GlRecording rec;
        const int32_t e[1] = {700};
        aohlsd(e, 1);
        EXPECT_EQ(calls(700), 0) << rec->log();
    }
    EXPECT_EQ(list(0), (std::vector<int32_t>{700, 1}));
    EXPECT_EQ(aoSetHighlightSuspend(0), 1);
}

}  // namespace display_highlight_test
