// The model shown at a schedule time, and the overlays of the running tasks.
//
// Invariants
//  - Every open view window holds the same time scope after ckwdsp; the
//    selection keys follow it, so the figure readers choose the versions
//    valid at the time.
//  - An element whose shown version is still the valid one and is no option
//    element costs no rebuild: the repaint's cull hides it outside its
//    recorded interval (bounds inclusive).
//  - Option elements are placed at list build, so each is rebuilt at every
//    shown time; version changes are rebuilt in batches of 1000.
//  - A window shows one version of an element: the record of a version no
//    longer valid goes before its element is rebuilt (the rebuild rewrites
//    the record of the valid version only, so the old one stayed drawn).
#include "schedule/display.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <tuple>
#include <vector>

#include "db/altsets.h"
#include "db/schedule.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "schedule/chart.h"
#include "schedule/ckcomd.h"
#include "schedule/options.h"
#include "schedule/records.h"
#include "state.h"
#include "schedule/frames.h"
#include "view/boxcache.h"
#include "view/capture.h"
#include "view/dispswitch.h"
#include "view/glbind.h"
#include "view/checks.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/highlight.h"
#include "view/hlremove.h"
#include "view/keyset.h"
#include "view/redraw.h"
#include "view/removal.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "window/gditext.h"

namespace {

constexpr int32_t kBatch = 1000;
constexpr int32_t kHidden = 0x80;
constexpr int32_t kLabelWords = 10000;
constexpr int32_t kNameBytes = 100;
// Colours by row index modulo 7.
constexpr int32_t kRowColours[7][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {255, 255, 0},
                                       {0, 255, 255}, {255, 0, 255}, {255, 255, 255}};
constexpr char kLabelFont[] = "ＭＳ ゴシック";

int32_t gFrame = 0;
int32_t gLabels = 0;  // the temporary display of the labels, 0 none
int32_t gHighlighted = 0;
// The display records this display hid, by set and element (others' hidden
// marks are left alone).
std::unordered_set<int64_t> gHidden;

void setInts(double* w, int32_t a, int32_t b)
{
    std::memcpy(w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(w) + 4, &b, 4);
}
void setFloats(double* w, float a, float b)
{
    std::memcpy(w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(w) + 4, &b, 4);
}
void setIntFloat(double* w, int32_t a, float b)
{
    std::memcpy(w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(w) + 4, &b, 4);
}

std::vector<int32_t> windows10()
{
    std::vector<int32_t> out(kv::view::kWindows);
    int32_t n = 0, cursor = 0;
    awEnumWins10(out.data(), static_cast<int32_t>(out.size()), &n, &cursor);
    out.resize(size_t(std::max(n, 0)));
    return out;
}

// The window whose frames take the AVI task's effects: only while an effect
// is set, the current perspective or axonometric window, else the first.
int32_t effectsWindow()
{
    int32_t kind = 0, canvas = 0, pov = 0;
    ckGetFrameEffects(&kind, &canvas, &pov);
    if (kind == 0 && canvas == 0) return 0;
    int32_t current = 0;
    awGetCurWin(&current);
    if (current > 0 && awViewClass(current) == 2) return current;
    std::vector<int32_t> list(kv::view::kWindows);
    int32_t n = 0, cursor = 0;
    awEnumWins8(list.data(), static_cast<int32_t>(list.size()), &n, &cursor);
    for (int32_t i = 0; i < n; ++i)
        if (awViewClass(list[size_t(i)]) == 2) return list[size_t(i)];
    return 0;
}

// The picture left in w's back buffer, with the effects applied, put back
// there and presented, so the view shows what the recording takes, also when
// it is exposed again. False when it could not be taken (then the plain
// repaint is presented).
bool showFrame(int32_t w)
{
    kvui::Hwnd drawing = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0, bytes = 0;
    const int32_t saved = azerr;
    bool shown = false;
    if (awDrawingRect(w, &drawing, &left, &top, &right, &bottom) == 0) {
        const int32_t width = (right - left) / 4 * 4, height = bottom - top;
        if (width > 0 && height > 0) ajwDibSize(24, width, height, &bytes);
        if (bytes > 0) {
            std::vector<double> dib(size_t(bytes) / 8 + 2);
            shown = ckGet(w, width, height, dib.data(), static_cast<int32_t>(dib.size() * 8)) == 0 &&
                    awDrawDibToBack(w, dib.data()) == 0;
        }
    }
    azerr = saved;
    awSwapRect(w, 0, 0, kv::view::clientWidth(w), kv::view::clientHeight(w));
    return shown;
}

bool taskTimes(int32_t task, int32_t* start, int32_t* end)
{
    const int32_t d = ckTaskData(task);
    if (d == 0 || m_a4gdsz(d) < 2) return false;
    int32_t words[2] = {}, got = 0;
    m_a4gdn(d, 1, 2, words, &got);
    if (got != 2) return false;
    *start = words[0], *end = words[1];
    return true;
}

// The tasks of a general row in its children's order (a row without
// children is its own task).
std::vector<int32_t> rowTasks(int32_t row)
{
    std::vector<int32_t> tasks = kv::schedule::related(row, kCkRelChildren);
    if (tasks.empty()) tasks.push_back(row);
    return tasks;
}

bool running(int32_t task, int32_t t)
{
    int32_t s = 0, e = 0;
    return taskTimes(task, &s, &e) && s <= t && t <= e;
}

// The visible interval of a shown figure under the scope now set, as the
// display records keep it: (int maximum, int minimum) for a figure that no
// ranged set holds, which always shows.
void visibleInterval(int32_t figure, int32_t* from, int32_t* to)
{
    int32_t range[8] = {}, status = 0;
    const int32_t saved = azerr;
    if (b4RangeOfRecord(figure, range, &status) != 0) {
        *from = range[0], *to = range[1];
    } else {
        *from = INT_MAX, *to = INT_MIN;
    }
    azerr = saved;
}

// The element records whose display needs a rebuild for the scope now set
// (another version is valid, or the shown one is an option element); the
// display records of the others take the visible interval of the scope, so
// the repaint hides them outside it.
// A record showing a version no longer valid: its parent key, display set
// and display key.
struct Stale {
    int32_t parent = 0, set = 0, key = 0;
    bool operator<(const Stale& o) const { return std::tie(parent, key, set) < std::tie(o.parent, o.key, o.set); }
    bool operator==(const Stale& o) const { return parent == o.parent && key == o.key && set == o.set; }
};
using StalePairs = std::vector<Stale>;

void collectChanged(int32_t w, const int32_t* t, int32_t n, std::unordered_set<int32_t>& seen,
                    std::vector<int32_t>& out, StalePairs& stale)
{
    std::vector<int32_t> sets(size_t(kBatch) * 5);
    std::vector<int32_t> recs(size_t(kBatch) * 11);
    std::vector<int32_t> rewrite;
    bool rewritten = false;
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        alesstB(w, sets.data(), kBatch, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) {
            const KeySetNo set = sets[size_t(i) * 5 + 4];
            if (set <= 0) continue;
            int32_t got = 0, at = 0;
            rewrite.clear();
            do {
                aoIdxReadBatch(set, recs.data(), kBatch, &got, &at);
                for (int32_t k = 0; k < got; ++k) {
                    const int32_t* r = &recs[size_t(k) * 11];
                    const int32_t shown = r[0], owner = r[10];
                    if (shown <= 0 || owner <= 0 || m_a4vc(owner) == 0) continue;
                    const bool option = ckIsOptionRecord(shown) != 0;
                    int32_t range[8] = {}, keys[8] = {}, v = 0;
                    const int32_t saved = azerr;
                    b4ksfFirst(owner, kCkRelFigure, range, keys, &v);
                    azerr = saved;
                    if (v != 0 && (v != shown || option)) {
                        if (seen.insert(owner).second) out.push_back(owner);
                        if (v != shown) stale.push_back({sets[size_t(i) * 5], set, shown});
                        continue;
                    }
                    int32_t from = 0, to = 0;
                    visibleInterval(shown, &from, &to);
                    const bool ranged = !(from == INT_MAX && to == INT_MIN);
                    const bool visible = !ranged || n == 0 || (from <= t[n - 1] && t[0] <= to);
                    const int64_t id = (int64_t(set) << 32) | uint32_t(shown);
                    int32_t flags = r[7];
                    if (!visible && (flags & kHidden) == 0) {
                        flags |= kHidden;
                        gHidden.insert(id);
                    } else if (visible && (flags & kHidden) != 0 && gHidden.erase(id) != 0) {
                        flags &= ~kHidden;
                    }
                    if (from == r[8] && to == r[9] && flags == r[7]) continue;
                    rewrite.insert(rewrite.end(), r, r + 11);
                    int32_t* o = &rewrite[rewrite.size() - 11];
                    o[7] = flags, o[8] = from, o[9] = to;
                }
            } while (at != 0);
            // Written once the set is read: a write moves its listing on.
            const int32_t n = static_cast<int32_t>(rewrite.size() / 11);
            if (n > 0) rewritten = aoIdxPutOver(set, rewrite.data(), n) == 0 || rewritten;
        }
    } while (cursor != 0);
    if (rewritten) aoBoxCacheDrop(w);
}

// The windows whose display sets hold the model's records: the lists model
// views share hang under the drawing's context windows.
std::vector<int32_t> walkedWindows()
{
    const std::vector<int32_t> wins = windows10();
    std::vector<int32_t> walked = {awViewServices().slotRootWindow(0), awViewServices().slotRootWindow(1)};
    walked.insert(walked.end(), wins.begin(), wins.end());
    std::vector<int32_t> out;
    std::unordered_set<int32_t> done;
    for (const int32_t w : walked)
        if (w > 0 && done.insert(w).second) out.push_back(w);
    return out;
}

// The records of owners that show another figure than the version valid
// now (valid: owner to version, 0 none, which hides by interval instead).
StalePairs staleOf(const std::unordered_map<int32_t, int32_t>& valid)
{
    StalePairs stale;
    if (valid.empty()) return stale;
    std::vector<int32_t> sets(size_t(kBatch) * 5);
    std::vector<int32_t> recs(size_t(kBatch) * 11);
    for (const int32_t w : walkedWindows()) {
        int32_t cursor = 0;
        do {
            int32_t count = 0;
            alesstB(w, sets.data(), kBatch, &count, &cursor);
            for (int32_t i = 0; i < count; ++i) {
                const KeySetNo set = sets[size_t(i) * 5 + 4];
                if (set <= 0) continue;
                int32_t got = 0, at = 0;
                do {
                    aoIdxReadBatch(set, recs.data(), kBatch, &got, &at);
                    for (int32_t k = 0; k < got; ++k) {
                        const int32_t* r = &recs[size_t(k) * 11];
                        const auto it = valid.find(r[10]);
                        if (r[0] > 0 && it != valid.end() && it->second != 0 && it->second != r[0])
                            stale.push_back({sets[size_t(i) * 5], set, r[0]});
                    }
                } while (at != 0);
            }
        } while (cursor != 0);
    }
    return stale;
}

void dropStale(StalePairs stale)
{
    if (stale.empty()) return;
    std::sort(stale.begin(), stale.end());
    stale.erase(std::unique(stale.begin(), stale.end()), stale.end());
    std::vector<int32_t> parents, keys;
    for (const Stale& r : stale) {
        parents.push_back(r.parent);
        keys.push_back(r.key);
        gHidden.erase((int64_t(r.set) << 32) | uint32_t(r.key));
    }
    aodel0(1, 0, parents.data(), keys.data(), static_cast<int32_t>(keys.size()));
}

// The version of element valid under the selection keys now set, 0 none.
int32_t validVersion(int32_t element)
{
    int32_t range[8] = {}, keys[8] = {}, v = 0;
    const int32_t saved = azerr;
    b4ksfFirst(element, kCkRelFigure, range, keys, &v);
    azerr = saved;
    return v;
}

void rebuild(const std::vector<int32_t>& owners)
{
    for (size_t i = 0; i < owners.size(); i += kBatch) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(kBatch, owners.size() - i));
        std::vector<int32_t> failed(static_cast<size_t>(n));
        int32_t nFailed = 0;
        aordk(owners.data() + i, n, failed.data(), &nFailed);
    }
}

// Rebuilds owners under the selection keys now set, the records of their
// versions no longer valid taken off first.
void redisplay(const std::vector<int32_t>& owners)
{
    std::unordered_map<int32_t, int32_t> valid;
    for (const int32_t e : owners) valid.emplace(e, validVersion(e));
    dropStale(staleOf(valid));
    rebuild(owners);
}

}  // namespace

namespace kv::schedule {

RunningTasks runningTasks(int32_t t)
{
    RunningTasks out;
    const ckViewState& v = state().view;
    for (int32_t i = 0; i < v.generalCount; ++i) {
        bool labelled = false;
        for (const int32_t task : rowTasks(v.general[i])) {
            if (!running(task, t)) continue;
            if (!labelled) {
                out.labelTasks.push_back(task);
                out.labelRows.push_back(i);
                labelled = true;
            }
            std::vector<int32_t> figures = related(task, kCkRelElements);
            if (figures.empty()) continue;
            out.figureRows.push_back(i);
            out.figures.push_back(std::move(figures));
        }
    }
    return out;
}

}  // namespace kv::schedule

KV_BEGIN_C

int32_t ckFrameCounter(void) { return gFrame; }
void ckSetFrameCounter(int32_t value) { gFrame = value; }

void ckRowColour(int32_t row, int32_t* rgb)
{
    const int32_t i = ((row % 7) + 7) % 7;
    std::copy(kRowColours[i], kRowColours[i] + 3, rgb);
}

void ckwdsp(const int32_t* times, int32_t n)
{
    gFrame = gFrame == INT_MAX ? 1 : gFrame + 1;
    n = std::clamp(n, 0, 2);
    int32_t t[2] = {0, 0};
    for (int32_t i = 0; i < n; ++i) t[i] = times[i];
    awSetWinDbScope(0, t, n);
    if (n > 0) b4SetScheduleDate(t[0]);
    b4SetSelectKeys(t, n);
    const std::vector<int32_t> wins = windows10();
    awSetDrawModeCur(3);
    std::unordered_set<int32_t> seen;
    std::vector<int32_t> changed;
    StalePairs stale;
    for (const int32_t w : walkedWindows()) collectChanged(w, t, n, seen, changed, stale);
    dropStale(std::move(stale));
    rebuild(changed);
    ckShowTaskLabels(1, t[0]);
    awSetDrawModeCur(-1);
    const int32_t recording = effectsWindow();
    for (const int32_t w : wins) {
        aorclr(w);
        if (w == recording) aoSetNoPresent(1);
        aoRepaint(w);
        if (w == recording) aoSetNoPresent(0);
    }
    if (recording == 0 || !showFrame(recording)) ckpeco(1, t[0]);
}

void ckShowElementAtTime(int32_t element)
{
    if (element <= 0 || m_a4vc(element) == 0) return;
    int32_t parent = 0, sub = 0, range[8] = {}, keys[8] = {}, v = 0;
    const int32_t saved = azerr;
    b4ksfFirst(element, kCkRelFigure, range, keys, &v);
    aoElemKeys(v, &parent, &sub);
    azerr = saved;
    if (v == 0) return;
    // Linking keeps the shown figure: no record to take off, no walk.
    int32_t failed = 0, nFailed = 0;
    aordk(&element, 1, &failed, &nFailed);
}

void ckRefreshFigure(int32_t element) { ckRefreshFigures(&element, 1); }

void ckRefreshFigures(const int32_t* elements, int32_t n)
{
    std::vector<int32_t> owners;
    for (int32_t i = 0; i < n; ++i)
        if (elements[i] > 0 && m_a4vc(elements[i]) != 0) owners.push_back(elements[i]);
    // The readers take the first window's scope, so the version shown is the one valid now.
    int32_t saved[8] = {}, savedCount = 0, scope[2] = {}, count = 0;
    b4GetSelectKeys(saved, 8, &savedCount);
    awGetWinDbScope(0, scope, &count);
    b4SetSelectKeys(scope, std::clamp(count, 0, 2));
    redisplay(owners);
    b4SetSelectKeys(saved, std::clamp(savedCount, 0, 8));
    for (const int32_t e : owners) aoBoxCacheDrop(e);
}

int32_t ckTaskLabelStream(const double* anchor, const char* const* names, const int32_t* lengths, const int32_t* rows,
                          int32_t n, float sizeA, float sizeB, double* out, int32_t capacity)
{
    constexpr int32_t fontBytes = sizeof kLabelFont - 1;
    constexpr int32_t fontWords = (fontBytes + 7) / 8;
    constexpr int32_t attrCount = 4 + fontWords;
    if (capacity < 5) return 0;
    int32_t p = 1;
    setInts(out + p, 2, 3);
    std::copy(anchor, anchor + 3, out + p + 1);
    p += 4;
    int32_t labels = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t L = std::clamp(lengths[i], 0, kNameBytes);
        const int32_t w = (L + 7) / 8;
        const int32_t textCount = 1 + attrCount + 3 + 9 + 1 + w;
        if (p + 3 + 1 + textCount > capacity) break;
        int32_t rgb[3];
        ckRowColour(rows[i], rgb);
        setInts(out + p, 74, 2);
        setIntFloat(out + p + 1, 0, float(rgb[0]) / 255.0f);
        setFloats(out + p + 2, float(rgb[1]) / 255.0f, float(rgb[2]) / 255.0f);
        p += 3;
        setInts(out + p++, 47, textCount);
        setInts(out + p, 46, attrCount);
        const unsigned char flags[4] = {1, 0, 5, 0};
        std::memcpy(out + p + 1, flags, 4);
        std::memcpy(reinterpret_cast<char*>(out + p + 1) + 4, &sizeA, 4);
        setFloats(out + p + 2, sizeB, 1.0f);
        setFloats(out + p + 3, 90.0f, 0.0f);
        setInts(out + p + 4, 0, fontBytes);
        std::fill(out + p + 5, out + p + 5 + fontWords, 0.0);
        std::memcpy(out + p + 5, kLabelFont, fontBytes);
        p += 1 + attrCount;
        out[p] = 0, out[p + 1] = -double(labels) * sizeA, out[p + 2] = 0;
        p += 3;
        const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(axes, axes + 9, out + p);
        p += 9;
        setInts(out + p++, 0, L);
        std::fill(out + p, out + p + w, 0.0);
        if (L > 0) std::memcpy(out + p, names[i], size_t(L));
        p += w;
        ++labels;
    }
    if (labels == 0) return 0;
    setInts(out, 49, p - 1);
    return p;
}

void ckShowTaskLabels(int32_t on, int32_t t)
{
    const kv::schedule::ModuleState& st = kv::schedule::state();
    if (st.view.showNames == 0) return;
    if (gLabels != 0) {
        // Shown in one window (key -4), which aodelt takes off the screen.
        aodelt(&gLabels, 1);
        gLabels = 0;
    }
    if (on == 0 || ckPlaying() == 0) return;
    int32_t current = 0;
    awGetCurWin(&current);
    if (current <= 0) return;
    int32_t target = 0;
    for (int32_t w = 1; w <= 50 && target == 0; ++w)
        if (w != current && awCheckWin(w) == 0 && awViewClass(w) == 2) target = w;
    if (target == 0) target = current;
    const int slot = kv::view::slotOf(target);
    if (slot < 0) return;
    const auto& r = kv::view::table().clientRect[size_t(slot)];
    const int32_t pixel[2] = {(r[2] - r[0]) / 2, 30};
    double view[3] = {}, picture[3] = {}, model[3] = {};
    awPixelsToView(target, pixel, 1, view);
    awProjectToPicture(target, view, picture);
    awViewToModel(target, picture, 1, 0, model);
    const kv::schedule::RunningTasks now = kv::schedule::runningTasks(t);
    std::vector<std::string> names;
    for (const int32_t task : now.labelTasks) names.push_back(kv::schedule::nameOf(task, kNameBytes));
    const std::vector<int32_t>& rows = now.labelRows;
    if (names.empty()) return;
    std::vector<const char*> texts;
    std::vector<int32_t> lengths;
    for (const auto& s : names) texts.push_back(s.data()), lengths.push_back(static_cast<int32_t>(s.size()));
    std::vector<double> stream(kLabelWords);
    const int32_t words =
        ckTaskLabelStream(model, texts.data(), lengths.data(), rows.data(), static_cast<int32_t>(rows.size()),
                          st.view.labelA, st.view.labelB, stream.data(), kLabelWords);
    if (words == 0) return;
    aoSetPreviewFlag(1);
    int32_t id = 0;
    if (aoTempShowWin(target, stream.data(), words, &id) == 0) gLabels = id;
    aoSetPreviewFlag(0);
}

void ckpeco(int32_t on, int32_t t)
{
    const kv::schedule::ModuleState& st = kv::schedule::state();
    if (st.view.highlight == 0) return;
    if (on == 0) {
        if (gHighlighted > 0) aohlr0(0);
        gHighlighted = 0;
        return;
    }
    if (ckPlaying() == 0) return;
    if (gHighlighted > 0) aohlr0(1);
    gHighlighted = 0;
    const kv::schedule::RunningTasks now = kv::schedule::runningTasks(t);
    for (size_t i = 0; i < now.figures.size(); ++i) {
        int32_t rgb[3];
        ckRowColour(now.figureRows[i], rgb);
        const std::vector<int32_t>& figures = now.figures[i];
        aohls2(rgb, figures.data(), static_cast<int32_t>(figures.size()));
        gHighlighted += static_cast<int32_t>(figures.size());
    }
    // The highlight shows in this frame and goes with the next redraw.
    if (gHighlighted > 0) aohlr0(1);
    gHighlighted = 0;
}

KV_END_C
