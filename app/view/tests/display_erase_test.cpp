// Colour classes, the class test, the damage repaint and the erase and
// overdraw passes over windows made by awCreateWin, with the GL call log.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "materials/api.h"
#include "output/api.h"
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/drawmode.h"
#include "view/edgeface.h"
#include "view/erase.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "window/glstate.h"

namespace display_erase_test {

using creation_fixture::seen;
using kvtest::GlRecording;

int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// What the fakes answer and saw.
struct Log {
    int32_t output = 0;
    std::vector<int32_t> overrides;           // attrSetRead numbers asked for
    std::vector<double> overrideWords;        // the override store's records
    std::vector<std::vector<int32_t>> collected;  // aoqdpr answer: records of 11 words
    std::vector<int32_t> collectedWins, collectedFlags;
    std::vector<std::vector<int32_t>> hlExcluded;  // aohls0 calls' ids
    int32_t colour127[3] = {255, 0, 0};
    std::vector<int32_t> hlGlobal, hlWindow, hlIds, hlPairs, overlays, kindsSeen;
    int32_t hlKind = 1;
    std::vector<std::vector<int32_t>> colour127Writes;
};
Log& log()
{
    static Log l;
    return l;
}

class Erase : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        aoDisplayOptionsReset();
        log() = Log{};
        creation_fixture::Windows::SetUp();
        kvtest::GlRecorder::get().knowLists(600, 1000);
    }
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(nullptr);
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        aoDisplayOptionsReset();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::ElementHooks elements{};
        kv::view::OverrideHooks overrides{};
        kv::view::HighlightHooks highlight{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        overrides.attrSetRead = [](int32_t number, double* out, int32_t cap, int32_t* words) -> int32_t {
            log().overrides.push_back(number);
            *words = std::min<int32_t>(cap, static_cast<int32_t>(log().overrideWords.size()));
            std::copy_n(log().overrideWords.begin(), *words, out);
            return log().overrideWords.empty() ? 2 : 0;
        };
        elements.elemViewBox = [](int32_t, const int32_t* rec, float* box) -> int32_t {
            for (int k = 0; k < 6; ++k) std::memcpy(&box[k], &rec[1 + k], sizeof(float));
            return 0;
        };
        highlight.aoqdpr = [](int32_t, const float*, int32_t, const int32_t*, int32_t, int32_t* recs, int32_t* wins,
                              int32_t* flags, int32_t capacity, int32_t* n) -> int32_t {
            *n = 0;
            for (size_t i = 0; i < log().collected.size() && *n < capacity; ++i, ++*n) {
                std::copy_n(log().collected[i].begin(), 11, recs + 11 * i);
                wins[i] = log().collectedWins[i];
                flags[i] = log().collectedFlags[i];
            }
            return 0;
        };
        highlight.selHlList = [](int32_t w, int32_t* words, int32_t capacity, int32_t* n) -> int32_t {
            const std::vector<int32_t>& l = w == 0 ? log().hlGlobal : log().hlWindow;
            *n = static_cast<int32_t>(l.size());
            if (*n > capacity) return 1;
            std::copy(l.begin(), l.end(), words);
            return 0;
        };
        highlight.aohls0 = [](int32_t, int32_t, const int32_t*, const int32_t* ids, int32_t n) {
            log().hlIds.insert(log().hlIds.end(), ids, ids + n);
            log().kindsSeen.push_back(log().hlKind);
        };
        highlight.aohls0Pairs = [](int32_t, int32_t, const int32_t*, const int32_t* pairs, int32_t n) {
            log().hlPairs.insert(log().hlPairs.end(), pairs, pairs + 2 * n);
        };
        highlight.getHighlightMode = [] { return log().hlKind; };
        highlight.setHighlightMode = [](int32_t k) { log().hlKind = k; };
        highlight.hlOverlay = [](int32_t, int32_t id, int32_t overlay, int32_t type) {
            log().overlays.insert(log().overlays.end(), {id, overlay, type});
        };
        kv::view::setElementHooks(&elements);
        kv::view::setOverrideHooks(&overrides);
        kv::view::setHighlightHooks(&highlight);
        awSetViewServices(&s);
        OutputApi o = kv::output::api();
        o.outputMode = [] { return log().output; };
        kv::lateTable<OutputApi>().install(&o);
        MaterialsApi m = kv::materials::api();
        m.bcGetPaletteColors = [](const char* table, int32_t first, int32_t count, int32_t* rgb) -> int32_t {
            if (std::string(table) != "NORIXCOL" || count != 1) return 1;
            for (int k = 0; k < 3; ++k) rgb[k] = first == 127 ? log().colour127[k] : 0;
            return 0;
        };
        m.bcPutPaletteColors = [](const char* table, int32_t first, int32_t count, const int32_t* rgb) -> int32_t {
            if (std::string(table) != "NORIXCOL" || count != 1) return 1;
            if (first != 127) return 0;
            std::copy_n(rgb, 3, log().colour127);
            log().colour127Writes.emplace_back(rgb, rgb + 3);
            return 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
    }

    // A display record of key with a box in view coordinates and flags.
    static std::vector<int32_t> record(int32_t key, float x0, float y0, float x1, float y1, int32_t flags = 0)
    {
        std::vector<int32_t> r(11, 0);
        r[0] = key;
        const float b[6] = {x0, y0, 0, x1, y1, 0};
        std::memcpy(&r[1], b, sizeof b);
        r[7] = flags;
        return r;
    }
    // An own-set entry of key in w (flags 3) holding the records.
    static KeySetNo enter(int32_t w, int32_t key, const std::vector<std::vector<int32_t>>& recs, int32_t flags = 3)
    {
        aoOwnSetsForAll(1);
        const int32_t in[4] = {key, 0, flags, f2i(0.65f)};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        for (auto r : recs) EXPECT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
        return set;
    }
    // An empty list numbered key in w's context.
    static void compile(int32_t w, int32_t key)
    {
        awMakeCurrent(w, 0);
        ajNewList(key);
        ajEndList();
    }
    static int count(const std::vector<std::string>& texts, const std::string& t)
    {
        return static_cast<int>(std::count(texts.begin(), texts.end(), t));
    }
    // The element lists called (the class and state lists left out).
    static std::vector<std::string> calledLists()
    {
        std::vector<std::string> out;
        for (const auto& c : kvtest::GlRecorder::get().calls())
            if (c.name == "glCallList" && !c.args.empty() && c.args[0] >= 600) out.push_back(c.text);
        return out;
    }
};

TEST_F(Erase, ClassZeroPutsTheWindowsOwnStateBack)
{
    ASSERT_EQ(make(1, 1), 0);
    awMakeCurrent(1, 0);
    GlRecording rec;
    aoEdgeFaceState(1, 5, 5);
    EXPECT_EQ(rec->count("glPolygonOffset"), 1) << rec->log();
    EXPECT_EQ(count(rec->texts(), "glPolygonOffset(1, 1)"), 1);
    EXPECT_EQ(count(rec->texts(), "glEnable(GL_POLYGON_OFFSET_FILL)"), 1);
    rec->start();
    aoEdgeFaceState(1, 0, 0);
    EXPECT_EQ(count(rec->texts(), "glDisable(GL_POLYGON_OFFSET_FILL)"), 1) << rec->log();
    EXPECT_EQ(rec->count("glPolygonOffset"), 0);
    // The window's polygon mode (display mode 2 of a model view) is the last word.
    EXPECT_EQ(ajwGlWords().polygonMode, kv::view::table().viewOptions[0][5]);
    rec->start();
    aoEdgeFaceState(1, 7, 7);
    EXPECT_EQ(count(rec->texts(), "glPolygonOffset(1, 1)"), 1);
    // Class 2 and 8 have no offset.
    rec->start();
    aoEdgeFaceState(1, 2, 2);
    aoEdgeFaceState(1, 8, 8);
    EXPECT_EQ(rec->count("glPolygonOffset"), 0);
}

TEST_F(Erase, ClassListsCarryTransparencyAndMonochromeBlack)
{
    ASSERT_EQ(make(1, 1), 0);
    awMakeCurrent(1, 0);
    // An RGB colour first: a transparency applies to the colour in force.
    aoEdgeFaceState(1, 2, 2);
    {
        GlRecording rec;
        aoEdgeFaceState(1, 9, 40);
        EXPECT_GE(count(rec->texts(), "glNewList(1, GL_COMPILE)"), 1) << rec->log();
        // The transparency 0.4 leaves an alpha of 0.6 in the list.
        const std::string log = rec->log();
        EXPECT_NE(log.find("0.6)"), std::string::npos) << log;
    }
    // Class 2 compiles entry 127 of "NORIXCOL" (red).
    {
        GlRecording rec;
        aoEdgeFaceState(1, 2, 2);
        EXPECT_NE(rec->log().find("glColor4fv(1, 0, 0"), std::string::npos) << rec->log();
    }
    // Monochrome output: every class but 5 compiles black.
    log().output = 2;
    for (const int32_t k : {1, 2, 3, 4, 9}) {
        GlRecording rec;
        aoEdgeFaceState(1, k, 40);
        EXPECT_NE(rec->log().find("glColor4fv(0, 0, 0"), std::string::npos) << k << rec->log();
    }
    GlRecording rec;
    aoEdgeFaceState(1, 5, 5);
    EXPECT_EQ(rec->log().find("glColor4fv(0, 0, 0"), std::string::npos) << rec->log();
}

TEST_F(Erase, ClassTestFollowsTheDimension)
{
    ASSERT_EQ(make(1, 1), 0);    // plan: 3D
    ASSERT_EQ(make(2, 11), 0);   // drawing: 2D
    EXPECT_EQ(aoClassShown(1, -3), 0);
    EXPECT_EQ(aoClassShown(2, -3), 1);
    EXPECT_EQ(aoClassShown(1, 1), 0);
    EXPECT_EQ(aoClassShown(1, 0), 1);
    EXPECT_EQ(aoClassShown(1, -101), 1);
    EXPECT_EQ(aoClassShown(1, 500), 1);
}

TEST_F(Erase, DamageRepaintNeedsWholeBoxesAndDrawsFrontRecordsLast)
{
    ASSERT_EQ(make(1, 1), 0);
    for (const int32_t k : {700, 701, 702, 703}) compile(1, k);
    // In index order: a front record, a translucent one, two plain ones.
    log().collected = {record(700, 0, 0, 1, 1, 0x8), record(701, 0, 0, 1, 1, 0x2), record(702, 0, 0, 1, 1),
                       record(703, 0, 0, 1, 1)};
    log().collectedWins = {1, 1, 1, 1};
    log().collectedFlags = {3, 3, 3, 3};
    const float boxes[4] = {-10, -10, 10, 10};
    {
        GlRecording rec;
        EXPECT_EQ(aopstb(1, boxes, 3, nullptr, 0), 0);
        EXPECT_TRUE(calledLists().empty());
        EXPECT_EQ(rec->count("glClear"), 0);
    }
    GlRecording rec;
    ASSERT_EQ(aopstb(1, boxes, 4, nullptr, 0), 0);
    // Display mode 2 draws plain records in class 2 without a state change.
    EXPECT_EQ(calledLists(), (std::vector<std::string>{"glCallList(702)", "glCallList(703)", "glCallList(701)",
                                                       "glCallList(700)"}))
        << rec->log();
    EXPECT_EQ(count(rec->texts(), "glDisable(GL_SCISSOR_TEST)"), 1) << rec->log();
    // What it drew goes to the rasterizer once, as it ends.
    EXPECT_EQ(rec->count("glFlush"), 1) << rec->log();
    EXPECT_EQ(rec->calls().back().name, "glFlush") << rec->log();
    // A key given is left out.
    rec->start();
    const int32_t skip[1] = {702};
    ASSERT_EQ(aopstb(1, boxes, 4, skip, 1), 0);
    EXPECT_EQ(calledLists(), (std::vector<std::string>{"glCallList(703)", "glCallList(701)", "glCallList(700)"}));
}

// A rectangle over tens of thousands of records: the query is asked again
// with room for all of them in a few tries (it used to grow by 1,000 a try),
// every record comes out once, and of many keys given those are left out;
// the repaint after it asks once.
TEST_F(Erase, DamageRepaintOverManyRecordsAsksAFewTimesAndLeavesTheKeysGivenOut)
{
    ASSERT_EQ(make(1, 1), 0);
    compile(1, 700);
    compile(1, 701);
    constexpr int32_t kRecords = 40000;
    for (int32_t i = 0; i < kRecords; ++i) log().collected.push_back(record(700 + i % 2, 0, 0, 1, 1));
    log().collectedWins.assign(kRecords, 1);
    log().collectedFlags.assign(kRecords, 3);
    static int32_t asked = 0;
    asked = 0;
    ViewServices s = awViewServices();
    kv::view::HighlightHooks highlight{};
    highlight.aoqdpr = [](int32_t, const float*, int32_t, const int32_t*, int32_t, int32_t* recs, int32_t* wins,
                          int32_t* flags, int32_t capacity, int32_t* n) -> int32_t {
        ++asked;
        const int32_t all = static_cast<int32_t>(log().collected.size());
        *n = std::min(all, capacity);
        for (int32_t i = 0; i < *n; ++i) {
            std::copy_n(log().collected[static_cast<size_t>(i)].begin(), 11, recs + 11 * i);
            wins[i] = log().collectedWins[static_cast<size_t>(i)];
            flags[i] = log().collectedFlags[static_cast<size_t>(i)];
        }
        return all > capacity ? 1 : 0;
    };
    kv::view::setHighlightHooks(&highlight);
    awSetViewServices(&s);
    // Key 701 among 2,000 keys that no record has, in no order.
    std::vector<int32_t> skip;
    for (int32_t k = 0; k < 2000; ++k) skip.push_back(k == 1000 ? 701 : 50000 - 7 * k);
    const float boxes[4] = {-10, -10, 10, 10};
    GlRecording rec;
    ASSERT_EQ(aopstb(1, boxes, 4, skip.data(), static_cast<int32_t>(skip.size())), 0);
    const std::vector<std::string> called = calledLists();
    EXPECT_EQ(count(called, "glCallList(700)"), kRecords / 2);
    EXPECT_EQ(count(called, "glCallList(701)"), 0);
    EXPECT_LE(asked, 7);
    // The next repaint of as many records starts with room for them all.
    asked = 0;
    rec->start();
    ASSERT_EQ(aopstb(1, boxes, 4, skip.data(), static_cast<int32_t>(skip.size())), 0);
    EXPECT_EQ(count(calledLists(), "glCallList(700)"), kRecords / 2);
    EXPECT_EQ(asked, 1);
    // A smaller repaint in the buffers the big one left draws its own records only.
    log().collected = {record(701, 0, 0, 1, 1), record(700, 0, 0, 1, 1)};
    log().collectedWins = {1, 1};
    log().collectedFlags = {3, 3};
    rec->start();
    ASSERT_EQ(aopstb(1, boxes, 4, nullptr, 0), 0);
    EXPECT_EQ(calledLists(), (std::vector<std::string>{"glCallList(701)", "glCallList(700)"}));
}

// A repaint of most of a window paints its back whole with the scissor test
// off (the driver's fast clear) when none of the view's records lies outside
// the box, or few do (guessed from the box's share); it asks for the records
// of the box and of the view in one query. A repaint of a small part, of
// most of a window with a clip rectangle, or of most of one whose box holds
// many records and others lie outside it, clears and draws its box alone.
TEST_F(Erase, DamageRepaintOfMostOfTheWindowPaintsItWhole)
{
    ASSERT_EQ(make(1, 1), 0);
    compile(1, 700);
    compile(1, 701);
    static std::vector<std::array<float, 4>> asked;
    asked.clear();
    ViewServices s = awViewServices();
    kv::view::HighlightHooks highlight{};
    // The records meeting the rectangle, in their order.
    highlight.aoqdpr = [](int32_t, const float* box, int32_t, const int32_t*, int32_t, int32_t* recs, int32_t* wins,
                          int32_t* flags, int32_t capacity, int32_t* n) -> int32_t {
        asked.push_back({box[0], box[1], box[2], box[3]});
        *n = 0;
        for (const auto& r : log().collected) {
            float b[6];
            std::memcpy(b, &r[1], sizeof b);
            if (b[0] > box[2] || b[1] > box[3] || b[3] < box[0] || b[4] < box[1]) continue;
            if (*n == capacity) return 1;
            std::copy_n(r.begin(), 11, recs + 11 * *n);
            wins[*n] = 1;
            flags[*n] = 3;
            ++*n;
        }
        return 0;
    };
    kv::view::setHighlightHooks(&highlight);
    awSetViewServices(&s);
    const auto& e = kv::view::table().viewExtents[0];
    const float w = static_cast<float>(e[2] - e[0]), h = static_cast<float>(e[3] - e[1]);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    const float x0 = static_cast<float>(e[0]), y0 = static_cast<float>(e[1]);
    // The scissor test as the clear found it (the clear opens with its depth
    // mask; the log leaves glClear out): true when on.
    auto scissoredClear = [](const kvtest::GlRecorder& rec) {
        bool on = false;
        for (const auto& c : rec.calls()) {
            if (c.text == "glEnable(GL_SCISSOR_TEST)") on = true;
            if (c.text == "glDisable(GL_SCISSOR_TEST)") on = false;
            if (c.text == "glDepthMask(GL_TRUE)") return on;
        }
        ADD_FAILURE() << "no clear";
        return on;
    };
    auto holds = [](const std::array<float, 4>& outer, const float* inner) {
        return outer[0] <= inner[0] && outer[1] <= inner[1] && outer[2] >= inner[2] && outer[3] >= inner[3];
    };
    const float whole[4] = {x0, y0, x0 + w, y0 + h};
    const float most[4] = {x0 + w / 20, y0 + h / 20, x0 + w - w / 20, y0 + h - h / 20};
    const float middle[4] = {x0 + w / 3, y0 + h / 3, x0 + 2 * w / 3, y0 + 2 * h / 3};
    // Records of 700 at the view's middle, of 701 in its corner outside both boxes.
    const float cx = x0 + w / 2, cy = y0 + h / 2;
    struct Case {
        const float* box;
        bool clip;
        int32_t inside, outside;
        bool paintedWhole;
    };
    const Case cases[] = {
        {most, false, 1, 0, true},    {middle, false, 1, 0, false}, {most, true, 1, 0, false},
        {most, false, 900, 0, true},  // none outside: the whole view's records are the box's
        {most, false, 900, 1, false}, {most, false, 1, 1, true},  // few in the box: the one outside is drawn too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.box[0] << " " << c.box[1] << " " << c.box[2] << " " << c.box[3]
                                        << (c.clip ? " clipped, " : ", ") << c.inside << " + " << c.outside
                                        << " records");
        log().collected.assign(static_cast<size_t>(c.inside), record(700, cx, cy, cx + 1, cy + 1));
        for (int32_t i = 0; i < c.outside; ++i)
            log().collected.push_back(record(701, x0 + w / 100, y0 + h / 100, x0 + w / 50, y0 + h / 50));
        auto& t = kv::view::table();
        const int32_t savedMode = t.clipMode[0];
        const auto savedRect = t.clipRect[0];
        if (c.clip) {
            t.clipMode[0] = 1;
            t.clipRect[0] = {whole[0], whole[1], whole[2], whole[3]};
        }
        // The window's last whole repaint unknown: no count of it to go by.
        kvview::dropWholeCounts();
        asked.clear();
        GlRecording rec;
        ASSERT_EQ(aopstb(1, c.box, 4, nullptr, 0), 0);
        t.clipMode[0] = savedMode;
        t.clipRect[0] = savedRect;
        EXPECT_EQ(scissoredClear(*rec), !c.paintedWhole) << rec->log();
        // One query of the box, or of the box and the view together when the
        // box is most of the window.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(holds(asked[0], whole), c.box == most && !c.clip);
        EXPECT_TRUE(holds(asked[0], c.box));
        EXPECT_EQ(count(calledLists(), "glCallList(700)"), c.inside);
        EXPECT_EQ(count(calledLists(), "glCallList(701)"), c.paintedWhole ? c.outside : 0);
    }
    // The window's whole records are asked for first when its last whole
    // repaint drew few enough (the last above drew 2): then a repaint
    // painted whole asks for nothing else, and one with many records asks
    // for the box's too and paints the box; after it the
    // box and the view are asked for together again (901 records).
    const struct {
        int32_t inside, outside;
        bool paintedWhole;
        size_t asks;
    } again[] = {{1, 0, true, 1}, {900, 1, false, 2}, {900, 1, false, 1}, {1, 0, true, 1}};
    for (const auto& a : again) {
        SCOPED_TRACE(testing::Message() << "again, " << a.inside << " + " << a.outside << " records");
        log().collected.assign(static_cast<size_t>(a.inside), record(700, cx, cy, cx + 1, cy + 1));
        for (int32_t i = 0; i < a.outside; ++i)
            log().collected.push_back(record(701, x0 + w / 100, y0 + h / 100, x0 + w / 50, y0 + h / 50));
        asked.clear();
        GlRecording rec;
        ASSERT_EQ(aopstb(1, most, 4, nullptr, 0), 0);
        EXPECT_EQ(scissoredClear(*rec), !a.paintedWhole) << rec->log();
        ASSERT_EQ(asked.size(), a.asks);
        EXPECT_TRUE(holds(asked.front(), whole));
        EXPECT_EQ(holds(asked.back(), whole), a.asks == 1);
        EXPECT_EQ(count(calledLists(), "glCallList(700)"), a.inside);
        EXPECT_EQ(count(calledLists(), "glCallList(701)"), a.paintedWhole ? a.outside : 0);
    }
}

TEST_F(Erase, DisplayModeFourWithAnOverrideDrawsTwoOverrideClasses)
{
    ASSERT_EQ(make(1, 1), 0);
    kv::view::table().viewOptions[0][5] = 4;
    compile(1, 700);
    log().collected = {record(700, 0, 0, 1, 1)};
    log().collectedWins = {1};
    log().collectedFlags = {(2 << 16) | 3};
    // Override 2: a blue colour record.
    int32_t colour[6] = {74, 2, 0, 0, 0, 0};
    const float blue[3] = {0, 0, 1};
    std::memcpy(&colour[3], blue, sizeof blue);
    log().overrideWords.resize(3);
    std::memcpy(log().overrideWords.data(), colour, sizeof colour);
    const float boxes[4] = {-10, -10, 10, 10};
    GlRecording rec;
    ASSERT_EQ(aopstb(1, boxes, 4, nullptr, 0), 0);
    // Classes 207 and 208: the override is read for both passes, the offset
    // of class 7 is set once, and the list is drawn in each pass.
    EXPECT_EQ(std::count(log().overrides.begin(), log().overrides.end(), 2), 2);
    EXPECT_EQ(count(rec->texts(), "glPolygonOffset(1, 1)"), 1);
    EXPECT_EQ(count(calledLists(), "glCallList(700)"), 2) << rec->log();
    EXPECT_NE(rec->log().find("glColor4fv(0, 0, 1"), std::string::npos) << rec->log();
}

// A shaded window culls the records in front of its depth range: a stretch
// of them is drawn with culling switched on once, each record still drawn
// with the culling it had one at a time, in the index's order.
TEST_F(Erase, CulledRecordsAreDrawnAStretchAtATime)
{
    ASSERT_EQ(make(1, 1), 0);
    kv::view::table().viewOptions[0][5] = 1;
    kv::view::table().depthRange[0] = {10, -100};
    for (const int32_t k : {700, 701, 702, 703, 704}) compile(1, k);
    // Flag 1: a record drawn without culling.
    log().collected = {record(700, 0, 0, 1, 1), record(701, 0, 0, 1, 1), record(702, 0, 0, 1, 1, 0x1),
                       record(703, 0, 0, 1, 1), record(704, 0, 0, 1, 1, 0x1)};
    log().collectedWins = {1, 1, 1, 1, 1};
    log().collectedFlags = {3, 3, 3, 3, 3};
    const float boxes[4] = {-10, -10, 10, 10};
    GlRecording rec;
    ASSERT_EQ(aopstb(1, boxes, 4, nullptr, 0), 0);
    std::vector<std::string> drawn;
    bool culling = false;
    int switches = 0;
    for (const std::string& t : rec->texts()) {
        if (t == "glEnable(GL_CULL_FACE)" || t == "glDisable(GL_CULL_FACE)") {
            culling = t[2] == 'E';
            ++switches;
        } else if (t.rfind("glCallList(7", 0) == 0) {
            drawn.push_back(t + (culling ? " culled" : ""));
        }
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"glCallList(700) culled", "glCallList(701) culled", "glCallList(702)",
                                               "glCallList(703) culled", "glCallList(704)"}))
        << rec->log();
    EXPECT_EQ(switches, 4) << rec->log();
    EXPECT_FALSE(culling);
}

TEST_F(Erase, EraseRepaintsWithoutTheElementsAndRefreshesWithThem)
{
    ASSERT_EQ(make(1, 1), 0);
    compile(1, 700);
    compile(1, 701);
    enter(1, 500, {record(700, 0, 0, 1, 1), record(701, 2, 2, 3, 3)});
    log().collected = {record(700, 0, 0, 1, 1), record(701, 2, 2, 3, 3)};
    log().collectedWins = {1, 1};
    log().collectedFlags = {3, 3};
    const int32_t parents[1] = {500}, keys[1] = {700};
    GlRecording rec;
    aopstd(-2, 1, parents, keys, 1);
    EXPECT_EQ(calledLists(), (std::vector<std::string>{"glCallList(701)"})) << rec->log();
    rec->start();
    aopstd(-1, 1, parents, keys, 1);
    EXPECT_EQ(calledLists(), (std::vector<std::string>{"glCallList(700)", "glCallList(701)"}));
}

// Pairs left to after a deferred repaint: their boxes wait with it and its
// one paint calls every list but theirs; the next deferred repaint leaves
// nothing out. Outside a scope, in a nested one or erasing by overdraw,
// nothing is done.
TEST_F(Erase, ADeferredRepaintLeavesOutThePairsLeftToAfterIt)
{
    ASSERT_EQ(make(1, 1), 0);
    for (const int32_t list : {700, 701, 702}) compile(1, list);
    enter(1, 500, {record(700, 0, 0, 1, 1), record(701, 2, 2, 3, 3), record(702, 4, 4, 5, 5)});
    log().collected = {record(700, 0, 0, 1, 1), record(701, 2, 2, 3, 3), record(702, 4, 4, 5, 5)};
    log().collectedWins = {1, 1, 1};
    log().collectedFlags = {3, 3, 3};
    const int32_t parents[1] = {500}, keys[1] = {700};
    GlRecording rec;
    EXPECT_FALSE(kvview::leaveOutOfDeferredRepaint(parents, keys, 1));
    aoSetEraseByOverdraw(1);
    {
        const kvview::DamageRepaintDeferred once;
        EXPECT_FALSE(kvview::leaveOutOfDeferredRepaint(parents, keys, 1));
    }
    aoSetEraseByOverdraw(0);
    {
        const kvview::DamageRepaintDeferred outer;
        const kvview::DamageRepaintDeferred inner;
        EXPECT_FALSE(kvview::leaveOutOfDeferredRepaint(parents, keys, 1));
    }
    EXPECT_TRUE(calledLists().empty()) << rec->log();
    {
        const kvview::DamageRepaintDeferred once;
        EXPECT_TRUE(kvview::leaveOutOfDeferredRepaint(parents, keys, 1));
        const float box[4] = {0, 0, 1, 1};
        EXPECT_TRUE(kvview::damageRepaintCovers(1, box));
        EXPECT_TRUE(calledLists().empty()) << rec->log();
    }
    EXPECT_EQ(calledLists(), (std::vector<std::string>{"glCallList(701)", "glCallList(702)"})) << rec->log();
    rec->start();
    {
        const kvview::DamageRepaintDeferred once;
        aopstd(-3, 1, parents, keys, 1);
    }
    EXPECT_EQ(calledLists(), (std::vector<std::string>{"glCallList(700)", "glCallList(701)", "glCallList(702)"}))
        << rec->log();
}

TEST_F(Erase, MinimisedWindowCollectsDamageAndHiddenRecordsStayUntouched)
{
    ASSERT_EQ(make(1, 1), 0);
    compile(1, 700);
    compile(1, 701);
    enter(1, 500, {record(700, 0, 0, 1, 1), record(701, 2, 2, 3, 3, 0x80)});
    const int32_t parents[2] = {500, 500}, keys[2] = {700, 701};
    // Overdraw in class 1: the record marked 0x80 is not drawn.
    {
        GlRecording rec;
        aopst0(1, 1, parents, keys, 2);
        EXPECT_EQ(calledLists(), (std::vector<std::string>{"glCallList(700)"})) << rec->log();
    }
    // An entry not drawn (no flag 0x2) is neither erased nor overdrawn.
    enter(1, 501, {record(702, 0, 0, 1, 1)}, 1);
    {
        const int32_t p[1] = {501}, k[1] = {702};
        GlRecording rec;
        aopst0(1, 1, p, k, 1);
        aopstd(-2, 1, p, k, 1);
        EXPECT_TRUE(calledLists().empty());
    }
    // Minimised: both passes collect damage boxes instead of drawing.
    kv::view::table().minimised[0] = 1;
    const float* boxes = nullptr;
    ASSERT_EQ(awDamageState(1, &boxes), 0);
    GlRecording rec;
    aopst0(1, 1, parents, keys, 2);
    EXPECT_TRUE(calledLists().empty());
    // One box of 4 floats for the unmarked record.
    EXPECT_EQ(awDamageState(1, &boxes), 4);
    aopstd(-2, 1, parents, keys, 2);
    EXPECT_EQ(awDamageState(1, &boxes), 8);
    aopstd(-1, 1, parents, keys, 2);
    EXPECT_EQ(awDamageState(1, &boxes), 8);
}

// A removal finds each key's record whether it reads the whole set (many
// keys of it) or walks the tree per key (a few): the damage boxes of a
// minimised window come out in the keys' order, a key not in the set left
// out.
TEST_F(Erase, RemovedRecordsAreFoundForManyKeysAndForFew)
{
    ASSERT_EQ(make(1, 1), 0);
    std::vector<std::vector<int32_t>> recs;
    for (int32_t k = 0; k < 40; ++k) recs.push_back(record(1000 + 2 * k, 10.f * k, 0, 10.f * k + 1, 1));
    enter(1, 500, recs);
    kv::view::table().minimised[0] = 1;
    const struct {
        const char* name;
        std::vector<int32_t> keys;
    } cases[] = {
        {"many, out of order, one missing", {1078, 1000, 1001, 1040, 1002, 1010}},
        {"every key",
         [] {
             std::vector<int32_t> all;
             for (int32_t k = 0; k < 40; ++k) all.push_back(1000 + 2 * k);
             return all;
         }()},
        {"few", {1030, 999, 1064}},
        {"the first and the last", {1000, 1078}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        awAddDamageBoxes(1, 0, nullptr, 0);
        const std::vector<int32_t> parents(c.keys.size(), 500);
        aopstd(-2, 1, parents.data(), c.keys.data(), int32_t(c.keys.size()));
        std::vector<float> want;
        for (const int32_t key : c.keys)
            if (key >= 1000 && key <= 1078 && key % 2 == 0) {
                const float x = 10.f * float((key - 1000) / 2);
                want.insert(want.end(), {x, 0, x + 1, 1});
            }
        const float* boxes = nullptr;
        const int32_t n = awDamageState(1, &boxes);
        ASSERT_EQ(n, int32_t(want.size()));
        EXPECT_EQ(std::vector<float>(boxes, boxes + n), want);
    }
}

TEST_F(Erase, PerElementColoursLeaveEntry127AsItWas)
{
    ASSERT_EQ(make(1, 1), 0);
    compile(1, 700);
    compile(1, 701);
    enter(1, 500, {record(700, 0, 0, 1, 1), record(701, 2, 2, 3, 3)});
    const int32_t parents[2] = {500, 500};
    // Green for 700, blue for 701 (RGB in bits 8-15, 16-23, 24-31).
    const int32_t pairs[4] = {700, 255 << 16, 701, static_cast<int32_t>(255u << 24)};
    GlRecording rec;
    aopst0(3, 1, parents, pairs, 2);
    EXPECT_EQ(calledLists().size(), 2u) << rec->log();
    ASSERT_EQ(log().colour127Writes.size(), 3u);
    EXPECT_EQ(log().colour127Writes[0], (std::vector<int32_t>{0, 255, 0}));
    EXPECT_EQ(log().colour127Writes[1], (std::vector<int32_t>{0, 0, 255}));
    EXPECT_EQ(log().colour127Writes[2], (std::vector<int32_t>{255, 0, 0}));
    // Each colour is compiled into the class list before its element.
    const std::string text = rec->log();
    EXPECT_LT(text.find("glColor4fv(0, 1, 0"), text.find("glColor4fv(0, 0, 1")) << text;
}

TEST_F(Erase, MarkerScaleFollowsTheDepthOfTheKeysPointInPerspective)
{
    ASSERT_EQ(make(1, 5), 0);   // perspective
    ASSERT_EQ(make(2, 1), 0);   // plan
    auto& t = kv::view::table();
    ASSERT_EQ(t.viewOptions[0][0], 2);
    // A point 2,000 in front of the eye.
    const auto& f = t.viewFrame[0];
    const double p[3] = {f[0] - 2000 * f[9], f[1] - 2000 * f[10], f[2] - 2000 * f[11]};
    for (const int32_t w : {1, 2}) {
        std::vector<int32_t> r = record(700, 0, 0, 0, 0);
        std::memcpy(&r[1], p, sizeof p);
        enter(w, -6, {r});
    }
    double got[3] = {};
    ASSERT_EQ(aoKeyRefPoint(1, 700, got), 0);
    EXPECT_DOUBLE_EQ(got[2], p[2]);
    EXPECT_EQ(aoKeyRefPoint(1, 701, got), 2);
    EXPECT_EQ(azerr, 2);
    ASSERT_EQ(make(3, 1), 0);
    EXPECT_EQ(aoKeyRefPoint(3, 700, got), 1);

    awMakeCurrent(1, 0);
    const double unset = 12345;
    ajSetDisplayScale(unset);
    aoPerspMarkerScale(1, 700);
    EXPECT_NEAR(ajState()->DisplayScale, t.viewScale[0] * t.perspDistance[0] / 2000, 1e-12);
    ajSetDisplayScale(unset);
    aoPerspMarkerScale(2, 700);  // not a perspective view
    aoPerspMarkerScale(1, 701);  // no point
    EXPECT_EQ(ajState()->DisplayScale, unset);
    ajSetDisplayScale(1.0);
}

TEST_F(Erase, HighlightsAreDrawnAgainByMode)
{
    ASSERT_EQ(make(1, 1), 0);
    enter(1, 500, {record(12, 0, 0, 1, 1)});
    // 14 carries a colour marker (low byte 2): a colour highlight, not an overlay id.
    log().hlGlobal = {10, 1, 11, 2, 12, 5, 40, 6, 14, 50462978};
    log().hlWindow = {13, 1};
    log().hlKind = 0;
    aohlsw(1, 2);
    EXPECT_EQ(log().hlIds, (std::vector<int32_t>{10, 13}));
    EXPECT_EQ(log().hlPairs, (std::vector<int32_t>{11, 2, 14, 50462978}));
    EXPECT_TRUE(log().overlays.empty());
    // Kind 0 is drawn as kind 1 and put back.
    EXPECT_EQ(log().kindsSeen, (std::vector<int32_t>{1}));
    EXPECT_EQ(log().hlKind, 0);
    // Mode 1: overlays only, replaced; an element no window shows is skipped.
    log().hlIds.clear();
    log().hlPairs.clear();
    aohlsw(1, 1);
    EXPECT_TRUE(log().hlIds.empty());
    EXPECT_EQ(log().overlays, (std::vector<int32_t>{12, 5, -1}));
    // Mode 0: the global list alone, overlays added.
    log().overlays.clear();
    aohlsw(1, 0);
    EXPECT_EQ(log().hlIds, (std::vector<int32_t>{10}));
    EXPECT_EQ(log().overlays, (std::vector<int32_t>{12, 5, 1}));
    // After a damage repaint: element highlights of both lists but the excluded.
    log().hlIds.clear();
    log().hlPairs.clear();
    log().overlays.clear();
    const int32_t skip[1] = {13};
    aohlsw2(1, skip, 1);
    EXPECT_EQ(log().hlIds, (std::vector<int32_t>{10}));
    EXPECT_EQ(log().hlPairs, (std::vector<int32_t>{11, 2, 14, 50462978}));
    EXPECT_TRUE(log().overlays.empty());
    // Nothing for a minimised window.
    log().hlIds.clear();
    kv::view::table().minimised[0] = 1;
    aohlsw(1, 2);
    EXPECT_TRUE(log().hlIds.empty());
}

}  // namespace display_erase_test
