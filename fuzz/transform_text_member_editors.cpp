// Fuzz entry point: the per-kind editors of boxed and plain texts, placed
// parts, pitch members and line members, over an arbitrary stream. The
// first byte picks the pressed word of the element and the drag's way; the
// rest is the stream. The text panels open and take no event.
// Each editor runs on the first elements of its classes that the mode would
// hand it (the element whole inside the stream, its least count held), with
// the input scripted: the press, one move, the release, Enter. Nothing may
// be read or written outside the stream's room, and the length stays in it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/api.h"
#include "graphics/expand.h"
#include "graphics/services.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "input/feedback.h"
#include "transform/classwalk.h"
#include "transform/editors.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/state.h"
#include "transform/texteditors.h"
#include "window/events.h"
#include "word_input.h"

namespace {

struct Step {
    int32_t event;
    double p[3];
};
std::vector<Step> gSteps;
size_t gNext = 0;
int32_t gKey = 0;

int32_t nextEvent(int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    const Step s = gNext < gSteps.size() ? gSteps[gNext++] : Step{999, {0, 0, 0}};
    *source = s.event == kEvKey ? 0 : -1;
    *event = s.event;
    std::memcpy(point, s.p, sizeof s.p);
    gKey = s.event == kEvKey ? 13 : 0;
    if (count) *count = 0;
    (void)keys, (void)capacity;
    return 0;
}

const BqInput kInput{
    nextEvent,
    [](int32_t* s, int32_t* e, double* p) { return nextEvent(s, e, p, nullptr, 0, nullptr); },
    [](int32_t* s, int32_t* e, int32_t* keys, int32_t capacity, int32_t* count) {
        double p[3];
        return nextEvent(s, e, p, keys, capacity, count);
    },
    [](int32_t* down) { *down = 1; },
    [](int32_t* value) { *value = gKey; },
    [](int32_t, const double*, double, int32_t* apart) { *apart = 1; },
    [](int32_t, double* n) { n[0] = 0, n[1] = 0, n[2] = 1; },
    [](int32_t*, int32_t*, double*) { return int32_t{1}; },
    [](int32_t, int32_t*, double*, int32_t, int32_t, const int32_t*, const int32_t*, int32_t, int32_t* changed) {
        *changed = 0;
    },
};

// A display that takes everything: the highlight's expansion passes.
const BqDisplay kDisplay{
    [](const double*, int32_t, double*, int32_t, int32_t* written) { return (*written = 1, int32_t{0}); },
    [](const double*, int32_t, int32_t* id) { return (*id = *id ? *id : 1, int32_t{0}); },
    [](const double*, int32_t, int32_t* id) { return (*id = *id ? *id : 1, int32_t{0}); },
    [](const int32_t*, int32_t) {},
    [](const int32_t*, int32_t) {},
    [](const int32_t*, int32_t) {},
    [](int32_t* shape) { *shape = 1; },
    [](int32_t) {},
    [](int32_t) {},
};

bool edited(int32_t cls) { return cls == 3044 || cls == 3047 || cls == 3100 || cls == 3132 || cls == 3159; }

// The panels of the text commands: open, and no change from them.
const BqTextPanels kPanels{
    [] { return int32_t{0}; }, [](int32_t*, int32_t*) { return int32_t{1}; }, [] { return int32_t{0}; }, [] {}, [] {},
    [] { return int32_t{0}; }, [](int32_t*, int32_t*) { return int32_t{1}; },
};

int32_t lowOf(const double* w)
{
    int32_t v = 0;
    std::memcpy(&v, w, 4);
    return v;
}
int32_t highOf(const double* w)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4, 4);
    return v;
}

// One editor run on the element at row `row` of a fresh copy of the input.
void editRow(const kvfuzz::WordInput& input, int32_t row, int32_t cls)
{
    constexpr int32_t kRoom = 512;
    const int32_t capacity = input.words + kRoom;
    std::vector<double> stream(static_cast<size_t>(capacity) + 1, 0.0), restore(stream.size()), undo(stream.size());
    std::memcpy(stream.data(), input.in.data(), sizeof(double) * static_cast<size_t>(input.words));
    stream[static_cast<size_t>(capacity)] = -7.0;
    BqEditState& st = bqEditState;
    st.stream = stream.data();
    st.restoreCopy = restore.data();
    st.undoCopy = undo.data();
    st.streamLength = input.words;
    st.streamCapacity = capacity;
    st.undoLength = st.undoCount = 0;
    BqClassTable& t = bqClassTable;
    int32_t count = 0;
    if (bqClassWalk(stream.data(), input.words, t.levels, t.words, t.kinds, kClassTableEntries, &count) != 0) return;
    t.count = count;
    for (int32_t i = 0; i < count; ++i) t.pickIds[i] = i + 1, t.slots[i] = -1;

    const int32_t at = t.words[row];
    const double* e = stream.data() + at;
    // The press on one of the element's words taken as a point, the drop
    // beside it.
    int32_t m = highOf(e);
    const int32_t word = 1 + (input.which & 15) % (m > 0 ? m : 1);
    Step press{kEvLeftDown, {0, 0, 0}};
    for (int k = 0; k < 3 && word + k <= m; ++k) press.p[k] = e[word + k];
    Step drop = press;
    drop.event = kEvMouseMove;
    drop.p[0] += (input.which >> 4) & 3;
    drop.p[1] -= (input.which >> 6) & 3;
    Step release = drop;
    release.event = kEvLeftUp;
    gSteps = {drop, release, Step{kEvKey, {0, 0, 0}}};
    gNext = 0;
    int32_t source = -1, event = kEvLeftDown, picked = t.pickIds[row];
    double point[3] = {press.p[0], press.p[1], press.p[2]};
    const BqEditorFn editor = kv::transform::editorOfClass(cls);
    if (!editor) std::abort();
    editor(stream.data(), capacity, &st.streamLength, at, t.pickIds[row], &source, &event, point, &picked);
    if (st.streamLength < 0 || st.streamLength > capacity) std::abort();
    if (stream[static_cast<size_t>(capacity)] != -7.0) std::abort();
    st.stream = st.restoreCopy = st.undoCopy = nullptr;
    st.streamLength = st.streamCapacity = 0;
    t.count = 0;
}

}  // namespace

// The boxed text's measure starts fontconfig, which keeps its configuration
// for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::WordInput input;
    if (!kvfuzz::readWordInput(data, size, input) || input.words > 4000) return 0;
    m_adinit();
    static const bool once = [] {
        // The hit tests expand curves and find base points as the program does.
        static GraphicsServices g{};
        kv::setLateEntry(
            &GraphicsApi::agExpand, [](const double* in, int32_t n, double* out, int32_t capacity, int32_t* written) {
                return agExpand(static_cast<const double*>(in), n, static_cast<double*>(out), capacity, written);
            });
        setGraphicsServices(&g);
        bqSetInput(&kInput);
        bqSetDisplay(&kDisplay);
        bqSetTextPanels(&kPanels);
        return true;
    }();
    (void)once;
    aqSetLastSnapKind(1);
    BqClassTable& t = bqClassTable;
    int32_t count = 0;
    if (bqClassWalk(input.in.data(), input.words, t.levels, t.words, t.kinds, kClassTableEntries, &count) != 0)
        return 0;
    // The rows the mode would hand to these editors, a few of them.
    std::vector<std::pair<int32_t, int32_t>> rows;
    for (int32_t i = 0; i < count && rows.size() < 4; ++i) {
        const int32_t stored = t.kinds[i] < 0 ? -t.kinds[i] : t.kinds[i];
        const int32_t code = stored > 10000 ? stored - 10000 : stored;
        const int32_t cls = code <= 176 ? bqEditorClassOf(code) : 0;
        const int32_t at = t.words[i];
        if (!edited(cls) || at < 0 || at >= input.words) continue;
        const double* e = input.in.data() + at;
        if (!kv::transform::bqHoldsLeastCount(lowOf(e), highOf(e)) || int64_t{at} + 1 + highOf(e) > input.words)
            continue;
        rows.emplace_back(i, cls);
    }
    t.count = 0;
    for (const auto& [row, cls] : rows) editRow(input, row, cls);
    return 0;
}
