// The display target list of an element: windows, context owners, display
// sets, flags, depths and base sets.
#include "view/displayhooks.h"
#include "view/targets.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "hlwa4/database.h"
#include "hlwaz/status.h"
#include "view/checks.h"
#include "view/dispoptions.h"
#include "view/projection.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "window/gllight.h"
#include "recwords.h"

namespace {

constexpr int32_t kMaxWindows = 100;
// Depth given to a master's base entry when masterBaseSet has to create it.
constexpr float kBaseDepth = 0.5f;
// Starting depth of each target in aoDispPrepare. It stands for key 0, which has no index entry;
// other keys replace it with the depth from their entry.
constexpr float kKeyZeroDepth = 0.6f;

// One list shared by all the functions here. Each preparation overwrites it, so what aoDispTargets
// points to describes the latest call only. Entries count from 1, which is why they are stored
// with t[++n] and last equals their number.
DispTargetList gList{};

using kvview::asFloat;
using kvview::bitsOf;

// Flat figures of sheet windows would sit on the window's base depth; the
// table keeps none yet, so it is 0 for every window.
float baseDepthOf(int32_t) { return 0.0f; }

int32_t rawKind(int32_t w)
{
    const int s = kv::view::slotOf(w);
    return s < 0 ? 0 : kv::view::table().kind[s];
}

int32_t dimension(int32_t w)
{
    int32_t options[9] = {};
    awGetViewOptions(w, options);
    return options[1];
}

void emptyList()
{
    // The entries themselves stay in place; first and last at 0 are what marks the list as empty.
    gList.first = 0;
    gList.last = 0;
}

// Resolves the key's attribute records and makes them current for the
// lists about to be compiled.
void applyAttributes(int32_t key, bool windows)
{
    // Cleared before the hook is asked, so that a failing call does not leave the attributes of
    // the previous key.
    gList.attrList = 0;
    gList.attrCount = 0;
    int32_t list = 0, words = 0;
    if (kv::view::elementHooks().aoElemColour(key, &list, gList.attrs, DispTargetList::kAttrWords, &words) == 0) {
        gList.attrList = list;
        gList.attrCount = std::clamp(words, 0, DispTargetList::kAttrWords / 2);
    }
    if (gList.attrCount > 0) {
        // The stack is cut back before the push, so attributes replace those of the key before
        // instead of piling up on them.
        a7AttrTruncate(1);
        a7AttrPush(gList.attrs, gList.attrUnits());
    }
    // Null is passed when the element has no attributes, so the material is still set and not left
    // from an earlier element.
    if (windows) ajwSetMaterial(gList.attrCount > 0 ? gList.attrs : nullptr, gList.attrUnits());
}

// The master's base pseudo entry (-2), made with depth 0.5 when missing.
KeySetNo masterBaseSet(int32_t master)
{
    int32_t rec[5] = {}, found = 0;
    aoIdxLookup(master, -2, rec, &found);
    if (found == 1) return rec[4];
    // Key, 0, flags and depth, in the order the index records show them. The depth travels as the
    // bit pattern of the float, which asFloat turns back on reading.
    const int32_t entry[4] = {-2, 0, 3, bitsOf(kBaseDepth)};
    int32_t set = 0;
    if (alect2(master, entry, &set, 1) != 0) return 0;
    return set;
}

// Unlike masterBaseSet, this creates nothing: a window without a -2 entry simply has base set 0.
KeySetNo ownBaseSet(int32_t w)
{
    int32_t rec[5] = {}, found = 0;
    aoIdxLookup(w, -2, rec, &found);
    return found == 1 ? rec[4] : 0;
}

// Called after the entries are in place. The list also notes which database was current, since its
// key and sets belong to that one.
void storeHeader(int32_t key, int32_t n)
{
    gList.first = 1;
    gList.last = n;
    gList.key = key;
    int32_t db = 0;
    m_a2qvcb(&db);
    gList.database = db;
}

std::vector<int32_t> enumerate(int32_t key)
{
    // Keys -1, 0, 1 and -3 to -6 go to the narrower enumeration; -2, keys from 2 up and keys below
    // -6 take the wide one.
    const bool wide = key >= 2 || key == -2 || key < -6;
    std::vector<int32_t> out(kMaxWindows);
    int32_t count = 0, cursor = 0;
    if (wide)
        awEnumWins10(out.data(), kMaxWindows, &count, &cursor);
    else
        awEnumWins2(out.data(), kMaxWindows, &count, &cursor);
    out.resize(static_cast<size_t>(std::clamp(count, 0, kMaxWindows)));
    return out;
}

}  // namespace

extern "C" {

DispTargetList* aoDispTargets(void) { return &gList; }

// Builds the list for one key from the windows open now. A window joins when its index has an
// entry for the key; for key 0 the class hook is asked instead and each enumerated window joins.
// Without any target the list is emptied and the result is 10.
int32_t aoDispPrepare(int32_t key)
{
    const std::vector<int32_t> wins = enumerate(key);
    applyAttributes(key, !wins.empty());
    int32_t n = 0;
    std::vector<int32_t> mastersSeen;
    for (const int32_t w : wins) {
        DispTarget t{w, w, 0, 3, kKeyZeroDepth, 0, -1};
        bool useMaster = false;
        // Here set stays 0 and flags stay 3, since there is no entry to take them from.
        if (key == 0) {
            useMaster = kv::view::elementHooks().aoClassShown(w, 0) == 0;
        } else {
            int32_t rec[5] = {}, found = 0;
            aoIdxLookup(w, key, rec, &found);
            if (found != 1) continue;
            int32_t refs = 0;
            aoIdxCount(rec[4], &refs);
            // A set that is referenced is shown through the window's master, which therefore
            // becomes the owner.
            useMaster = refs != 0;
            t.flags = rec[2];
            t.set = rec[4];
            t.depth = asFloat(rec[3]);
        }
        t.depth += baseDepthOf(w);
        const int32_t master = useMaster ? aoMasterFor(w, key) : 0;
        if (master > 0) {
            t.baseSet = masterBaseSet(master);
            const bool firstOfMaster =
                std::find(mastersSeen.begin(), mastersSeen.end(), master) == mastersSeen.end();
            if (firstOfMaster) mastersSeen.push_back(master);
            // The sign tells the first window of a master from the later ones. If windows 3 and 5
            // share master 1, their owners become 1 and -1.
            t.owner = firstOfMaster ? master : -master;
        } else {
            t.baseSet = ownBaseSet(w);
        }
        if (n >= DispTargetList::kSlots) break;
        gList.t[++n] = t;
    }
    if (key == -2) {
        // The masters' own base groups are drawn through the first window
        // that uses each master.
        const int32_t shown = n;
        std::vector<int32_t> done;
        for (int32_t i = 1; i <= shown && n < DispTargetList::kSlots; ++i) {
            const int32_t master = aoMasterFor(gList.t[i].window, key);
            if (master <= 0 || std::find(done.begin(), done.end(), master) != done.end()) continue;
            done.push_back(master);
            int32_t rec[5] = {}, found = 0;
            aoIdxLookup(master, -2, rec, &found);
            if (found != 1) continue;
            // The master's base set serves both as the set to draw and as the base set, while the
            // window stays the view it is drawn through.
            gList.t[++n] = DispTarget{gList.t[i].window, master, rec[4], rec[2], asFloat(rec[3]), rec[4], -1};
        }
    }
    if (n == 0) {
        emptyList();
        return kv::fail(10);
    }
    storeHeader(key, n);
    return 0;
}

namespace {

// The common core of aoDrawList and aoDrawListKeyed; records is null for
// the keyed form.
int32_t drawListCore(int32_t key, const int32_t* records, const int32_t* windows, const float* depths,
                     const KeySetNo* sets, int32_t count)
{
    // The old list is emptied before each refusal, so that targets of an earlier call are not
    // taken for this one's.
    if (count > kMaxWindows) {
        emptyList();
        return kv::fail(1);
    }
    if (count <= 0) {
        emptyList();
        return kv::fail(10);
    }
    // For keys up to 1 the attributes in the list are left as they were.
    if (key > 1) applyAttributes(key, true);

    // 2D views first, then the other views, the second-variant windows last.
    std::vector<int32_t> order;
    // The order holds indexes and not window numbers, so windows, records, depths and sets can all
    // still be addressed through it after sorting.
    for (int32_t i = 0; i < count; ++i)
        if (dimension(windows[i]) == 2 && rawKind(windows[i]) != 4) order.push_back(i);
    // Marks where the second group begins. Together with lateStart it gives dropMaster the range
    // to search, so each master is looked for among its own kind of view.
    const size_t middleStart = order.size();
    for (int32_t i = 0; i < count; ++i)
        if (dimension(windows[i]) != 2 && rawKind(windows[i]) != 4) order.push_back(i);
    const size_t lateStart = order.size();
    for (int32_t i = 0; i < count; ++i)
        if (rawKind(windows[i]) == 4) order.push_back(i);

    const int32_t modelMaster = awViewServices().slotRootWindow(0);
    const int32_t drawingMaster = awViewServices().slotRootWindow(1);
    bool modelShown = false, drawingShown = false;
    // A record has five words per window, with the set in the last; the keyed form passes the sets
    // as an array of their own.
    auto setOf = [&](size_t idx) { return records ? records[5 * idx + 4] : sets[idx]; };
    // A master listed among its own views is drawn through them, when a view
    // shares its set; a master whose set no view shares is built as itself,
    // or it would show nothing.
    auto dropMaster = [&](size_t from, size_t to, int32_t master, bool* shown) {
        // A master that is alone in its range is kept, as there is no view to draw it through.
        if (master <= 0 || to - from <= 1) return to;
        for (size_t j = from; j < to; ++j) {
            if (windows[order[j]] != master) continue;
            const KeySetNo own = setOf(order[j]);
            // A master without a set of its own counts as shared and is dropped as well.
            bool shared = own == 0;
            for (size_t k = from; k < to && !shared; ++k)
                shared = k != j && setOf(order[k]) == own;
            if (!shared) return to;
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(j));
            *shown = true;
            return to - 1;
        }
        return to;
    };
    // Dropping an entry moves the last group forward by one. The returned end is therefore used as
    // its start in the next call, not the old lateStart.
    const size_t lateStart2 = dropMaster(middleStart, lateStart, modelMaster, &modelShown);
    dropMaster(lateStart2, order.size(), drawingMaster, &drawingShown);

    bool modelUsed = false, drawingUsed = false;
    int32_t n = 0;
    for (const size_t idx : order) {
        const int32_t w = windows[idx];
        DispTarget t{w, w, 0, 3, 0.0f, 0, -1};
        if (records == nullptr) {
            t.depth = depths[idx] + baseDepthOf(w);
            t.set = sets[idx];
        } else {
            const int32_t* r = records + 5 * idx;
            t.flags = r[2];
            const float d = asFloat(r[3]);
            // The base depth is applied away from zero, so a negative depth keeps its sign.
            t.depth = d > 0 ? d + baseDepthOf(w) : d - baseDepthOf(w);
            t.set = r[4];
        }
        const bool own = aoOwnSetTest(w, key) != 0;
        const int32_t master = aoMasterFor(w, key);
        t.baseSet = own || master <= 0 ? ownBaseSet(w) : masterBaseSet(master);

        int32_t refs = 0;
        if (t.set != 0) aoIdxCount(t.set, &refs);
        // In these cases the window owns its lists itself: it is a 2D view, its set has no
        // references, key 0 comes without a set where the window has its own, or there is no
        // master.
        if (dimension(w) == 2 || refs == 0 || (key == 0 && t.set == 0 && own) || master <= 0) {
            t.owner = w;
        } else {
            // When both roots are the same window, the model's pair of flags is used.
            const bool isDrawing = master == drawingMaster && master != modelMaster;
            bool& shown = isDrawing ? drawingShown : modelShown;
            bool& used = isDrawing ? drawingUsed : modelUsed;
            // The comma makes sure the options are read before AoDisplayMode is tested. In mode 0,
            // if master 1 was dropped above and views 3 and 4 remain, view 3 gets owner 1 and view
            // 4 gets -1, so the dropped master still has one view standing for it.
            const bool positive = (aoReadDisplayOptions(), AoDisplayMode) != 0 || master == w ||
                                  (shown && !used) || (!shown && refs == 1);
            if (shown) used = true;
            t.owner = positive ? master : -master;
        }
        if (n >= DispTargetList::kSlots) break;
        gList.t[++n] = t;
    }
    if (n == 0) {
        emptyList();
        return kv::fail(10);
    }
    storeHeader(key, n);
    return 0;
}

}  // namespace

// The key of the first record is used for the whole list, so all records must be for the same
// element. It is not read when count is 0 or less.
int32_t aoDrawList(const int32_t* records, const int32_t* windows, int32_t count)
{
    const int32_t key = count > 0 ? records[0] : 0;
    return drawListCore(key, records, windows, nullptr, nullptr, count);
}

int32_t aoDrawListKeyed(const int32_t* keyHolder, const int32_t* windows, const float* depths,
                        const KeySetNo* sets, int32_t count)
{
    return drawListCore(keyHolder[0], nullptr, windows, depths, sets, count);
}

// Goes through window numbers 1 to 100 and collects those whose index has the element. Windows and
// records are filled side by side, five words per record. Code 1 means that more than max were
// found; the first max are then valid.
int32_t aoWinsShowing(int32_t elem, int32_t* windows, int32_t* records, int32_t max, int32_t* count)
{
    *count = 0;
    for (int32_t w = 1; w <= kMaxWindows; ++w) {
        if (aoIdxWinSet(w) == 0) continue;
        int32_t rec[5] = {}, found = 0;
        aoIdxLookup(w, elem, rec, &found);
        // Entries with flag 0x10 are passed over as if the window did not have the element.
        if (found != 1 || (rec[2] & 0x10) != 0) continue;
        if (*count >= max) return kv::fail(1);
        windows[*count] = w;
        std::memcpy(records + 5 * *count, rec, sizeof rec);
        ++*count;
    }
    return 0;
}

void aoIsIdxEntry(KeySetNo ks, int32_t key, int32_t* found)
{
    int32_t rec[11] = {};
    // A miss is a normal answer here, so the error code it may leave is put back.
    const int32_t saved = azerr;
    *found = ks != 0 && aoIdxGet(ks, key, rec) == 0 ? 1 : 0;
    azerr = saved;
}

int32_t aoEntriesBox(int32_t w, const int32_t* entries, int32_t nWords, float* box)
{
    std::vector<float> boxes;
    // Entries are 11 words each; words left over at the end that do not make a full entry are
    // ignored.
    for (int32_t i = 0; i + 11 <= nWords; i += 11) {
        float b[6] = {};
        if (kv::view::elementHooks().elemViewBox(w, entries + i, b) != 0) continue;
        // The view box has three coordinates per corner. The third of each, b[2] and b[5], is left
        // out, giving the four floats per box that aoViewBoxesBox takes. If no entry had a box,
        // that call fails with 1.
        boxes.insert(boxes.end(), {b[0], b[1], b[3], b[4]});
    }
    return aoViewBoxesBox(w, boxes.data(), static_cast<int32_t>(boxes.size() / 4), box);
}

// Each box is a low corner followed by a high corner, two floats each. With no boxes the call
// fails and box is not written.
int32_t aoViewBoxesBox(int32_t w, const float* boxes, int32_t n, float* box)
{
    if (n <= 0 || boxes == nullptr) return kv::fail(1);
    // Starts from the first box and not from zero, which would otherwise pull the origin into the
    // result.
    float lo[2] = {boxes[0], boxes[1]}, hi[2] = {boxes[2], boxes[3]};
    for (int32_t i = 1; i < n; ++i) {
        const float* b = boxes + 4 * i;
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], b[k]);
            hi[k] = std::max(hi[k], b[2 + k]);
        }
    }
    // Four screen pixels on every side keep line widths and markers inside.
    double fx = 0, fy = 0;
    awGetDeviceFactors(w, &fx, &fy);
    const int s = kv::view::slotOf(w);
    const int32_t width = s < 0 ? 0 : kv::view::table().clientRect[s][2] - kv::view::table().clientRect[s][0];
    const double scale = s < 0 || kv::view::table().viewScale[s] <= 0 ? 1.0 : kv::view::table().viewScale[s];
    // The device range is 2 wide, so one pixel is 2 / fx / width before the view scale. With fx 1,
    // width 1000 and scale 2, a pixel is 0.002 and the pad is 4 * 0.002 / 2 = 0.004. A window
    // without a slot has width 0 and gets no pad.
    const double pixel = fx > 0 && width > 0 ? 2.0 / fx / width : 0.0;
    const float pad = static_cast<float>(4.0 * pixel / scale);
    box[0] = lo[0] - pad;
    box[1] = lo[1] - pad;
    box[2] = hi[0] + pad;
    box[3] = hi[1] + pad;
    return 0;
}

}  // extern "C"
