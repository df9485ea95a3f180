// The transform mode as the view-mask editor reaches it through the
// program's bindings (TransformApi.bqeditD): a stream is handed over only
// when the mode changed one, and never one past the mask loop's room; a
// command left queued by the mode is not handed on.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvtest/elementtext.h"
#include "kvtest/fresh.h"
#include "kvtest/scratchdb.h"
#include "services.h"
#include "solid/streamcopy.h"
#include "transform/api.h"
#include "transform/classwalk.h"
#include "transform/editors.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/state.h"

namespace klvtransformmask {

using Words = std::vector<double>;

// One scripted event. Source and event have no default, so each entry names them, while the
// position, the press flag and the key may be left out.
struct Input {
    int32_t source, event;
    double x = 0, y = 0;
    bool onPoint = false;  // a press on the highlight of the first entry
    int32_t key = 0;
};
// Consumed from the front, one entry for each call of next, whichever of the input readers made
// it.
std::deque<Input> gInputs;
std::map<int32_t, Words> gFigures;
int32_t gLastKey = 0;

// Feeds the mode from the script. The point-only reader passes null keys and count, so its events
// never report a pick even when onPoint is set.
int32_t next(int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    // An exhausted script keeps answering source 0, event 999, the same pair the last drag below
    // queues explicitly.
    Input e{0, 999};
    if (!gInputs.empty()) {
        e = gInputs.front();
        gInputs.pop_front();
    }
    *source = e.source;
    *event = e.event;
    point[0] = e.x, point[1] = e.y, point[2] = 0;
    // Overwritten with each event, 0 included, so the key query answers for the latest event and
    // not for an earlier one.
    gLastKey = e.key;
    if (count) *count = 0;
    // The id is looked up at the moment of the press and not when the script is written, because
    // the class table's pick ids have to be in place by then.
    if (e.onPoint && keys && count && capacity > 0) keys[0] = bqClassTable.pickIds[0], *count = 1;
    return 0;
}

const BqInput kInput{
    next,
    [](int32_t* s, int32_t* e, double* p) { return next(s, e, p, nullptr, 0, nullptr); },
    [](int32_t* s, int32_t* e, int32_t* keys, int32_t capacity, int32_t* count) {
        // This reader's caller takes no position, but next writes three coordinates regardless, so
        // they land in a local.
        double p[3];
        return next(s, e, p, keys, capacity, count);
    },
    [](int32_t* down) { *down = 1; },
    [](int32_t* value) { *value = gLastKey; },
    [](int32_t, const double*, double, int32_t* apart) { *apart = 1; },
    [](int32_t, double* n) { n[0] = 0, n[1] = 0, n[2] = 1; },
    [](int32_t*, int32_t*, double*) { return int32_t{1}; },
    [](int32_t, int32_t*, double*, int32_t, int32_t, const int32_t*, const int32_t*, int32_t, int32_t* changed) {
        *changed = 0;
    },
};

// Incremented before use, so the first id is 1 and 0 can mean "none yet". A nonzero id passed in
// is kept, so a figure drawn again stays under its id.
int32_t gId = 0;
const BqDisplay kNoDisplay{
    [](const double* in, int32_t n, double* out, int32_t capacity, int32_t* written) {
        if (n > capacity) return int32_t{1};
        std::copy(in, in + n, out);
        *written = n;
        return int32_t{0};
    },
    [](const double*, int32_t, int32_t* id) { return *id = *id != 0 ? *id : ++gId, int32_t{0}; },
    [](const double*, int32_t, int32_t* id) { return *id = *id != 0 ? *id : ++gId, int32_t{0}; },
    [](const int32_t*, int32_t) {},
    [](const int32_t*, int32_t) {},
    [](const int32_t*, int32_t) {},
    [](int32_t* shape) { *shape = 0; },
    [](int32_t) {},
    [](int32_t) {},
};

class MaskEdit : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        klvstart::start();
        // The mask's figure is a record of the current drawing.
        dbs.open("sheet");
        // There is no step in the loop header: it ends once m_a4cd has put 5 or more into id, 5
        // being the figure both tests edit.
        for (int32_t id = 0; id < 5;) ASSERT_EQ(m_a4cd(&id), 0);
        // Starts from the bound table so that only the three entries replaced below differ from
        // the program's own.
        BqModeServices services = *bqModeServices();
        services.readFigure = [](int32_t figure, double* out, int32_t capacity, int32_t* length, int32_t* cursor) {
            *cursor = 0;
            const auto it = gFigures.find(figure);
            // An unknown figure and one longer than the caller's buffer both return 2, with the
            // cursor set but no length or words written.
            if (it == gFigures.end() || static_cast<int32_t>(it->second.size()) > capacity) return int32_t{2};
            std::copy(it->second.begin(), it->second.end(), out);
            *length = static_cast<int32_t>(it->second.size());
            return int32_t{0};
        };
        services.nextCommand = [](int32_t*, int32_t*, int32_t*, int32_t*) { return int32_t{1}; };
        services.question = [](int32_t, int32_t, int32_t, int32_t, int32_t* answer) { *answer = 1; };
        // The table's address is handed on, so it lives in the fixture, which outlasts SetUp, and
        // not in the local.
        services_ = services;
        bqSetModeServices(&services_);
        bqSetInput(&kInput);
        bqSetDisplay(&kNoDisplay);
    }
    void TearDown() override
    {
        // The script and the figures are globals, so leftovers would otherwise feed the next test.
        gInputs.clear();
        gFigures.clear();
        kvtest::Fresh::TearDown();
    }
    BqModeServices services_{};
    kvtest::ScratchDatabases dbs;
};

TEST_F(MaskEdit, NothingIsHandedOverWithoutAChange)
{
    gFigures[5] = kvtest::ElementText::parse("( 10008 0 0 10 0 10 10 0 10 )");
    gInputs = {{0, 30, 0, 0, false, 13}};
    // The fill of -1 makes a write to the buffer visible: out[0] must still be -1 after the call.
    std::vector<double> out(60000, -1.0);
    int32_t words = 0;
    const double point[3] = {};
    EXPECT_EQ(kv::transform::api().bqeditD(5, point, out.data(), 60000, &words), 1);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(out[0], -1.0);
}

// A drag of the point before 4000 arcs: 60004 words, past the mask's 60000.
TEST_F(MaskEdit, AnOutlinePastTheMasksRoomIsNotHandedOver)
{
    Words stream = kvtest::ElementText::parse("( 2 1 2 0 )");
    const Words arc = kvtest::ElementText::parse("( 11 2 0 0 0 2 0 0 0 0 2 0 0 1 1 )");
    for (int32_t i = 0; i < 4000; ++i) stream.insert(stream.end(), arc.begin(), arc.end());
    // 4 words for the point plus 4000 arcs of 15 words give 60004.
    ASSERT_EQ(stream.size(), 60004u);
    gFigures[5] = stream;
    // The press is at (1, 2), where the stream's point lies; the drag passes (3, 3) and ends at
    // (5, 6).
    gInputs = {{-1, 1, 1, 2, true}, {-1, 10, 3, 3}, {-1, 4, 5, 6}, {-1, 30, 0, 0, false, 13}};
    std::vector<double> out(60000, -1.0);
    int32_t words = 0;
    const double point[3] = {1, 2, 0};
    EXPECT_EQ(kv::transform::api().bqeditD(5, point, out.data(), 60000, &words), 1);
    EXPECT_EQ(words, 0);

    // The same drag within the room is handed over, a queued command left
    // by the mode not passed on.
    stream.resize(4 + 15);
    // readFigure serves the map's copy, so the shortened stream counts only once it is stored
    // again.
    gFigures[5] = stream;
    gInputs = {{-1, 1, 1, 2, true}, {-1, 10, 3, 3}, {-1, 4, 5, 6}, {0, 999}};
    EXPECT_EQ(kv::transform::api().bqeditD(5, point, out.data(), 60000, &words), 0);
    ASSERT_EQ(words, 19);
    // The point carries the drag's last position, (5, 6), and neither its start nor the (3, 3) on
    // the way.
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(out[2], 6);
}

}  // namespace klvtransformmask
