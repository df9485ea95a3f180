// Colour classes of the repaint, the marker scale of perspective views and
// the selection highlight drawn again after a repaint.
//
// Invariants
//  - GL list 1 of the current context is the class list: class 0 without an
//    override deletes it; the other classes compile it when they have a
//    colour, transparency or override to put in.
//  - aoEdgeFaceState (w, 0, 0) always leaves polygon offset off and the
//    window's own polygon mode, lighting, translucency and texturing.
#include "output/api.h"
#include "view/displayhooks.h"
#include "view/edgeface.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "colourentry.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/register.h"
#include "view/removal.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "view/targets.h"
#include "window/glstate.h"

namespace {

// Compiled by compileClassList and deleted by resetState, in whichever context is current at the
// time.
constexpr int32_t kClassList = 1;
constexpr int32_t kMaxWindows = 100;
// Per pass class k: polygon mode (-99 from the override's fill record) and
// colour source (1 the windows' second colour, 2/3/0 "NORIXCOL" 127/106/121,
// -1 none).
constexpr std::array<int32_t, 10> kPolygon = {-99, 1, 9, 0, -99, -1, 0, -99, 3, 0};
constexpr std::array<int32_t, 10> kSource = {-1, 1, 2, 1, 3, 1, -1, -1, -1, 0};
constexpr int32_t kOverrideWords = 100;

// One attribute record as 32-bit words (code, count, payload).
using Record = std::vector<int32_t>;

// An empty record means the override does not set that attribute, and callers test for it with
// empty().
struct Override {
    Record colour, transparency, lineType, width, fill;
};

// A record's head is one 64-bit word with the code in its low half and the payload count in its
// high half.
int32_t lowOf(int64_t w) { return static_cast<int32_t>(w & 0xFFFFFFFF); }
int32_t highOf(int64_t w) { return static_cast<int32_t>(static_cast<uint64_t>(w) >> 32); }

// The records of attribute override o; unreadable counts as absent.
Override readOverride(int32_t o)
{
    Override r;
    if (o <= 0) return r;
    std::vector<double> words(kOverrideWords);
    int32_t n = 0;
    // An override that cannot be read must not leave an error behind, so the status is put back on
    // that path.
    const int32_t saved = azerr;
    if (aoReadIdxData(o, words.data(), kOverrideWords, &n) != 0) {
        azerr = saved;
        return r;
    }
    // The count sets how far the walk below reads, so it is held within the buffer.
    n = std::clamp(n, 0, kOverrideWords);
    for (int32_t at = 0; at < n;) {
        int64_t head = 0;
        std::memcpy(&head, &words[static_cast<size_t>(at)], 8);
        const int32_t code = lowOf(head), count = highOf(head);
        // A negative count or a payload running past the end stops the walk, and the records found
        // before it are kept. With n = 3, a head at 0 with count 2 just fits.
        if (count < 0 || at + 1 + count > n) break;
        // The count is in 64-bit words and the record in 32-bit ones, head included: count 2 makes
        // 6 words.
        Record rec(static_cast<size_t>(2 * (count + 1)));
        std::memcpy(rec.data(), &words[static_cast<size_t>(at)], rec.size() * sizeof(int32_t));
        switch (code) {
        case 74: r.colour = rec; break;
        case 75: {
            double t = 0;
            if (count >= 1) std::memcpy(&t, &words[static_cast<size_t>(at + 1)], 8);
            // A transparency of zero is dropped, so aoEdgeFaceState sees the same empty record as
            // for an override without one and may turn translucency off.
            if (t != 0) r.transparency = rec;
            break;
        }
        case 73: r.lineType = rec; break;
        case 76: r.width = rec; break;
        case 72: r.fill = rec; break;
        default: break;
        }
        at += 1 + count;
    }
    return r;
}

Record rgbColour(float red, float green, float blue)
{
    // The colour's floats start at word 3, after code, count and a zero word. The face colour in
    // aoEdgeFaceState is taken from that position.
    Record r{74, 2, 0, 0, 0, 0};
    const float c[3] = {red, green, blue};
    std::memcpy(&r[3], c, sizeof c);
    return r;
}

Record tableColour(int32_t index)
{
    int32_t rgb[3] = {};
    kvview::colourEntry(index, rgb);
    // Table entries run from 0 to 255 and the record wants 0 to 1, so 51 becomes 0.2.
    return rgbColour(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
}

// The state list that holds the class's fill record: the renderer calls it
// after list 1 only where polygons may be drawn (see callOverrideList).
constexpr int32_t kFillPartList = 10;

void playClassRecords(std::vector<Record>::const_iterator from, std::vector<Record>::const_iterator to)
{
    for (; from != to; ++from) {
        const Record& r = *from;
        // Shorter records have a head but no payload, and the routines below would be handed
        // nothing to read.
        if (r.size() < 3) continue;
        switch (r[0]) {
        case 72: ajApplyFill(r.data()); break;
        case 73: ajApplyLineType(r.data()); break;
        case 74: ajSetMaterialColour(r.data()); break;
        case 75: ajSetTransparency(r.data()); break;
        case 76: ajApplyLineWidth(r.data()); break;
        default: break;
        }
    }
}

// Compiles the records into list 1 of the current context through the
// renderer's attribute routines: a played stream would call the class list
// itself while it is being compiled. A fill record at the end goes to the
// fill part instead: list 1 then the fill part make the same GL calls as
// the records in one list.
void compileClassList(const std::vector<Record>& records)
{
    // Zero means there is no separate fill part, and then a fill record is played into list 1 with
    // the others.
    const int32_t fillPart = ajwGetStateList(kFillPartList);
    auto split = records.end();
    // Only the last record is looked at, so a caller with a fill record must push it last to have
    // it land in the fill part.
    if (fillPart != 0 && !records.empty() && records.back().size() >= 3 && records.back()[0] == 72) --split;
    if (ajNewStateList(kClassList) != 0) return;
    playClassRecords(records.begin(), split);
    ajEndList();
    if (fillPart == 0) return;
    if (split == records.end()) {
        // Without a fill record the fill part is removed, or the fill of an earlier class would
        // still be called after list 1.
        ajDeleteLists(&fillPart, 1);
        return;
    }
    if (ajNewStateList(fillPart) != 0) return;
    playClassRecords(split, records.end());
    ajEndList();
}

// The kind is the first payload word, and -1 stands for an override without a fill record.
int32_t fillKind(const Override& ov) { return ov.fill.size() >= 3 ? ov.fill[2] : -1; }

void polygonWithFill(int32_t mode, const Record& fill)
{
    // The record's data with its first word -1.0 asks for the pattern.
    std::array<int32_t, 4> data{};
    // Copies at most four payload words and leaves the rest zero. The caller comes here only for
    // fill kind 2, so the record has at least three words and size() - 2 cannot wrap.
    std::copy_n(fill.begin() + 2, std::min<size_t>(fill.size() - 2, data.size()), data.begin());
    const float pattern = -1.0f;
    std::memcpy(&data[0], &pattern, sizeof pattern);
    ajwPolygonModeFill(mode, data.data());
}

void resetState(int32_t w, const std::array<int32_t, 9>& opts, const std::array<int32_t, 3>& pair)
{
    const int32_t lists[2] = {kClassList, ajwGetStateList(kFillPartList)};
    ajDeleteLists(&lists[0], 1);
    if (lists[1] != 0) ajDeleteLists(&lists[1], 1);
    // Output mode 2 draws in black, so even class 0 needs a class list there. It is compiled after
    // the deletion above, which would otherwise remove it again.
    if (kv::output::api().outputMode() == 2) compileClassList({rgbColour(0, 0, 0)});
    ajwDepthMode(1);
    const int32_t d = opts[kv::view::kOptDisplayMode];
    if (opts[kv::view::kOptDisplay] == 3) ajwSetLighting(opts[kv::view::kOptLight]);
    // With display mode 0 the polygon mode is set while translucency and texturing are both off.
    // The window's own pair follows in every case, so it is what remains afterwards.
    ajwSetTranslucency(d != 0 ? pair[0] : 0);
    ajwSetTexturing(d != 0 ? pair[1] : 0);
    ajwPolygonMode(d);
    ajwSetTranslucency(pair[0]);
    ajwSetTexturing(pair[1]);
    // Classes 5 and 7 switch the offset on and nothing else in these functions switches it off.
    glDisable(GL_POLYGON_OFFSET_FILL);
    (void)w;
}

// The enumeration of the current database with sub-views, all kinds and
// every sheet window.
std::vector<int32_t> allWindows()
{
    std::vector<int32_t> out(kMaxWindows);
    int32_t count = 0, cursor = 0;
    awEnumWins14(out.data(), kMaxWindows, &count, &cursor);
    // The count is clamped before the resize, so the result never grows beyond the buffer that was
    // filled.
    out.resize(static_cast<size_t>(std::clamp(count, 0, kMaxWindows)));
    return out;
}

void setClassEverywhere(int32_t w, int32_t cls)
{
    // A single window is handled in the context that is already current, so the caller has to make
    // it so. With w = 0 each window's context is made current in turn, and the earlier one is not
    // put back.
    if (w != 0) {
        aoEdgeFaceState(w, cls, 0);
        return;
    }
    // The first window of kind 4 and the first with display option 3 are remembered, to stand for
    // their masters after the loop.
    int32_t kind4 = 0, view3d = 0;
    for (const int32_t n : allWindows()) {
        awMakeCurrent(n, 0);
        aoEdgeFaceState(n, cls, 0);
        int32_t kind = 0;
        awGetWinKind(n, &kind);
        if (kind == 4 && kind4 == 0) kind4 = n;
        int32_t opts[9] = {};
        awGetViewOptions(n, opts);
        if (opts[1] == 3 && view3d == 0) view3d = n;
    }
    // The masters compile the shared sets, so their contexts take the class too.
    const int32_t model = awViewServices().slotRootWindow(0), drawing = awViewServices().slotRootWindow(1);
    if (view3d != 0 && model > 0) {
        awMakeCurrent(view3d, model);
        aoEdgeFaceState(view3d, cls, 0);
    }
    if (kind4 != 0 && drawing > 0) {
        awMakeCurrent(kind4, drawing);
        aoEdgeFaceState(kind4, cls, 0);
    }
}

// The words of a highlight list (w 0: the global list).
std::vector<int32_t> highlightList(int32_t w)
{
    std::vector<int32_t> words(256);
    int32_t n = 0;
    // The first try uses 256 words. Result 1 with a larger n means the buffer was too small, so it
    // grows to n and the call is made once more. Other failures give an empty list.
    for (int tries = 0; tries < 2; ++tries) {
        const int32_t r = kv::view::highlightHooks().selHlList(w, words.data(), static_cast<int32_t>(words.size()), &n);
        if (r == 0) break;
        if (r != 1 || n <= static_cast<int32_t>(words.size())) return {};
        words.resize(static_cast<size_t>(n));
    }
    // The words are pairs of element and code, so an odd count is rounded down: 7 becomes 6.
    words.resize(static_cast<size_t>(std::clamp(n, 0, static_cast<int32_t>(words.size()))) & ~size_t{1});
    return words;
}

bool minimised(int32_t w)
{
    // The flag is read from the window that owns w's device context, which need not be w itself.
    const int s = kv::view::slotOf(kv::view::dcOwner(w));
    return s >= 0 && kv::view::table().minimised[s] != 0;
}

// The element highlights drawn again (drawing only, lists unchanged).
void drawHighlights(int32_t w, const std::vector<int32_t>& keys1, const std::vector<int32_t>& ids1,
                    const std::vector<int32_t>& keys2, const std::vector<int32_t>& pairs2, bool forceKind)
{
    const kv::view::HighlightHooks& hl = kv::view::highlightHooks();
    if (!ids1.empty()) {
        const int32_t kind = hl.getHighlightMode();
        // Highlight mode 0 is raised to 1 for the plain highlights even when not forced, and the
        // mode found before is put back after the call.
        const bool set = forceKind || kind == 0;
        if (set) hl.setHighlightMode(1);
        hl.aohls0(0, w, keys1.data(), ids1.data(), static_cast<int32_t>(ids1.size()));
        if (set) hl.setHighlightMode(kind);
    }
    if (!keys2.empty()) {
        const int32_t kind = hl.getHighlightMode();
        // Colour pairs are drawn in the current mode unless forced. Each key in keys2 goes with
        // two words in pairs2, so the count passed is that of the keys.
        if (forceKind) hl.setHighlightMode(1);
        hl.aohls0Pairs(0, w, keys2.data(), pairs2.data(), static_cast<int32_t>(keys2.size()));
        if (forceKind) hl.setHighlightMode(kind);
    }
}

// Drawing is not polled while highlights are put back.
class NoPoll {
public:
    // The old interval is saved before polling is turned off, and the destructor restores it on
    // every way out of the caller.
    NoPoll() : saved_(ajwGetPollEvery()) { ajwSetPollEvery(-1); }
    ~NoPoll() { ajwSetPollEvery(saved_); }
    NoPoll(const NoPoll&) = delete;
    NoPoll& operator=(const NoPoll&) = delete;

private:
    int32_t saved_;
};

}  // namespace

extern "C" {

// Mode 0 draws both sorts of highlight, but from the global list only. The other modes read the
// window's list as well: mode 1 draws just the overlays, mode 2 just the list and colour
// highlights.
void aohlsw(int32_t w, int32_t mode)
{
    if (!kv::view::exists(w) || minimised(w)) return;
    NoPoll noPoll;
    std::vector<int32_t> keys1, ids1, keys2, pairs2;
    int32_t lastKey = 0;
    KeySetNo lastSet = 0;
    bool lastShown = false;
    for (const int32_t list : {0, w}) {
        if (list == w && mode == 0) break;
        const std::vector<int32_t> words = highlightList(list);
        for (size_t i = 0; i + 1 < words.size(); i += 2) {
            const int32_t id = words[i], code = words[i + 1];
            int32_t parent = 0, sub = 0;
            // Low byte 1 or 2: a list or colour highlight, whatever the colour.
            if ((code & 0xFF) == 1 || (code & 0xFF) == 2) {
                if (mode == 1) continue;
                aoElemKeys(id, &parent, &sub);
                // Only the low byte chooses the sort: 0x0501 is a plain highlight, while 0x0502 is
                // a colour highlight whose full code travels along in pairs2.
                if ((code & 0xFF) == 1) {
                    keys1.push_back(parent);
                    ids1.push_back(id);
                } else {
                    keys2.push_back(parent);
                    pairs2.push_back(id);
                    pairs2.push_back(code);
                }
                continue;
            }
            if (mode == 2) continue;
            aoElemKeys(id, &parent, &sub);
            // Neighbouring elements often share a parent, so the index lookup is repeated only
            // when the parent changes. The starting key 0 goes with "not shown", so an element
            // without a parent is skipped.
            if (parent != lastKey) {
                lastKey = parent;
                int32_t entry[5] = {}, found = 0;
                aoIdxLookup(w, parent, entry, &found);
                // The parent must be in the window's index with bit 0x2 set. Otherwise the set
                // stays 0 and its elements are passed over.
                lastShown = found == 1 && (entry[2] & 0x2) != 0;
                lastSet = lastShown ? entry[4] : 0;
            }
            if (!lastShown) continue;
            int32_t held = 0;
            // A shown parent is not enough: the element itself must be in the parent's set in this
            // window.
            aoIsIdxEntry(lastSet, id, &held);
            if (held != 1) continue;
            kv::view::highlightHooks().hlOverlay(w, id, code, mode == 1 ? -1 : 1);
        }
    }
    // List and colour highlights are gathered from both lists first and drawn together, after the
    // overlays.
    drawHighlights(w, keys1, ids1, keys2, pairs2, false);
}

// Draws the list and colour highlights of both lists except the excluded elements. Overlay codes
// are passed over, and highlight mode 1 is forced for the drawing.
void aohlsw2(int32_t w, const int32_t* exclude, int32_t count)
{
    if (!kv::view::exists(w) || minimised(w)) return;
    NoPoll noPoll;
    std::vector<int32_t> skip(exclude, exclude + std::max(count, 0));
    // The binary search below needs the excluded elements in ascending order.
    std::sort(skip.begin(), skip.end());
    std::vector<int32_t> keys1, ids1, keys2, pairs2;
    for (const int32_t list : {0, w}) {
        const std::vector<int32_t> words = highlightList(list);
        for (size_t i = 0; i + 1 < words.size(); i += 2) {
            const int32_t id = words[i], code = words[i + 1];
            if (((code & 0xFF) != 1 && (code & 0xFF) != 2) || std::binary_search(skip.begin(), skip.end(), id))
                continue;
            if ((code & 0xFF) == 1) {
                ids1.push_back(id);
            } else {
                int32_t parent = 0, sub = 0;
                aoElemKeys(id, &parent, &sub);
                keys2.push_back(parent);
                pairs2.push_back(id);
                pairs2.push_back(code);
            }
        }
    }
    // The keys of the plain highlights in one reverse search.
    keys1.assign(ids1.size(), 0);
    if (!ids1.empty()) aoggun(ids1.data(), static_cast<int32_t>(ids1.size()), keys1.data());
    drawHighlights(w, keys1, ids1, keys2, pairs2, true);
}

void aoEdgeFaceState(int32_t w, int32_t b, int32_t value)
{
    const int s = kv::view::slotOf(w);
    if (s < 0 || b < 0) return;
    // The class word carries two numbers: b = 1207 is override 12 with pass class 7, and b = 7 is
    // class 7 without an override.
    const int32_t o = b / 100, k = b % 100;
    if (k > 9) return;
    const auto& t = kv::view::table();
    const std::array<int32_t, 9> opts = t.viewOptions[s];
    const std::array<int32_t, 3> pair = t.renderSwitches[s];
    const int32_t d = opts[kv::view::kOptDisplayMode];
    const bool threeD = opts[kv::view::kOptDisplay] == 3;
    const int32_t output = kv::output::api().outputMode();
    const Override ov = readOverride(o);

    if (k == 0 && o == 0) {
        resetState(w, opts, pair);
        return;
    }
    // The value is a percentage, so 40 is stored as 0.4. The list then holds the transparency
    // alone and polygon mode and lighting stay untouched. In output mode 2 class 9 goes through
    // the general path instead.
    if (k == 9 && output != 2) {
        Record r{75, 1, 0, 0};
        const double v = value / 100.0;
        std::memcpy(&r[2], &v, sizeof v);
        compileClassList({r});
        return;
    }
    const int32_t hl = kv::view::highlightHooks().getHighlightMode();
    if (k == 1 || k == 2 || k == 3 || k == 5 || k == 6 || k == 8) {
        ajwSetTexturing(0);
        // Classes 1 to 3 keep translucency when the override brings a transparency of its own.
        // Classes 5, 6 and 8 lose it in any case.
        if (k == 5 || k == 6 || k == 8 || ov.transparency.empty()) ajwSetTranslucency(0);
    }
    if (threeD) {
        // Class 0 gets here only with an override. It loses lighting just in display mode 0, class
        // 7 keeps the current lighting, and the other classes are drawn unlit.
        if (k == 0 && d == 0) {
            ajwSetTranslucency(0);
            ajwSetTexturing(0);
            ajwSetLighting(0);
        } else if (k != 0 && k != 7) {
            ajwSetLighting(0);
        }
    }
    // The depth mode stays at -1 for later drawing until resetState sets it back to 1.
    if (k > 0 && k < 4) ajwDepthMode(-1);

    const int32_t m = kPolygon[static_cast<size_t>(k)];
    const int32_t e = fillKind(ov);
    if (m == 9) {
        // Class 2 follows the highlight mode: above 2 it uses polygon mode 1, otherwise 0 together
        // with the fill record added to the list further down.
        ajwPolygonMode(hl > 2 ? 1 : 0);
        ajwSetLighting(0);
    } else if (m == 3) {
        if (e == 4) {
            ajwPolygonMode(-4);
        } else {
            const Record face = tableColour(121);
            ajwPolygonModeFill(3, &face[3]);
            ajwSetLighting(0);
            if (k == 5) ajwSetTexturing(0);
        }
    } else if (m == -99) {
        // Classes 0, 4 and 7 take their polygon mode from the override. A combination that matches
        // no branch, such as display mode 1 with fill kind 0, leaves the current mode as it is.
        if (e == 4) {
            ajwPolygonMode(d != 0 ? 1 : -4);
        } else if (e >= 0 && (d == 2 || d == 4 || (d == 1 && e != 0))) {
            if (e == 1)
                ajwPolygonMode(-1);
            else if (e == 2)
                polygonWithFill(2, ov.fill);
            else
                ajwPolygonMode(e);
            if (e == 0) ajwSetLighting(0);
        } else if (e < 0 && k == 7) {
            ajwPolygonMode(2);
        }
    } else {
        ajwPolygonMode(k == 6 && e == 4 ? -4 : m);
        if (m == 0) ajwSetLighting(0);
        if (k == 5) ajwSetTexturing(0);
    }
    // The offset pushes these polygons back in depth, so that lines drawn on the same surface stay
    // visible. It remains on until the state is reset with class 0.
    if (k == 5 || k == 7) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
    }

    const int32_t n = kSource[static_cast<size_t>(k)];
    // A class with neither a colour source nor an override has nothing to compile, and list 1 then
    // keeps its former content.
    if (n != -1 || o > 0) {
        std::vector<Record> list;
        // The first match wins: black for output mode 2, then the class's own source, then the
        // override's colour. The override's colour therefore counts only for classes 0, 6, 7 and
        // 8, which have no source.
        if (output == 2 && k != 5)
            list.push_back(rgbColour(0, 0, 0));
        else if (n == 1) list.push_back(Record{74, 2, 1, kv::materials::api().bcForegroundColourNo(), 0, 0});
        else if (n == 2 || n == 3 || n == 0)
            list.push_back(tableColour(n == 2 ? 127 : n == 3 ? 106 : 121));
        else if (!ov.colour.empty())
            list.push_back(ov.colour);
        // In highlight mode 2 class 2 has a fixed width of 1, which takes the place of the
        // override's width.
        if (k == 2 && hl == 2) {
            Record r{76, 1, 0, 0};
            const float one = 1.0f;
            std::memcpy(&r[2], &one, sizeof one);
            list.push_back(r);
        } else if (!ov.width.empty()) {
            list.push_back(ov.width);
        }
        if (!ov.lineType.empty()) list.push_back(ov.lineType);
        if (!ov.transparency.empty()) list.push_back(ov.transparency);
        // This record has to stay the last one pushed, as compileClassList moves only a closing
        // fill record into the fill part.
        if (m == 9 && hl <= 2) list.push_back(Record{72, 2, 0, 0, 0, 0});
        compileClassList(list);
    } else if (output == 3 && k == 6) {
        compileClassList({rgbColour(0, 0, 0)});
    }
}

void aoEdgeFaceReset(int32_t w) { setClassEverywhere(w, 0); }

void aoEdgeFaceSetAll(int32_t w, int32_t cls) { setClassEverywhere(w, cls); }

int32_t aoKeyRefPoint(int32_t w, int32_t key, double* point)
{
    int32_t status = 1;
    // The window itself is tried first and its master second, so a point held in the window's own
    // set wins.
    const int32_t windows[2] = {w, aoMasterFor(w, -6)};
    for (const int32_t n : windows) {
        if (n <= 0) continue;
        int32_t entry[5] = {}, found = 0;
        aoIdxLookupAny(1, n, -6, entry, &found);
        if (found != 1 || entry[4] == 0) {
            // The status tells how the last window tried failed: 1 without a usable entry, 2 when
            // the entry lacks the key. The point is not written in either case.
            status = 1;
            continue;
        }
        int32_t rec[11] = {};
        if (aoIdxGet(entry[4], key, rec) != 0) {
            status = 2;
            continue;
        }
        // The point is three doubles in record words 1 to 6, copied bytewise as they start at an
        // odd 32-bit word.
        std::memcpy(point, rec + 1, 3 * sizeof(double));
        return 0;
    }
    return kv::fail(status);
}

void aoPerspMarkerScale(int32_t w, int32_t key)
{
    const int s = kv::view::slotOf(w);
    if (s < 0) return;
    const auto& t = kv::view::table();
    if (t.viewOptions[s][kv::view::kOptProjection] != 2) return;
    double p[3] = {};
    // A key without a reference point simply keeps the current display scale, so the failed search
    // must not show in the error status.
    const int32_t saved = azerr;
    if (aoKeyRefPoint(w, key, p) != 0) {
        azerr = saved;
        return;
    }
    // Depth of the point along the camera's z axis (the camera looks along -z).
    const auto& f = t.viewFrame[s];
    const double z = (p[0] - f[0]) * f[9] + (p[1] - f[1]) * f[10] + (p[2] - f[2]) * f[11];
    // A point in the plane of the eye has no usable depth, and the division below would blow up.
    if (std::abs(z) < 1e-12) return;
    // The size grows as the point comes nearer: scale 2 and distance 10 give 4 at depth 5, and the
    // plain scale 2 at depth 10.
    awViewServices().setDisplayScale(t.viewScale[s] * t.perspDistance[s] / std::abs(z));
}

}  // extern "C"
