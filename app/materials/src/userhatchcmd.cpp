// The user-hatch commands of the layer command: registering a pattern from
// lines drawn in a view window, cut out by a rectangle, and deleting
// registered patterns. Both run on the user-hatch variant of the hatch
// panel (sub-window 52), which lists the members of class "ハッチング" of
// parts-database slot 3.
//
// Invariants
//  - The collected pattern lives in memory only: whatever way the
//    registration ends, nothing of it is left in a database; its preview
//    temporaries are taken down before the question's answer is acted on.
//  - Each clipped figure carries its element's attributes under its own
//    inside a bracket, so that none carries over to the next figure; the
//    pattern is then regrouped so that a context is bracketed once.
//  - While the class was created by this registration and is not yet
//    confirmed, the journal is paused inside an open operation; every way
//    out resumes it and aborts that operation, so the class goes again.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "db/drawingunits.h"
#include "db/attrfilter.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/transform.h"
#include "edit/notice.h"
#include "figgen/curves.h"
#include "figgen/userhatch.h"
#include "figset/hatchpanel.h"
#include "figset/hatchset.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/cells.h"
#include "forms/opening.h"
#include "db/relations.h"
#include "hlwa4/relation.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "importfig/dxfhelpers.h"
#include "materials/api.h"
#include "materials/attrsets.h"
#include "materials/userhatch.h"
#include "parts/api.h"
#include "shell/inputbox.h"
#include "shell/undo.h"
#include "solid/clip.h"
#include "solid/streamtools.h"
#include "view/boxcache.h"
#include "view/drawmode.h"
#include "view/grid.h"
#include "view/redraw.h"
#include "view/removal.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "view/transform.h"
#include "window/events.h"
#include "window/modal.h"

namespace kv::materials::userhatch {
namespace {

constexpr int32_t kPanel = 52;
constexpr char kClass[] = "ハッチング";
constexpr char kRegisterStep[] = "ユーザーハッチング登録";
constexpr char kDeleteStep[] = "ユーザーハッチング削除";
constexpr char kNamePrompt[] = "ハッチング名を入力してください。";
constexpr char kNameInUse[] = "この名称は既に登録されています。別の名称を入力してください。";
constexpr char kNoLines[] = "領域内に対象となる線が見つかりません。";
constexpr char kConfirm[] = "登録します。よろしいですか？";
constexpr char kPlacedConfirm[] = "ハッチングが配置されています。削除してもよろしいですか？";
constexpr char kDeleteConfirm[] = "削除してよろしいですか？";
constexpr char kPlacedRelation[] = "部品ＤＢ親";
constexpr int32_t kInformation = 2, kQuestion = 3, kOk = 1, kOkCancel = 2;
constexpr int32_t kGuideRecord = 5410, kGuideDelete = 5411, kInGroup = 21018;
constexpr int32_t kNameBytes = 32, kBatch = 10000, kRectWords = 64;
constexpr int32_t kMaxFigureWords = 2000000;
constexpr int32_t kAttrWords = 400, kMaxPreviews = 10000;
// The point input's wake-up without input.
constexpr int32_t kIdle = 31;

bool ask(const char* text)
{
    int32_t answer = kNoBoxAnswer;
    myMessageBox(text, -1, kQuestion, kOkCancel, 1, &answer);
    return answer == 1;
}

void tell(const char* text)
{
    int32_t answer = 0;
    myMessageBox(text, -1, kInformation, kOk, 1, &answer);
}

int32_t code(const double* record) { return kv::db::headerCode16(record); }

// The first element of a figure that is neither an attribute record nor a
// bracket decides whether it is a line figure.
bool lineFigure(const double* stream, int32_t words)
{
    for (int32_t at = 0; at < words;) {
        const int32_t n = kv::db::headerCount(stream + at);
        if (n < 0 || n > words - at - 1) return false;
        const int32_t c = code(stream + at) % 10000;
        if (c != 137 && c != 138 && (c < 70 || c > 99)) return (c >= 4 && c <= 23) || c == 124;
        at += n + 1;
    }
    return false;
}

// Whether a stream holds anything but attribute records and brackets.
bool geometric(const double* stream, int32_t words)
{
    for (int32_t at = 0; at < words;) {
        const int32_t n = kv::db::headerCount(stream + at);
        if (n < 0 || n > words - at - 1) return false;
        const int32_t c = code(stream + at) % 10000;
        if (c != 137 && c != 138 && (c < 70 || c > 99)) return true;
        at += n + 1;
    }
    return false;
}

// The figures shown in window n whose boxes in view coordinates meet the
// rectangle's (xy of view), each once with its element.
struct Shown {
    int32_t element, figure;
};
std::vector<Shown> shownFigures(int32_t n, const double* low, const double* high)
{
    std::vector<Shown> out;
    int32_t size = 0;
    aoSelStateGet(nullptr, 0, &size);
    std::vector<int32_t> state(static_cast<size_t>(size < 0 ? -size : 0));
    int32_t saved = 0;
    const bool keep = size < 0 && aoSelStateGet(state.data(), -size, &saved) == 0;
    float shown[6] = {};
    if (aoGetDispBox(n, 3, shown) == 0 && aoBoxBuf) {
        const int32_t start = aoBoxCtl[1], words = aoBoxCtl[3], cap = aoBoxCtl[0];
        const auto at = [&](int32_t p) { return aoBoxBuf[p - 1]; };
        const auto single = [](int32_t w) {
            float f;
            std::memcpy(&f, &w, sizeof f);
            return static_cast<double>(f);
        };
        for (int32_t g = start; g > 0 && g + 4 < start + words && g + 4 <= cap; g += 5) {
            const int32_t element = at(g), pos = at(g + 1), flags = at(g + 2), count = at(g + 4);
            if (element <= 1 || pos < 1 || (flags & 2) == 0 || count < 11) continue;
            if (int64_t{pos} + count - 1 > cap) continue;
            for (int32_t r = pos; r + 10 < pos + count; r += 11) {
                const int32_t key = at(r);
                if ((at(r + 7) & 0x80) != 0 || key == 0) continue;
                const double lx = single(at(r + 1)), ly = single(at(r + 2));
                const double ux = single(at(r + 4)), uy = single(at(r + 5));
                if (lx > high[0] || ly > high[1] || low[0] > ux || low[1] > uy) continue;
                const int32_t figure = key < 0 ? -key : key;
                if (std::none_of(out.begin(), out.end(), [figure](const Shown& s) { return s.figure == figure; }))
                    out.push_back({element, figure});
            }
        }
    }
    if (keep) aoSelStatePut(state.data(), saved);
    return out;
}

struct Region {
    double frame[12] = {};             // the pattern frame: origin at the box's low corner
    double size[3] = {};               // width, height, depth
    bool flat = false;                 // a 2D window's rectangle
    double low[2] = {}, high[2] = {};  // the rectangle's box in view xy
};

// The pattern frame and box of a rectangle (kind 8 or 10008) from window
// n; false for another kind.
bool regionOf(int32_t n, const double* rect, int32_t words, Region* r)
{
    const int32_t c = code(rect), count = kv::db::headerCount(rect);
    if ((c != 8 && c != 10008) || count < 3 || count > words - 1) return false;
    r->flat = c == 10008;
    const int32_t dims = r->flat ? 2 : 3, points = count / dims;
    if (points < 2) return false;
    std::vector<double> world(size_t(points) * 3, 0.0);
    for (int32_t i = 0; i < points; ++i)
        for (int32_t k = 0; k < dims; ++k) world[size_t(i) * 3 + size_t(k)] = rect[1 + i * dims + k];
    double plane[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (!r->flat) awFrameToWorkPlane(a7CurrentCoordSystem(), n, plane);
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int32_t i = 0; i < points; ++i) {
        double local[3];
        if (r->flat) std::copy_n(world.data() + size_t(i) * 3, 3, local);
        else m_a6tr3(plane, world.data() + size_t(i) * 3, local);
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], local[k]), hi[k] = std::max(hi[k], local[k]);
    }
    if (r->flat) lo[2] = hi[2] = 0;
    std::copy_n(plane, 12, r->frame);
    for (int k = 0; k < 3; ++k) {
        r->frame[k] = plane[k] + lo[0] * plane[3 + k] + lo[1] * plane[6 + k] + lo[2] * plane[9 + k];
        r->size[k] = hi[k] - lo[k];
    }
    if (r->flat) {
        r->frame[0] = lo[0], r->frame[1] = lo[1], r->frame[2] = 0;
    }
    if (!(r->size[0] > 0) || !(r->size[1] > 0)) return false;
    std::vector<double> view(size_t(points) * 3, 0.0);
    awModelToView(a7CurrentCoordSystem(), world.data(), points, n, view.data());
    r->low[0] = r->low[1] = 1e300, r->high[0] = r->high[1] = -1e300;
    for (int32_t i = 0; i < points; ++i)
        for (int k = 0; k < 2; ++k) {
            r->low[k] = std::min(r->low[k], view[size_t(i) * 3 + size_t(k)]);
            r->high[k] = std::max(r->high[k], view[size_t(i) * 3 + size_t(k)]);
        }
    return true;
}

// The leading attribute records of a stream and where its geometry starts.
int32_t leadingAttributes(const double* stream, int32_t words)
{
    int32_t at = 0;
    while (at < words) {
        const int32_t c = code(stream + at) % 10000, n = kv::db::headerCount(stream + at);
        if (n < 0 || n > words - at - 1 || c < 70 || c > 99) break;
        at += n + 1;
    }
    return at;
}

// An opaque transparency (75 of 0) left out of an attribute list: it says
// nothing a line needs, and inside a hatching it would give the tile the
// colour kept last instead of the hatching's own.
void dropOpaqueTransparency(std::vector<double>* attrs)
{
    std::vector<double> kept;
    kept.reserve(attrs->size());
    for (size_t at = 0; at < attrs->size();) {
        const int32_t n = kv::db::headerCount(attrs->data() + at);
        if (n < 0 || at + size_t(n) + 1 > attrs->size()) return;
        const bool opaque = code(attrs->data() + at) % 10000 == 75 && n >= 1 && (*attrs)[at + 1] == 0.0;
        if (!opaque)
            kept.insert(kept.end(), attrs->begin() + std::ptrdiff_t(at),
                        attrs->begin() + std::ptrdiff_t(at + size_t(n) + 1));
        at += size_t(n) + 1;
    }
    attrs->swap(kept);
}

// A clipped figure with the attributes of its element under its own (its
// own win), in a push and pull bracket so that they end with it.
std::vector<double> withElementAttributes(const std::vector<double>& element, const double* figure, int32_t words)
{
    const int32_t lead = leadingAttributes(figure, words);
    std::vector<double> merged(element.size() + size_t(lead) + 64);
    int32_t m = 0;
    if (element.empty() || a7z0add(0, element.data(), int32_t(element.size()), figure, lead, merged.data(),
                                   int32_t(merged.size()), &m) != 0) {
        std::copy(figure, figure + lead, merged.begin());
        m = lead;
    }
    merged.resize(size_t(m));
    dropOpaqueTransparency(&merged);
    std::vector<double> out;
    if (merged.empty()) {
        out.assign(figure + lead, figure + words);
        return out;
    }
    out.reserve(merged.size() + size_t(words - lead) + 4);
    out.push_back(kv::db::makeHeader(kv::db::EC::AttrPush, 1));
    out.push_back(kv::db::intPair(int32_t(merged.size()), 0));
    out.insert(out.end(), merged.begin(), merged.end());
    out.insert(out.end(), figure + lead, figure + words);
    out.push_back(kv::db::makeHeader(kv::db::EC::AttrPull, 1));
    out.push_back(kv::db::intPair(0, 0));
    return out;
}

// The element's own attribute list (its data list), empty without one.
std::vector<double> elementAttributes(int32_t element)
{
    std::vector<int64_t> words(kAttrWords);
    int32_t count = 0;
    const int32_t saved = azerr;
    const bool read = element > 0 && bcGetRecordAttrs(element, words.data(), kAttrWords, &count) == 0 && count > 0;
    azerr = saved;
    std::vector<double> out;
    if (!read) return out;
    out.resize(size_t(std::min(count, kAttrWords)));
    std::memcpy(out.data(), words.data(), out.size() * sizeof(double));
    return out;
}

// The line figures of window n inside the region, clipped to it in the
// pattern frame, each under its element's attributes, appended to pattern
// (where each piece starts into starts). A status of the failure table.
int32_t collect(int32_t n, const Region& r, std::vector<double>* pattern, std::vector<size_t>* starts)
{
    std::vector<double> figure(4096), clipped;
    int32_t lastElement = -1;
    std::vector<double> attrs;
    for (const auto& [element, f] : shownFigures(n, r.low, r.high)) {
        if (element != lastElement) attrs = elementAttributes(element), lastElement = element;
        int32_t length = 0, cursor = 0;
        int32_t st = a7ReadFigure(f, figure.data(), int32_t(figure.size()), &length, &cursor);
        while ((st == 1 || cursor != 0) && figure.size() < size_t(kMaxFigureWords)) {
            figure.resize(figure.size() * 4);
            cursor = 0;
            st = a7ReadFigure(f, figure.data(), int32_t(figure.size()), &length, &cursor);
        }
        if (st != 0 || cursor != 0) return 4;
        if (length <= 0 || !lineFigure(figure.data(), length)) continue;
        const int32_t room = std::max(4 * length + 64, 1024);
        clipped.assign(size_t(room), 0.0);
        int32_t written = 0;
        if (r.flat) {
            const double back[3] = {-r.frame[0], -r.frame[1], 0};
            std::vector<double> moved(static_cast<size_t>(length));
            a7Translate(back, figure.data(), length, moved.data());
            st = a8ClipToRect(moved.data(), length, r.size[0], r.size[1], clipped.data(), room, &written);
        } else {
            st = a8lGZIB(r.frame, figure.data(), length, r.size[0], r.size[1], clipped.data(), room, &written);
        }
        if (st != 0) return -1;
        if (written <= 0 || !geometric(clipped.data(), written)) continue;
        const std::vector<double> piece = withElementAttributes(attrs, clipped.data(), written);
        starts->push_back(pattern->size());
        pattern->insert(pattern->end(), piece.begin(), piece.end());
    }
    return 0;
}

// The collected pieces shown as preview temporaries in the model (at most
// kMaxPreviews), without their colours: the preview's own shows them.
std::vector<int32_t> showPreviews(const Region& r, const std::vector<double>& pattern,
                                  const std::vector<size_t>& starts)
{
    std::vector<int32_t> ids;
    static const int32_t kColours[] = {74, 77, 78, 79, 80};
    std::vector<double> world(pattern.size()), bare(pattern.size() + 64);
    if (r.flat) {
        const double back[3] = {r.frame[0], r.frame[1], 0};
        a7Translate(back, pattern.data(), int32_t(pattern.size()), world.data());
    } else {
        a7TransformMatrix(r.frame, pattern.data(), int32_t(pattern.size()), world.data());
    }
    const int32_t saved = azerr;
    for (size_t i = 0; i < starts.size() && ids.size() < size_t(kMaxPreviews); ++i) {
        const size_t from = starts[i], to = i + 1 < starts.size() ? starts[i + 1] : world.size();
        int32_t m = 0, id = 0;
        if (a7StripAttrKinds(world.data() + from, int32_t(to - from), bare.data(), int32_t(bare.size()), &m, kColours,
                             5) == 0 &&
            m > 0 && aoTempShowPreviewNew(bare.data(), m, &id) == 0 && id != 0)
            ids.push_back(id);
    }
    azerr = saved;
    return ids;
}

// The pattern's pieces of one attribute context gathered under one bracket;
// left bracketed piece by piece when that cannot be done.
void regroup(std::vector<double>* pattern)
{
    std::vector<double> grouped(pattern->size());
    int32_t written = 0;
    const int32_t saved = azerr;
    if (a8zord(pattern->data(), int32_t(pattern->size()), grouped.data(), &written) == 0 && written > 0 &&
        size_t(written) <= grouped.size()) {
        grouped.resize(size_t(written));
        pattern->swap(grouped);
    }
    azerr = saved;
}

// The previews taken down.
void dropPreviews(std::vector<int32_t>& ids)
{
    if (!ids.empty()) aodelt(ids.data(), int32_t(ids.size()));
    ids.clear();
}

// A 2D window's pattern and box in drawing units: paper millimetres times the
// window's scale denominator, unless the drawing-units switch says they are
// drawing units already.
void toDrawingUnits(int32_t n, const Region& r, std::vector<double>* pattern, double* box)
{
    if (!r.flat || dbDrawingUnitsFlag != 0) return;
    const int s = kv::view::slotOf(n);
    const int32_t den = s < 0 ? 1 : kv::view::table().awWinScaleDen[size_t(s)];
    if (den <= 1) return;
    const double centreFactor[4] = {0, 0, 0, double(den)};
    a7Scale(centreFactor, pattern->data(), int32_t(pattern->size()), pattern->data());
    for (int k = 4; k <= 6; ++k) box[k] *= den;
}

// The pattern box: a segment from the origin to (width, height, depth).
void boxElement(const Region& r, double* box)
{
    box[0] = kv::db::makeHeader(kv::db::EC::Segment, 6);
    box[1] = box[2] = box[3] = 0;
    box[4] = r.size[0], box[5] = r.size[1], box[6] = r.size[2];
}

// Resumes a journal paused for a new class and aborts its operation.
struct PendingClass {
    bool paused = false;
    void drop()
    {
        if (!paused) return;
        undo_pause(1);
        undo_abort();
        paused = false;
    }
    ~PendingClass() { drop(); }
};

struct Session {
    int32_t oldMotion = 0;
    int32_t oldCursor = 0;
    Session()
    {
        myGetMotionEvents(&oldMotion);
        myGetCursorShape(&oldCursor);
        mySetMotionEvents(1);
    }
    ~Session()
    {
        apHatchPanelReset();
        mySetMotionEvents(oldMotion);
        mySetCursorShape(oldCursor);
        azmGuideClearShow();
    }
};

void refreshPanel()
{
    apUserHatchListLoad();
    int32_t state = 0;
    bxWindowOpenState(kPanel, &state);
    if (state != 0) apUserHatchPanelDraw();
}

// The name typed in the input box; empty when cancelled.
std::string askName(std::string typed)
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    bxWindowRectScreen(kPanel, &x, &y, &width, &height);
    char text[kNameBytes + 1] = {};
    int32_t length = 0;
    const int32_t st = b1InputTextBoxMsg(x + 20, y + 20, 0, kNamePrompt, typed.data(), int32_t(typed.size()), text,
                                         kNameBytes, &length);
    if (st != 0 || length <= 0) return {};
    return std::string(text, size_t(std::min(length, kNameBytes)));
}

int32_t classId()
{
    int32_t id = 0;
    if (kv::parts::api().abFindInList(kClass, int32_t(sizeof kClass - 1), 1, &id) != 0) return 0;
    return id;
}

}  // namespace
}  // namespace kv::materials::userhatch

using namespace kv::materials::userhatch;

extern "C" {

int32_t apRecUHat(int32_t* window, int32_t* event)
{
    const PartsApi& parts = kv::parts::api();
    Session session;
    PendingClass pending;
    if (apUserHatchPanelOpen(1, nullptr, 0) != 0) return kv::fail(7);
    std::string name;      // the new name of region mode
    int32_t replaced = 0;  // the picked entry of region mode
    const auto panelMode = [&] {
        name.clear();
        replaced = 0;
        apUserHatchUnmark();
        UserHatchList.selected = 0;
    };
    for (;;) {
        const bool region = !name.empty() || replaced != 0;
        if (!region) azmGuideSetShow(kGuideRecord);
        std::vector<double> rect(kRectWords);
        int32_t words = 0;
        if (region) {
            if (apRectInput(window, event, rect.data(), kRectWords, &words) != 0) return kv::fail(2);
        } else {
            double point[3] = {};
            if (aqPoint(window, event, point) != 0) return kv::fail(2);
        }
        if (*event == 999) return 0;
        if (*event == kEvNone && words == 0) continue;
        if (*event == kEvMouseMove || *event == kIdle) continue;
        if (*window > 0 && *event == kEvKey && words == 0) continue;
        if (*window > 0 && *window != kPanel && words == 0) continue;
        if (*event == kEvRightDown && words == 0) {
            if (region) {
                pending.drop();
                panelMode();
                continue;
            }
            *event = -1;
            return 0;
        }
        if (*window == kPanel && words == 0) {
            int32_t id = 0, outcome = 0;
            double scale = 0;
            const int32_t r = apuhtinp(window, event, &id, &scale, &outcome);
            if (r == 1) return 0;
            if (r == 2) {
                if (region) {
                    pending.drop();
                    panelMode();
                    continue;
                }
                *event = -1;
                return 0;
            }
            if (r != 0) return kv::fail(8);
            if (outcome == 2 && id != 0) {
                pending.drop();
                name.clear();
                replaced = id;
                continue;
            }
            if (outcome != 1) continue;
            std::string typed;
            for (;;) {
                typed = askName(typed);
                if (typed.empty()) break;
                if (parts.abSelectDbSlot(3) != 0) return kv::fail(7);
                if (classId() == 0 && !pending.paused) {
                    if (undo_begin(kRegisterStep) != 0) return kv::fail(6);
                    int32_t cls = 0;
                    if (parts.abFindOrAddEntry(1, 1, kClass, int32_t(sizeof kClass - 1), 3, &cls) != 0) {
                        undo_abort();
                        return kv::fail(6);
                    }
                    pending.paused = undo_pause(0) == 0;
                    if (!pending.paused) undo_end_plain();
                }
                int32_t found = 0;
                if (parts.abFindName(typed.data(), int32_t(typed.size()), &found) == 0 && found != 0) {
                    tell(kNameInUse);
                    continue;
                }
                break;
            }
            if (typed.empty()) {
                pending.drop();
                panelMode();
                continue;
            }
            name = typed;
            replaced = 0;
            continue;
        }
        if (words == 0 || !region) continue;
        // A rectangle from a view window.
        const int32_t n = *window < 0 ? -*window : *window;
        Region r;
        if (!regionOf(n, rect.data(), words, &r)) return kv::fail(2);
        std::vector<double> pattern;
        std::vector<size_t> starts;
        int32_t target = 0, attrs = 0;
        a7GetReadFrame(&target, &attrs);
        const int32_t st = collect(n, r, &pattern, &starts);
        a7SetReadFrame(target, attrs);
        if (st > 0) return kv::fail(st);
        if (st < 0) continue;
        if (pattern.empty()) {
            tell(kNoLines);
            continue;
        }
        struct Previews {
            std::vector<int32_t> ids;
            ~Previews() { dropPreviews(ids); }
        } previews{showPreviews(r, pattern, starts)};
        const bool confirmed = ask(kConfirm);
        // The previews and the rectangle's rubber band go.
        dropPreviews(previews.ids);
        awRedrawAllA();
        if (!confirmed) {
            pending.drop();
            panelMode();
            continue;
        }
        if (pending.paused) {
            undo_pause(1);
            pending.paused = false;
        } else if (undo_begin(kRegisterStep) != 0) {
            return kv::fail(6);
        }
        int32_t entry = replaced;
        if (entry == 0) {
            if (apUserHatchCreate(name.data(), int32_t(name.size()), &entry) != 0) {
                undo_abort();
                panelMode();
                continue;
            }
        }
        double box[7];
        boxElement(r, box);
        regroup(&pattern);
        toDrawingUnits(n, r, &pattern, box);
        int32_t flag = 0;
        if (apUserHatchStore(entry, pattern.data(), int32_t(pattern.size()), box, &flag) != 0) {
            undo_abort();
            return kv::fail(6);
        }
        if (replaced != 0) {
            // The placed figures show the new pattern.
            int32_t rel = 0, partner = 0;
            b4RelByName(kPlacedRelation, int32_t(sizeof kPlacedRelation - 1), &rel, &partner);
            int32_t ids[kBatch], got = 0, cursor = 0;
            do {
                m_a4sf(entry, rel, ids, kBatch, &got, &cursor);
                if (got > 0) aordd(ids, got);
            } while (cursor != 0 && got > 0 && rel > 0);
        }
        HatchPanelState.userHatchId = entry;
        // The list draws the entry's picture, which the library makes and
        // stores on first use: made inside the step, it goes with its undo.
        panelMode();
        refreshPanel();
        undo_end_plain();
    }
}

int32_t apDelUHat(int32_t* window, int32_t* event)
{
    const PartsApi& parts = kv::parts::api();
    Session session;
    if (apUserHatchPanelOpen(3, nullptr, 0) != 0) return kv::fail(7);
    for (;;) {
        azmGuideSetShow(kGuideDelete);
        double point[3] = {};
        if (aqPoint(window, event, point) != 0) return kv::fail(1);
        if (*event == 999) return 0;
        if (*event == kEvNone || *event == kEvMouseMove || *event == kIdle) continue;
        if (*event == kEvRightDown) {
            *event = -1;
            return 0;
        }
        if (*window != kPanel) continue;
        int32_t id = 0, outcome = 0;
        double scale = 0;
        const int32_t r = apuhtinp(window, event, &id, &scale, &outcome);
        if (r == 1) return 0;
        if (r == 2) {
            *event = -1;
            return 0;
        }
        if (r != 0) return kv::fail(1);
        if (outcome != 2 || id == 0) continue;
        apUserHatchUnmark();
        UserHatchList.selected = 0;
        if (parts.abSelectDbSlot(3) != 0) return 0;
        std::vector<int32_t> placed;
        {
            int32_t ids[kBatch], got = 0, cursor = 0;
            do {
                got = 0;
                parts.abListInstances(id, ids, kBatch, &got, &cursor);
                placed.insert(placed.end(), ids, ids + std::max(got, 0));
            } while (cursor != 0 && got > 0);
        }
        bool begun = false;
        if (!placed.empty()) {
            int32_t groups[1] = {}, count = 0;
            const int32_t g = parts.abqblst(id, 0, groups, 1, &count);
            if (g == 1 || count > 0) {
                bxCellTextFill(kPanel, 1, 6, 1, 1, " ", 1, 1);
                azmShowError("apDelUHat", kInGroup, 0);
                refreshPanel();
                continue;
            }
            if (!ask(kPlacedConfirm)) continue;
            if (undo_begin(kDeleteStep) != 0) return 0;
            begun = true;
            for (size_t at = 0; at < placed.size(); at += kBatch) {
                const int32_t k = int32_t(std::min<size_t>(kBatch, placed.size() - at));
                if (b0ceDeleted(placed.data() + at, k) != 0) {
                    undo_abort();
                    return 0;
                }
            }
        } else {
            if (!ask(kDeleteConfirm)) continue;
            if (undo_begin(kDeleteStep) != 0) return 0;
            begun = true;
        }
        int32_t state = 0;
        bxWindowOpenState(kPanel, &state);
        if (state != 0) {
            // The list and the chosen hatch are blanked to the panel's ground.
            for (int32_t c = 1; c <= 4; ++c) bxCellTextFill(kPanel, 1, 5, 1, c, " ", 1, 1);
            bxCellTextFill(kPanel, 1, 6, 1, 1, " ", 1, 1);
            bxCellTextFill(kPanel, 1, 15, 1, 1, " ", 1, 1);
        }
        HatchPanelState.userHatchId = 0;
        if (parts.abSelectDbSlot(3) != 0 || parts.abDeleteKey(id) != 0) {
            undo_abort();
            return 0;
        }
        if (const int32_t cls = classId(); cls != 0) {
            int32_t members[1] = {}, count = 0;
            parts.abGetOwnerSet(cls, members, 1, &count, 0);
            if (count == 0 && parts.ABYDMN(cls) != 0) {
                undo_abort();
                return 0;
            }
        }
        if (begun) undo_end_plain();
        refreshPanel();
    }
}

}  // extern "C"
