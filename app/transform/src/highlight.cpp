// The highlight of the element under edit, the selection highlight, the
// material view of a bracket and its texture marks.
#include "transform/highlight.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/readsettings.h"
#include "db/transform.h"
#include "forms/messages.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "solid/kinds.h"
#include "solid/streamcopy.h"
#include "transform/guides.h"
#include "transform/state.h"
#include "view/drawmode.h"
#include "view/removal.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "view/transform.h"
#include "window/modal.h"
#include "words.h"

// Zero in these ids means that nothing is shown. bqyodp sets the frame id, bqyodp2 the selection
// id and bqyodp3 the material id. The removal helpers put an id back to 0, so a second removal
// does nothing.
int32_t frameOverlayId = 0;
int32_t selectOverlayId = 0;
int32_t materialViewId = 0;
// At zero, bqyodp runs with option 18 set to 1 and puts the old value back afterwards. Any other
// value leaves option 18 as the caller had it.
int32_t bqNoFaceCheck = 0;

namespace {

using namespace kv::transform;

constexpr BqDisplay kModelDisplay{agExpand, aoTempShow,       aoTempShowPreview, aodelp,          aodelp2,
                                  aodelt,   myGetCursorShape, mySetCursorShape,  awSetDrawModeCur};
// Never null: bqSetDisplay turns a null argument back into the model table, so display() can be
// used without a test.
const BqDisplay* gDisplay = &kModelDisplay;

const BqDisplay& display() { return *gDisplay; }

// Room of the work buffers, counted in doubles, except kHandleCapacity, which counts int32
// offsets.
constexpr int32_t kValidityWords = 1200000;
constexpr int32_t kHighlightWords = 50000;
constexpr int32_t kHandleCapacity = 1000;
constexpr int32_t kGuideWords = 500;
constexpr int32_t kSelectionWords = 10000;

// An integer option of the expansion put back when the scope ends.
class OptionGuard {
public:
    explicit OptionGuard(int32_t number) : number_(number) { agGetIntOption(number, &saved_); }
    ~OptionGuard() { agSetIntOption(number_, saved_); }
    void set(int32_t v) const { agSetIntOption(number_, v); }
    // Puts the value back before the scope ends, for code that must go on with the caller's
    // setting. The destructor then writes the same value once more.
    void restore() const { agSetIntOption(number_, saved_); }
    OptionGuard(const OptionGuard&) = delete;
    OptionGuard& operator=(const OptionGuard&) = delete;

private:
    int32_t number_;
    int32_t saved_ = 0;
};

// The wait cursor and back-buffer drawing, set and undone only when the
// cursor was not the wait cursor already.
class WaitCursor {
public:
    // Instances may nest: bqyodp holds one while it calls bqyodp2, which makes another. The inner
    // one finds cursor 1 already set, leaves set_ false and undoes nothing, so the outer one alone
    // restores cursor and draw mode.
    WaitCursor()
    {
        display().getCursor(&saved_);
        if (saved_ != 1) {
            set_ = true;
            display().setCursor(1);
            display().setDrawMode(1);
        }
    }
    ~WaitCursor()
    {
        if (!set_) return;
        display().setCursor(saved_);
        display().setDrawMode(0);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    int32_t saved_ = 0;
    bool set_ = false;
};

// A temporary element taken down with the erase switched off.
void removeQuietly(int32_t& id)
{
    if (id == 0) return;
    // The redraw switch is global, so its old value is put back right after the deletion. The id
    // is taken by reference and zeroed to keep a later call from deleting it again.
    const int32_t old = DelRedrawSwitch;
    aoSetDelRedraw(0);
    display().delt(&id, 1);
    aoSetDelRedraw(old);
    id = 0;
}

void removeSelection()
{
    // Unlike removeQuietly, this leaves the redraw switch as it stands and goes through delp.
    if (selectOverlayId == 0) return;
    display().delp(&selectOverlayId, 1);
    selectOverlayId = 0;
}

double floatWord(int32_t low, float high)
{
    // The double only carries eight bytes: the integer in the first four, the float in the last
    // four. It must be copied as bits and not used in arithmetic.
    double w = 0;
    std::memcpy(&w, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
    return w;
}
double intWord(int32_t low, int32_t high)
{
    double w = 0;
    setLowInt(&w, low);
    setHighInt(&w, high);
    return w;
}

// Words appended to a buffer of fixed room; every append tests its room.
class Figure {
public:
    // The buffer belongs to the caller and must outlive the figure. put, putAll and the attribute
    // helpers write without a test, so fits has to be asked first for the full number of words to
    // come.
    Figure(double* words, int32_t room) : w_(words), room_(room) {}
    // The count is 64 bits wide so that sums of stream lengths cannot wrap round before the
    // comparison. A negative count is refused.
    bool fits(int64_t n) const { return n >= 0 && used_ + n <= room_; }
    void put(double v) { w_[used_++] = v; }
    void putAll(const double* s, int32_t n)
    {
        std::memcpy(w_ + used_, s, sizeof(double) * static_cast<size_t>(n));
        used_ += n;
    }
    // Push of a colour (and a marker) attribute.
    void pushColour(int32_t colour, bool marker, bool markerFirst = false)
    {
        put(makeHeader(EC::AttrPush, 1));
        put(intWord(marker ? 5 : 3, 0));
        if (marker && markerFirst) putMarker();
        put(makeHeader(EC::Colour, 2));
        put(intWord(1, colour));
        put(0.0);
        if (marker && !markerFirst) putMarker();
    }
    void putMarker()
    {
        put(makeHeader(EC::Marker, 1));
        put(floatWord(1, 2.0f));
    }
    // Takes two words, which callers reserve in addition to the contents. It closes the bracket
    // opened by pushColour.
    void pull()
    {
        put(makeHeader(EC::AttrPull, 1));
        put(0.0);
    }
    double* at(int32_t i) { return w_ + i; }
    int32_t used() const { return used_; }
    // Also moves the end forward: bqyodp lets bqPlainPoints write straight behind the used words
    // and then sets the new end here.
    void truncate(int32_t n) { used_ = n; }

private:
    double* w_;
    int32_t room_;
    int32_t used_ = 0;
};

// The element at a word of the stream: its words including the header;
// 0 when it runs past the stream.
int32_t elementWords(const double* s, int32_t length, int32_t at)
{
    if (at < 0 || at >= length) return 0;
    // The length in a header may be negative, so its absolute value is taken, in 64 bits because
    // the smallest int32 has no positive partner. With at 10 and a length of 6 the element has 7
    // words and needs a stream of at least 17.
    const int64_t n = std::abs(static_cast<int64_t>(highInt(s + at)));
    return at + 1 + n > length ? 0 : static_cast<int32_t>(1 + n);
}

// Attribute records of the element copy at fig[from, used) removed in place.
bool dropAttributes(Figure& fig, int32_t from)
{
    const int32_t n = fig.used() - from;
    // The words are copied out first because a8zdel writes its result over the place they came
    // from. On failure the figure keeps its old length and its contents must not be shown; callers
    // give up at that point.
    std::vector<double> copy(fig.at(from), fig.at(from) + n);
    int32_t written = 0;
    if (a8zdel(copy.data(), n, fig.at(from), &written) != 0) return false;
    fig.truncate(from + written);
    return true;
}

bool isPolyface(int32_t bare) { return bare == 38 || bare == 39; }
bool isBracket(int32_t bare) { return bare == 137 || bare == 138; }

int32_t kindAt(const BqClassTable& t, int32_t i) { return bareCode(t.kinds[i]); }

// The frame entry of the table, -1 none; mode 0 clears the pick ids.
int32_t frameEntry(BqClassTable& t, int32_t mode)
{
    int32_t candidate = -1;
    for (int32_t i = 0; i < t.count; ++i) {
        // An early return leaves later entries uncleared; the entry loop of bqyodp clears them
        // itself in mode 0.
        if (mode == 0) t.pickIds[i] = 0;
        const int32_t k = kindAt(t, i);
        if (t.levels[i] < 0 || isBracket(k)) continue;
        if (candidate < 0) {
            if (isPolyface(k)) return -1;
            candidate = i;
            continue;
        }
        if (t.levels[i] > t.levels[candidate]) return candidate;
    }
    if (candidate < 0) return -1;
    const int32_t k = std::abs(t.kinds[candidate]);
    return k == 128 || k == 100 || k == 10100 ? candidate : -1;
}

// Kinds that get handle marks even when the next entry lies deeper. Other kinds are marked only
// when no deeper entry follows directly.
bool alwaysMarked(int32_t k)
{
    switch (k) {
    case 20:
    case 29:
    case 30:
    case 33:
    case 34:
    case 40:
    case 41:
    case 101:
    case 104:
    case 105:
    case 107:
    case 108:
    case 109:
    case 130:
    case 134:
    case 136:
    case 148:
    case 159: return true;
    default: return false;
    }
}

int32_t report(int32_t result, int32_t message)
{
    if (message != 0) azmShowError("bqyodp", message, 1);
    return kv::fail(result);
}

}  // namespace

const BqDisplay* bqDisplay(void) { return gDisplay; }
void bqSetDisplay(const BqDisplay* d) { gDisplay = d ? d : &kModelDisplay; }

// Walks the elements header by header and collects where each handle point starts, as an offset
// from words. The result is 2 for malformed words and 1 when capacity is exceeded; found is set on
// those exits too and tells how many offsets are valid.
int32_t bqHandlePoints(const double* words, int32_t count, int32_t* offsets, int32_t capacity, int32_t* found)
{
    int32_t n = 0;
    auto add = [&](int64_t offset, int64_t end, int32_t d) {
        // Offsets start at 1 because word 0 is the header, and the whole point of d doubles must
        // end inside the element. This one test lets the rules below compute offsets without
        // checking them.
        if (offset < 1 || offset + d - 1 > end) return 2;
        if (n >= capacity) return 1;
        offsets[n++] = static_cast<int32_t>(offset);
        return 0;
    };
    for (int32_t pos = 0; pos < count;) {
        const int32_t stored = lowInt(words + pos), m = highInt(words + pos);
        // A stored code above 10000 marks the flat form with 2 doubles per point: 10002 is code 2
        // with d = 2. The bare code then indexes the rule table, so its range is tested before the
        // lookup.
        const int32_t code = stored > 10000 ? stored - 10000 : stored;
        if (code < 0 || code > 217 || m < 0 || static_cast<int64_t>(pos) + m >= count) {
            *found = n;
            return kv::fail(2);
        }
        const int32_t d = stored > 10000 ? 2 : 3;
        const int64_t end = m;  // offsets 1..m are the element's words
        std::vector<int64_t> at;
        switch (HandleRuleTable[static_cast<size_t>(code)]) {
        case 20: at = {1}; break;
        case 60:
            // One handle per point: 9 words in 3D give offsets 1, 4 and 7.
            for (int32_t i = 0; i < m / d; ++i) at.push_back(1 + int64_t{i} * d);
            break;
        case 70:
            // Every second point: 12 words in 3D give offsets 1 and 7.
            for (int32_t i = 0; i < m / (2 * d); ++i) at.push_back(1 + int64_t{i} * 2 * d);
            break;
        case 100: at = {1, 1 + d}; break;
        case 110: at = {1, 1 + d, 1 + 2 * d}; break;
        case 120: at = {1 + d}; break;
        case 140: {
            // Code 14 keeps d + 2 doubles per record, thus 5 in 3D and 4 when flat; other codes
            // under this rule use 8. pointStride has the same strides and must stay in step.
            const int32_t record = code == 14 ? d + 2 : 8;
            for (int32_t i = 0; i < m / record; ++i) at.push_back(1 + int64_t{i} * record);
            break;
        }
        case 160: {
            const int32_t segments = m >= 2 ? lowInt(words + pos + 2) : -1;
            // The count comes from the stream, so it is bounded by the element's length before it
            // drives the loop that fills the vector.
            if (segments < 0 || segments > m) {
                *found = n;
                return kv::fail(2);
            }
            // A segment takes four points, 4 * d doubles, after two leading words. The start of
            // each is a handle and so is the last point of the last one: two segments in 3D give
            // 3, 15 and 24.
            for (int32_t i = 0; i < segments; ++i) at.push_back(3 + int64_t{i} * 4 * d);
            at.push_back(3 + int64_t{4} * d * segments - d);
            break;
        }
        case 180: {
            // Here the high half of the word gives a number of doubles, not points, hence the
            // division by d.
            const int32_t points = m >= 2 ? highInt(words + pos + 2) / d : -1;
            if (points < 0 || points > m) {
                *found = n;
                return kv::fail(2);
            }
            for (int32_t i = 0; i < points; ++i) at.push_back(3 + int64_t{i} * d);
            break;
        }
        case 200:
            // Counted from the end, because the points lie just before the last two words. With 20
            // words in 3D the handles are 13 and 16, and words 19 and 20 remain behind them.
            if (d == 3) at = {int64_t{m} - 7, int64_t{m} - 4};
            else at = {int64_t{m} - 3};
            break;
        default: break;
        }
        for (const int64_t a : at)
            if (const int32_t r = add(a, end, d); r != 0) {
                *found = n;
                return kv::fail(r);
            } else {
                // add tests and stores the offset within the element; the element's own position
                // is added afterwards to make it relative to words.
                offsets[n - 1] += pos;
            }
        pos += 1 + m;
    }
    *found = n;
    return 0;
}

// Copies elements, but cuts point records with extra data down to bare coordinates. Kind 7 becomes
// 6, and 9, 14 and 15 become 8: two kind 7 records of 6 doubles leave one header and 6
// coordinates. It returns 2 for malformed words and 5 for lack of room, and sets written only on
// success.
int32_t bqPlainPoints(const double* words, int32_t count, double* out, int32_t capacity, int32_t* written)
{
    int32_t used = 0;
    for (int32_t pos = 0; pos < count;) {
        const int32_t stored = lowInt(words + pos), m = highInt(words + pos);
        if (m < 0 || static_cast<int64_t>(pos) + m >= count) return kv::fail(2);
        const bool flat = stored > 10000;
        const int32_t code = flat ? stored - 10000 : stored;
        // The stride table has no record of the 2D forms of 7, 9 and 15.
        const bool reduce = code == 14 || (!flat && (code == 7 || code == 9 || code == 15));
        int32_t dimension = 0, stride = 0;
        // When no stride is found the element is not rejected but copied unchanged by the other
        // branch.
        if (reduce && a8StrideOf(stored, &dimension, &stride) == 0 && stride > 0) {
            const int32_t points = m / stride;
            if (used + 1 + int64_t{points} * dimension > capacity) return kv::fail(5);
            const int32_t plain = (code == 7 ? 6 : 8) + (flat ? 10000 : 0);
            out[used] = makeHeader(plain, points * dimension);
            for (int32_t i = 0; i < points; ++i)
                std::memcpy(out + used + 1 + i * dimension, words + pos + 1 + int64_t{i} * stride,
                            sizeof(double) * static_cast<size_t>(dimension));
            used += 1 + points * dimension;
        } else {
            if (used + 1 + int64_t{m} > capacity) return kv::fail(5);
            std::memcpy(out + used, words + pos, sizeof(double) * (1 + static_cast<size_t>(m)));
            used += 1 + m;
        }
        pos += 1 + m;
    }
    *written = used;
    return 0;
}

// The class table must already describe this stream, since its words are used as indexes into it.
// Results are 4 for an empty table, 2 for a stream that cannot be expanded or shown, 1 for lack of
// room and 3 for handles that cannot be collected. Mode 0 forgets old pick ids without deleting
// them; mode 1 deletes what is shown first.
int32_t bqyodp(double* stream, int32_t length, int32_t mode)
{
    const BqDisplay& d = display();
    OptionGuard option18(18), option27(27);
    if (bqNoFaceCheck == 0) option18.set(1);
    WaitCursor cursor;
    BqClassTable& t = bqClassTable;
    if (t.count <= 0) return kv::fail(4);
    if (!stream || length <= 0) return report(2, 10106);
    {
        // A trial expansion whose output is not used. It runs before the old highlight is touched,
        // so a stream that fails leaves the display as it was. The block ends the work level and
        // puts options 0 and 6 back before drawing starts.
        kv::WorkLevel level("bqyodp");
        double* check = nullptr;
        if (m_adgwbd(kValidityWords, &check) != 0) return report(1, 10128);
        OptionGuard option0(0), option6(6);
        option6.set(1);
        option0.set(1);
        int32_t got = 0;
        const int32_t r = d.expand(stream, length, check, kValidityWords, &got);
        if (r != 0 || got <= 0) return report(2, 10106);
    }
    if (mode == 1) {
        removeQuietly(materialViewId);
        removeQuietly(frameOverlayId);
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < t.count; ++i)
            if (t.pickIds[i] != 0) shown.push_back(t.pickIds[i]);
        if (!shown.empty()) d.delp2(shown.data(), static_cast<int32_t>(shown.size()));
        removeSelection();
    }
    option27.set(1);

    kv::WorkLevel level("bqyodp");
    // The largest single element may be as long as the stream, so a long stream gets its own
    // length plus 100 words for what is put around it: 60000 gives 60100.
    const int32_t room = length > kHighlightWords ? length + 100 : kHighlightWords;
    double* buffer = nullptr;
    int32_t* handles = nullptr;
    double* guides = nullptr;
    if (m_adgwbd(room, &buffer) != 0 || m_adgwbl(kHandleCapacity, &handles) != 0 || m_adgwbd(kGuideWords, &guides) != 0)
        return report(1, 10128);

    const int32_t frame = frameEntry(t, mode);
    if (frame >= 0) {
        Figure fig(buffer, room);
        const int32_t n = elementWords(stream, length, t.words[frame]);
        // Five words of push, the element, and two words of pull.
        if (!fig.fits(5 + int64_t{n} + 2)) return report(1, 10128);
        fig.pushColour(109, false);
        const int32_t from = fig.used();
        fig.putAll(stream + t.words[frame], n);
        if (!dropAttributes(fig, from)) return report(2, 10106);
        fig.pull();
        OptionGuard option17(17);
        option17.set(1);
        aoSetPreviewFlag(1);
        frameOverlayId = 0;
        const int32_t r = d.tempShow(buffer, fig.used(), &frameOverlayId);
        // Cleared before the result is looked at, so that a failed display does not leave the
        // preview flag on.
        aoSetPreviewFlag(0);
        if (r != 0) {
            frameOverlayId = 0;
            return report(2, 10106);
        }
    }

    int32_t hiding = 0;  // the depth of a polyface whose faces are not drawn
    for (int32_t i = 0; i < t.count; ++i) {
        if (mode == 0) t.pickIds[i] = 0;
        const int32_t k = kindAt(t, i), depth = std::abs(t.levels[i]);
        // An entry at the polyface's depth or above it ends the hiding: after a polyface at level
        // 2, entries at level 3 are skipped and the next one at level 2 is drawn. The polyface
        // itself is drawn because hiding is set only after this test.
        if (hiding > 0 && depth <= hiding) hiding = 0;
        if (hiding > 0 || t.levels[i] < 0 || isBracket(k)) {
            // Marks a bracket entry held are not shown again: drop them whole.
            if (t.pickIds[i] != 0) d.delp(&t.pickIds[i], 1);
            t.pickIds[i] = 0;
            continue;
        }
        const int32_t level1 = t.levels[i];
        if (isPolyface(k)) hiding = depth;

        const int32_t at = t.words[i];
        const int32_t n = elementWords(stream, length, at);
        if (n == 0) return report(2, 10106);
        // Every entry starts again at the beginning of the same buffer, so a figure has to be
        // shown before the next one is built.
        Figure fig(buffer, room);
        // The frame entry is on display already under its own id; here it can only receive handle
        // marks.
        if (i != frame) {
            if (!fig.fits(5)) return report(1, 10128);
            // A level 2 entry directly behind a kind 137 entry is coloured like a top one, as the
            // bracket accounts for the extra level.
            const bool top = level1 == 1 || (level1 == 2 && i > 0 && std::abs(t.kinds[i - 1]) == 137);
            fig.pushColour(top ? 109 : 117, false);
            const int32_t from = fig.used();
            // These kinds are drawn as plain points, while the handles further down are still read
            // from the stream, where the records have their full stride.
            if (k == 7 || k == 9 || k == 14 || k == 15) {
                int32_t written = 0;
                if (bqPlainPoints(stream + at, n, fig.at(from), room - from, &written) != 0) return report(1, 10128);
                fig.truncate(from + written);
            } else {
                if (!fig.fits(n)) return report(1, 10128);
                fig.putAll(stream + at, n);
            }
            if (!dropAttributes(fig, from)) return report(2, 10106);
            if (!fig.fits(2)) return report(1, 10128);
            fig.pull();
        }
        // An entry with a deeper one behind it leaves the marks to that one, unless alwaysMarked
        // names its kind. This keeps the same points from being marked at both levels.
        const bool deeperNext = i + 1 < t.count && t.levels[i + 1] > 0 && t.levels[i + 1] > level1;
        if (!isPolyface(k) && k != 213 && (alwaysMarked(k) || !deeperNext)) {
            int32_t found = 0, guideWords = 0;
            if (bqHandlePoints(stream + at, n, handles, kHandleCapacity, &found) != 0) return kv::fail(3);
            if (bqaddz(stream, length, at, guides, kGuideWords, &guideWords) != 0) return report(1, 10128);
            if (found > 0 || guideWords > 0) {
                const bool flat = lowInt(stream + at) > 10000;
                const int32_t dim = flat ? 2 : 3;
                if (!fig.fits(7)) return report(1, 10128);
                fig.pushColour(117, true);
                for (int32_t h = 0; h < found; ++h) {
                    if (!fig.fits(4)) return report(1, 10128);
                    // Each handle becomes a point element of its own, a header and 2 or 3
                    // coordinates, which is why 4 words are tested for.
                    fig.put(makeHeader(flat ? 10002 : 2, dim));
                    fig.putAll(stream + at + handles[h], dim);
                }
                if (!fig.fits(int64_t{guideWords} + 2)) return report(1, 10128);
                fig.putAll(guides, guideWords);
                fig.pull();
            }
        }
        // The frame entry without marks yields no words and is not sent to the display.
        if (fig.used() > 0 && d.tempShowPreview(buffer, fig.used(), &t.pickIds[i]) != 0) {
            t.pickIds[i] = 0;
            return report(2, 10106);
        }
    }
    // Both options go back before bqyodp2 is called, so the selection is drawn under the caller's
    // settings and not under those of this function.
    option27.restore();
    option18.restore();
    // bqyodp2 and the functions it calls read the stream through bqEditState, so the pointer must
    // be stored first and the stream must stay alive afterwards. The result of bqyodp2 does not
    // change the result here.
    bqEditState.stream = stream;
    bqyodp2();
    return 0;
}

// Each id is zeroed as it is collected, so a repeated call finds nothing to delete. Entry marks
// and selection go in one delp call; the material view and the frame are taken down quietly.
void bqyodl(void)
{
    BqClassTable& t = bqClassTable;
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(std::max(t.count, 0)) + 1);
    for (int32_t i = 0; i < t.count; ++i)
        if (t.pickIds[i] != 0) ids.push_back(t.pickIds[i]), t.pickIds[i] = 0;
    if (selectOverlayId != 0) ids.push_back(selectOverlayId), selectOverlayId = 0;
    removeQuietly(materialViewId);
    removeQuietly(frameOverlayId);
    if (!ids.empty()) display().delp(ids.data(), static_cast<int32_t>(ids.size()));
}

namespace {

// Doubles per point of a point or segment sub-row: by the point list it
// belongs to (the nearest earlier list entry), else by its own form.
int32_t pointStride(const BqClassTable& t, int32_t e)
{
    const int32_t kind = std::abs(t.kinds[e]);
    if (bareCode(kind) == 3) return 6;
    int32_t stride = kind > 10000 ? 2 : 3;
    if (bareCode(kind) != 5) return stride;
    // A segment row does not tell how far apart its two points lie, so the search goes back to the
    // list that holds it. Behind a 10014 row the stride is 4, behind a 7 row it is 6. If no list
    // is found, the stride of its own form is used.
    for (int32_t i = e - 1; i >= 0; --i) {
        const int32_t owner = std::abs(t.kinds[i]);
        switch (owner) {
        case 7:
        case 9:
        case 10007:
        case 10009: return 6;
        case 14: return 5;
        case 10014: return 4;
        case 15:
        case 10015: return 8;
        case 6:
        case 8: return 3;
        case 10006:
        case 10008: return 2;
        default: break;
        }
    }
    return stride;
}

}  // namespace

// Old overlays are removed before the selection is examined, so calling this with nothing selected
// simply clears the highlight. The first selected entry decides the path: kind 137 gets the
// material view and the texture marks, other entries a coloured copy.
int32_t bqyodp2(void)
{
    WaitCursor cursor;
    removeQuietly(materialViewId);
    removeSelection();
    // selectedCount may be negative; its size gives the number of entries.
    const int32_t count = std::abs(selectedCount);
    const BqClassTable& t = bqClassTable;
    const double* s = bqEditState.stream;
    const int32_t length = bqEditState.streamLength;
    if (count == 0 || !s) return 0;
    const int32_t first = selectedEntries[0];
    if (first < 0 || first >= t.count) return 0;
    if (const int32_t r = bqyodp3(); r != 0) return r;
    if (std::abs(t.kinds[first]) == 137) return bqyzdp();
    if (count == 1 && t.levels[first] == 1) {
        // A single top-level entry of kind 22 or higher, except 124, gets no selection overlay.
        const int32_t k = kindAt(t, first);
        if (k >= 22 && k != 124) return 0;
    }
    kv::WorkLevel level("bqyodp2");
    double* buffer = nullptr;
    if (m_adgwbd(kSelectionWords, &buffer) != 0) return kv::fail(1);
    Figure fig(buffer, kSelectionWords);
    if (!fig.fits(7)) return kv::fail(1);
    fig.pushColour(127, true);
    for (int32_t j = 0; j < count && j < kClassTableEntries; ++j) {
        const int32_t e = selectedEntries[j];
        if (e < 0 || e >= t.count) continue;
        const int32_t at = t.words[e], k = kindAt(t, e);
        // With a positive level the table's word is an element header. For the point and segment
        // rows below, it is the first coordinate itself, so a header has to be made for them.
        if (t.levels[e] > 0) {
            const int32_t n = elementWords(s, length, at);
            if (n == 0) continue;
            if (!fig.fits(int64_t{n} + 1)) return kv::fail(1);
            const int32_t from = fig.used();
            fig.putAll(s + at, n);
            // elementWords accepts a negative length; the copy gets the positive one before its
            // attributes are dropped.
            setHighInt(fig.at(from), n - 1);
            if (!dropAttributes(fig, from)) return kv::fail(1);
            continue;
        }
        if (k == 2 || k == 3) {
            const int32_t stride = pointStride(t, e), dim = stride >= 3 ? 3 : 2;
            if (at < 0 || at + dim > length) break;
            if (!fig.fits(4)) return kv::fail(1);
            fig.put(makeHeader(dim == 3 ? 2 : 10002, dim));
            fig.putAll(s + at, dim);
            // Leaves the loop, not just this entry: a point or segment row is the last thing added
            // to the overlay.
            break;
        }
        if (k == 5) {
            const int32_t stride = pointStride(t, e), dim = stride == 2 || stride == 4 ? 2 : 3;
            // The second point starts one stride further on. With stride 6 the coordinates are
            // taken from at to at + 2 and from at + 6 to at + 8; the doubles between them are
            // skipped.
            const int32_t second = stride == 2 ? 2 : stride;
            if (at < 0 || int64_t{at} + second + dim > length) break;
            if (!fig.fits(7)) return kv::fail(1);
            fig.put(makeHeader(dim == 3 ? 5 : 10005, 2 * dim));
            fig.putAll(s + at, dim);
            fig.putAll(s + at + second, dim);
            break;
        }
        if (k == 25 || k == 26 || k == 65 || k == 213) {
            const int32_t n = elementWords(s, length, at);
            if (n == 0) continue;
            if (!fig.fits(int64_t{n} + 1)) return kv::fail(1);
            fig.putAll(s + at, n);
        }
    }
    if (!fig.fits(2)) return kv::fail(1);
    fig.pull();
    if (display().tempShowPreview(buffer, fig.used(), &selectOverlayId) != 0) return kv::fail(2);
    return 0;
}

namespace {

// The attribute words of the figure under edit's material record (empty
// when a link of the chain is missing).
std::vector<double> figureMaterial()
{
    std::vector<double> words;
    if (bqEditState.editedRecord == 0) return words;
    const int32_t figure = m_a4gokk(bqEditState.editedRecord);
    if (figure == 0) return words;
    int32_t owner = 0, got = 0, cursor = 0;
    m_a4sfp(figure, 1, &owner, 1, &got, &cursor);
    if (got < 1 || owner == 0) return words;
    const int32_t material = m_a4sf1(owner, 17);
    if (material == 0) return words;
    const int32_t size = m_a4gdsz(material);
    if (size <= 1) return words;
    // The record size counts 4-byte units, two per double. An odd last unit is dropped, so 41
    // units give 20 words and the copy stays within raw.
    words.resize(static_cast<size_t>(size / 2));
    std::vector<int32_t> raw(static_cast<size_t>(size), 0);
    m_a4gdn(material, 1, size, raw.data(), &got);
    std::memcpy(words.data(), raw.data(), sizeof(double) * words.size());
    return words;
}

// The words of an attribute pull at at: its header alone for count 0, else
// header, count word and the n words it holds; 0 when it runs past.
int32_t pullWords(const double* s, int32_t length, int32_t at)
{
    if (highInt(s + at) == 0) return 1;
    if (at + 1 >= length) return 0;
    // A negative count word is taken as 0, which leaves the header and the count word.
    const int64_t n = 2 + int64_t{std::max(lowInt(s + at + 1), 0)};
    return at + n > length ? 0 : static_cast<int32_t>(n);
}

}  // namespace

// A selection that is no bracket, a bracket without its end or one followed by kind 100 returns 0
// with nothing shown, so bqyodp2 can call this for any selection.
int32_t bqyodp3(void)
{
    removeQuietly(materialViewId);
    const BqClassTable& t = bqClassTable;
    const double* s = bqEditState.stream;
    const int32_t length = bqEditState.streamLength;
    if (selectedCount == 0 || !s) return 0;
    const int32_t push = selectedEntries[0];
    if (push < 0 || push >= t.count || std::abs(t.kinds[push]) != 137) return 0;
    if (push + 1 < t.count && std::abs(t.kinds[push + 1]) == 100) return 0;
    // Brackets nest, so the matching end is where the depth returns to 0: in 137, 137, 138, 138
    // the first entry is closed by the last.
    int32_t depth = 1, pull = -1;
    for (int32_t i = push + 1; i < t.count; ++i) {
        const int32_t k = std::abs(t.kinds[i]);
        if (k == 137) ++depth;
        if (k == 138 && --depth == 0) {
            pull = i;
            break;
        }
    }
    if (pull < 0) return 0;
    const int32_t from = t.words[push], pullAt = t.words[pull];
    if (from < 0 || pullAt < from || pullAt >= length) return 0;
    const int32_t pullLength = pullWords(s, length, pullAt);
    if (pullLength == 0) return 0;
    // Runs from the push header to the last word of the pull, both included.
    const int32_t len = pullAt + pullLength - from;

    // The view: the figure's material around the bracket, converted from
    // the current system into the frame figures are read into.
    const std::vector<double> material = figureMaterial();
    const int32_t m = static_cast<int32_t>(material.size());
    std::vector<double> view;
    // The four extra words are the outer push header with its count word and the outer pull with
    // its zero word.
    view.reserve(static_cast<size_t>(m + len + 4));
    view.push_back(makeHeader(EC::AttrPush, 1));
    view.push_back(intWord(m, 0));
    view.insert(view.end(), material.begin(), material.end());
    view.insert(view.end(), s + from, s + from + len);
    view.push_back(makeHeader(EC::AttrPull, 1));
    view.push_back(0.0);
    int32_t target = 0, attributes = 0;
    a7GetReadFrame(&target, &attributes);
    const int32_t current = a7CurrentCoordSystem();
    // Starts as a copy so that the view is shown unchanged when both systems are the same;
    // otherwise the transformed rows replace it.
    std::vector<double> shown(view);
    if (current != target) {
        double frame[12];
        // The cause is kept in the thousands and the 2 marks this function: a cause of 7 gives
        // 7002. The display failure below is coded likewise, with azerr preferred when it is set.
        if (const int32_t r = a7FrameTransform(current, target, frame); r != 0) return kv::fail(r * 1000 + 2);
        a7TransformRows(frame, view.data(), static_cast<int32_t>(view.size()), shown.data());
    }
    if (const int32_t r = display().tempShow(shown.data(), static_cast<int32_t>(shown.size()), &materialViewId);
        r != 0) {
        materialViewId = 0;
        return kv::fail((azerr != 0 ? azerr : r) * 1000 + 2);
    }
    return 0;
}

// The marks are stored under the bracket entry's pick id, so bqyodp and bqyodl take them down with
// the other entries. Marks from an earlier call are deleted first, even if the bracket then turns
// out to have no texture record.
int32_t bqyzdp(void)
{
    BqClassTable& t = bqClassTable;
    const double* s = bqEditState.stream;
    const int32_t length = bqEditState.streamLength;
    if (selectedCount == 0 || !s) return 0;
    const int32_t e = selectedEntries[0];
    if (e < 0 || e >= t.count || std::abs(t.kinds[e]) != 137) return 0;
    if (t.pickIds[e] != 0) {
        display().delp(&t.pickIds[e], 1);
        t.pickIds[e] = 0;
    }
    const int32_t w = t.words[e];
    if (w < 0 || w + 1 >= length || highInt(s + w) == 0) return 0;
    // The count word tells how far the push reaches; the end is also held to the stream's length.
    const int64_t end = std::min<int64_t>(int64_t{w} + 2 + std::max(lowInt(s + w + 1), 0), length);
    int64_t a = w + 2;
    // Steps over the attribute records in the push until one with code 83 is met. A negative
    // length would move the search backwards, so it ends the call.
    while (a < end && lowInt(s + a) != 83) {
        const int32_t n = highInt(s + a);
        if (n < 0) return 0;
        a += 1 + n;
    }
    // The record must have exactly 15 words, the last of them before the end of the push, because
    // the reads below use fixed places in it.
    if (a >= end || highInt(s + a) != 15 || a + 15 >= end) return 0;
    // Words 2 and 3 are the tile's extents along the two directions, 4 to 6 the origin, 7 to 9 the
    // first direction and 10 to 12 the second.
    const double su = s[a + 2], sv = s[a + 3];
    const double* o = s + a + 4;
    const double* u = s + a + 7;
    const double* v = s + a + 10;
    auto along = [&](double* p, double fu, double fv) {
        for (int c = 0; c < 3; ++c) p[c] = o[c] + fu * u[c] + fv * v[c];
    };

    kv::WorkLevel level("bqyzdp");
    // The size is fixed: 7 words of push, 12 for three points, 20 for two polylines, 44 for two
    // texts and 2 for the pull make 85. The first 39 are therefore put without a test.
    double buffer[100];
    Figure fig(buffer, 100);
    fig.pushColour(127, true, true);
    double pu[3], pv[3], tile[3][3];
    along(pu, 6000, 0), along(pv, 0, 6000);
    along(tile[0], su, 0), along(tile[1], su, sv), along(tile[2], 0, sv);
    for (const double* p : {o, static_cast<const double*>(pu), static_cast<const double*>(pv)}) {
        fig.put(makeHeader(EC::Point, 3));
        fig.putAll(p, 3);
    }
    // The first line joins the two axis ends through the origin; the second runs over the tile's
    // three other corners.
    fig.put(makeHeader(EC::OpenPolyline, 9));
    fig.putAll(pu, 3), fig.putAll(o, 3), fig.putAll(pv, 3);
    fig.put(makeHeader(EC::OpenPolyline, 9));
    for (const double* p : tile) fig.putAll(p, 3);

    int32_t window = 0;
    awGetCurWin(&window);
    const double scale = awGetDrawScale();
    // The letter height is divided by the draw scale, so 10 becomes 5 at scale 2. A scale of 0 is
    // taken as 1 to avoid the division.
    double h = 10.0 / (scale != 0 ? scale : 1.0);
    // The font name as the drawing stores it (Shift-JIS, 13 bytes).
    static const unsigned char kFontSjis[] = {0x82, 0x6c, 0x82, 0x72, 0x20, 0x83, 0x53,
                                              0x83, 0x56, 0x83, 0x62, 0x83, 0x4e};
    const int32_t fontBytes = static_cast<int32_t>(sizeof kFontSjis);
    // One byte more than the name, rounded up to whole doubles: 13 bytes take 2 words. The unused
    // bytes stay zero because text is cleared at its definition.
    const int32_t fontWords = (fontBytes + 1 + 7) / 8;
    if (fontWords > 27) return kv::fail(1);
    double text[22 + 27] = {};
    // With 2 font words this is 22: 6 words up to the font, then 3 of position, 9 of axes, a count
    // word and the letter. The header holds one less, and the order of the writes below must match
    // it.
    const int32_t textWords = 6 + fontWords + 14;
    int32_t i = 0;
    text[i++] = makeHeader(EC::Text, textWords - 1);
    text[i++] = makeHeader(EC::TextAttribute, 4 + fontWords);
    text[i++] = floatWord(0x50001, static_cast<float>(h));
    float hw[2] = {static_cast<float>(h), 0.0f};
    std::memcpy(&text[i++], hw, 8);
    float angle[2] = {90.0f, 0.0f};
    std::memcpy(&text[i++], angle, 8);
    text[i++] = intWord(0, fontBytes);
    std::memcpy(&text[i], kFontSjis, static_cast<size_t>(fontBytes));
    i += fontWords;
    // From here on h is half the letter height, the distance between the end of an axis and its
    // letter.
    h /= 2;
    int32_t viewSystem = 0;
    double viewFrame[12] = {};
    awGetViewFrame(window, &viewSystem, viewFrame);
    int32_t target = 0, attributes = 0;
    a7GetReadFrame(&target, &attributes);
    double axes[9];
    // The three vectors start at word 3 of the frame. The copy serves when the view already uses
    // the target system; otherwise the vectors are converted, so that the letters are placed in
    // the system the marks are shown in.
    std::memcpy(axes, viewFrame + 3, sizeof axes);
    if (target != viewSystem) a7FrameVectors(viewSystem, viewFrame + 3, 3, target, axes);
    const int32_t position = i;
    for (int c = 0; c < 3; ++c) text[position + c] = pu[c] + h * axes[c];
    i += 3;
    std::memcpy(&text[i], axes, sizeof axes);
    i += 9;
    text[i++] = intWord(0, 1);
    const int32_t letter = i;
    text[i++] = intWord('x', 0);
    if (!fig.fits(2 * int64_t{textWords} + 2)) return kv::fail(1);
    fig.putAll(text, textWords);
    // The second text reuses the first and replaces just position and letter. It is shifted along
    // the second view axis, where the first was shifted along the first.
    for (int c = 0; c < 3; ++c) text[position + c] = pv[c] + h * axes[3 + c];
    text[letter] = intWord('Y', 0);
    fig.putAll(text, textWords);
    fig.pull();
    if (display().tempShowPreview(buffer, fig.used(), &t.pickIds[e]) != 0) {
        t.pickIds[e] = 0;
        return kv::fail(1);
    }
    return 0;
}
