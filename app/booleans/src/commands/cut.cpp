// The opening cut: one picked figure (the cutter) subtracted from each of
// many others, a pass of targets at a time, each pass one undo step.
//
// Invariants
//  - Every way out of a pass puts back options 6 and 26, the attribute read
//    mode and the attribute stack, and ends or aborts its undo step.
//  - The cutter keeps its red preview from its pick until it is dropped.
#include <algorithm>
#include <cstring>
#include <vector>

#include "booleans/commands.h"
#include "booleans/driver.h"
#include "db/attrstack.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/walls.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "graphics/agoptions.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "layers/model.h"
#include "layers/selectex.h"
#include "shell/undo.h"
#include "view/dispswitch.h"
#include "view/drawmode.h"
#include "view/redraw.h"
#include "view/removal.h"
#include "view/tempdisp.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

constexpr int32_t kKeyRoom = 100000;
constexpr int32_t kStackWords = 2000;
// Candidates of one pick: the figures under the aperture.
constexpr int32_t kPickRoom = 20;
constexpr int32_t kPointMember = 100;  // a placed part
constexpr int32_t kPreviewDoubles = 600000;
// The figure buffer starts small and doubles while a figure or a result
// does not fit, up to this bound.
constexpr size_t kFirstRoom = 50000;
constexpr size_t kMostRoom = size_t{1} << 26;

int32_t pickDefault(int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count)
{
    double point[3] = {};
    return aqPick(window, event, point, keys, capacity, count);
}

int32_t selectDefault(int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count)
{
    int32_t shape = 0;
    return b0SelectInput(window, event, keys, capacity, count, &shape);
}

const avCutInput kOwnInput = {pickDefault, selectDefault};
avCutInput input = kOwnInput;

int32_t clampRoom(size_t room) { return static_cast<int32_t>(std::min<size_t>(room, INT32_MAX)); }

// Reads the figure at the buffer's offset, growing the buffer while it does
// not fit. 0, or the reader's status.
int32_t readAt(std::vector<double>& buffer, size_t at, int32_t figure, int32_t* words)
{
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    a7SetAttrMode(1);
    int32_t st = 0;
    for (;;) {
        if (buffer.size() <= at) buffer.resize(std::min(kMostRoom, std::max(buffer.size() * 2, at + kFirstRoom)));
        int32_t length = 0, cursor = 0;
        st = buffer.size() > at
                 ? a7ReadFigure(figure, buffer.data() + at, clampRoom(buffer.size() - at), &length, &cursor)
                 : 1;
        if (st == 0 && cursor != 0) st = 1;
        if (st == 0) {
            *words = length;
            break;
        }
        if (st != 1 || buffer.size() >= kMostRoom) break;
        buffer.resize(std::min(kMostRoom, buffer.size() * 2));
    }
    a7SetAttrMode(mode);
    return st == 0 ? 0 : kv::fail(st);
}

// The expansion options the cut turns on, put back as read at start.
struct Options {
    int32_t six = 0, twentySix = 0;
    bool model = false;
    void read()
    {
        agGetIntOption(6, &six);
        model = b0CurKind() == 3;
        if (model) agGetIntOption(26, &twentySix);
    }
    void on() const
    {
        agSetIntOption(6, 1);
        if (model) agSetIntOption(26, 1);
    }
    void back() const
    {
        agSetIntOption(6, six);
        if (model) agSetIntOption(26, twentySix);
    }
};

// The command's state for as long as it runs.
struct Cut {
    std::vector<double> buffer = std::vector<double>(kFirstRoom);
    std::vector<int32_t> targets, removed, created;
    int32_t cutter = 0;
    int32_t previews[1] = {};
    int32_t previewCount = 0;
    bool highlighted = false;
    bool undoOpen = false;
    Options options;
    int32_t attrMode = 0;
    std::vector<int32_t> stack = std::vector<int32_t>(kStackWords);
    int32_t stackWords = 0;
    int32_t openingSet = 0;
    int32_t schema = 0, link = 1;

    void start()
    {
        a7GetAttrMode(&attrMode);
        const int32_t saved = azerr;
        if (a7AttrSave(stack.data(), kStackWords, &stackWords) != 0) stackWords = 0;
        options.read();
        if (m_a5iqsi("開口", int32_t(std::strlen("開口")), &openingSet) != 0) openingSet = 0;
        m_a4qmod(&schema, &link);
        azerr = saved;
    }
    void restoreStack() const
    {
        if (stackWords > 0) a7AttrRestore(stack.data(), stackWords);
    }
    void highlight()
    {
        aodeld(&cutter, 1);
        previewCount = 0;
        av1cutDT(&cutter, 1, previews, 1, &previewCount);
        highlighted = true;
    }
    void dropHighlight()
    {
        if (!highlighted) return;
        if (previewCount > 0) {
            const int32_t was = DelRedrawSwitch;
            aoSetDelRedraw(0);
            aodelt(previews, previewCount);
            aoSetDelRedraw(was);
        }
        previewCount = 0;
        aorddB(&cutter, 1);
        highlighted = false;
    }
    void abortUndo()
    {
        if (!undoOpen) return;
        undo_abort();
        undoOpen = false;
    }
    int32_t pass();
    int32_t cutOne(int32_t target, size_t cutterWords, int32_t cutterClass, bool* changed);
    int32_t fileNew(int32_t target, const int32_t* made, int32_t n);
};

// Files the further pieces of a target each in a new entry beside the
// target's cell, linked to it under relation 14 in a cell of the openings.
int32_t Cut::fileNew(int32_t target, const int32_t* made, int32_t n)
{
    const int32_t entry = m_a4gokk(target);
    const int32_t cell = entry > 0 ? b0EntryCell(entry) : 0;
    if (cell <= 0) return 1;
    int32_t owner = 0;
    const int32_t saved = azerr;
    if (m_a4ss(cell, &owner) != 0) owner = 0;
    azerr = saved;
    const bool opening = openingSet > 0 && owner == openingSet;
    for (int32_t i = 0; i < n; ++i) {
        int32_t fresh = 0;
        if (b0CellOwnerLayer(cell, &fresh) != 0 || fresh <= 0) return 1;
        if (b0FileInCell(fresh, made[i]) != 0) return 1;
        if (opening) {
            m_a4smod(0, 2);
            m_a4l(fresh, 14, made[i], 0);
            m_a4smod(schema, link);
        }
        if (created.size() >= size_t(kKeyRoom)) return 1;
        created.push_back(made[i]);
    }
    return 0;
}

// One target minus the cutter (read at the buffer's start). 0 the pass goes
// on (*changed when it was cut or removed); else an error.
int32_t Cut::cutOne(int32_t target, size_t cutterWords, int32_t cutterClass, bool* changed)
{
    *changed = false;
    if (target == cutter || target <= 0 || m_a4vc(target) != 1) return 0;
    const int32_t owner = m_a4gokk(target);
    if (owner > 0 && m_a4gci1(owner) > cutterClass) return 0;
    int32_t targetWords = 0;
    if (readAt(buffer, cutterWords, target, &targetWords) != 0) return 8;
    const size_t out = cutterWords + size_t(targetWords);
    int32_t written = 0, st = 0;
    for (;;) {
        if (buffer.size() <= out + 1) buffer.resize(std::min(kMostRoom, std::max(buffer.size() * 2, out + kFirstRoom)));
        options.on();
        written = 0;
        st = avBooleanOp(2, buffer.data() + cutterWords, targetWords, buffer.data(), int32_t(cutterWords),
                         buffer.data() + out, clampRoom(buffer.size() - out), &written);
        options.back();
        if (st != 1 || buffer.size() >= kMostRoom) break;
        buffer.resize(std::min(kMostRoom, buffer.size() * 2));
    }
    // A cutter that misses the target, or a pair the driver will not
    // combine, leaves the target as it is; the driver failing is an error.
    if (st < 0) return 0;
    if (st != 0) return 9;
    if (written <= 0) {
        if (removed.size() >= size_t(kKeyRoom)) return 1;
        removed.push_back(target);
        *changed = true;
        return 0;
    }
    a7AttrRestore(nullptr, 0);
    std::vector<int32_t> made(kKeyRoom);
    int32_t n = 0;
    const int32_t stored = avStoreResult(target, buffer.data() + out, written, made.data(), kKeyRoom, &n);
    restoreStack();
    if (stored != 0) return 10;
    *changed = true;
    if (n > 1 && fileNew(target, made.data() + 1, n - 1) != 0) return 11;
    return 0;
}

// One pass over the targets. 0 done (changed or not); else an error.
int32_t Cut::pass()
{
    int32_t cutterWords = 0;
    if (readAt(buffer, 0, cutter, &cutterWords) != 0) return 8;
    const int32_t cutterOwner = m_a4gokk(cutter);
    const int32_t cutterClass = cutterOwner > 0 ? m_a4gci1(cutterOwner) : 0;
    // Without a journal the pass still cuts, as every command does.
    undoOpen = undo_begin("多対１の差") == 0;
    removed.clear();
    created.clear();
    size_t modified = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        bool changed = false;
        const int32_t target = targets[i];
        const size_t removedBefore = removed.size();
        if (const int32_t st = cutOne(target, size_t(cutterWords), cutterClass, &changed); st != 0) return st;
        if (changed && removed.size() == removedBefore) targets[modified++] = target;
    }
    targets.resize(modified);
    if (removed.empty() && targets.empty()) {
        abortUndo();
        return 0;
    }
    if (!removed.empty() && B0CEE2(removed.data(), int32_t(removed.size())) != 0) return 13;
    if (!targets.empty() && B0CEE62(targets.data(), int32_t(targets.size())) != 0) return 13;
    if (!created.empty() && B0CEE1(created.data(), int32_t(created.size())) != 0) return 13;
    if (undoOpen) undo_end_plain();
    undoOpen = false;
    awRedrawAllA();
    return 0;
}

void showError()
{
    static const char kText[] = "エラーが発生しました";
    int32_t answer = 0;
    myMessageBox(kText, -1, 2, 1, 1, &answer);
}

}  // namespace

namespace {

// Whether element a's owner hangs in element b's (a window or door linked
// into its wall, relation 7 to its attachment parents).
bool hangsIn(int32_t a, int32_t b)
{
    const int32_t owner = m_a4gokk(a), host = m_a4gokk(b);
    if (owner <= 0 || host <= 0 || owner == host) return false;
    int32_t parents[64] = {}, got = 0, cursor = 0;
    do {
        m_a4sf(owner, 7, parents, 64, &got, &cursor);
        for (int32_t i = 0; i < std::clamp(got, 0, 64); ++i)
            if (parents[i] == host) return true;
        if (got <= 0) break;
    } while (cursor != 0);
    return false;
}

// Of the elements one click picks, the part a user means as the cutter: the
// one that hangs in each of the others (a window placed into its wall, both
// under the cursor at every click), else the only placed part (a point
// member) among them. 0 when there is none or it is not plain.
int32_t standingIn(const int32_t* keys, int32_t n)
{
    std::vector<int32_t> distinct;
    for (int32_t i = 0; i < n; ++i)
        if (keys[i] > 0 && std::find(distinct.begin(), distinct.end(), keys[i]) == distinct.end())
            distinct.push_back(keys[i]);
    if (distinct.size() < 2) return distinct.size() == 1 ? distinct[0] : 0;
    int32_t found = 0;
    for (const int32_t a : distinct) {
        const bool inAll =
            std::all_of(distinct.begin(), distinct.end(), [&](int32_t b) { return b == a || hangsIn(a, b); });
        if (!inAll) continue;
        if (found != 0) return 0;
        found = a;
    }
    if (found != 0) return found;
    for (const int32_t a : distinct) {
        const int32_t kind = kv::db::figureHeadKind(a);
        if (kind != kPointMember && kind != kPointMember + 10000) continue;
        if (found != 0) return 0;
        found = a;
    }
    return found;
}

}  // namespace

extern "C" KV_EXPORT void avSetCutInput(const avCutInput* routines) { input = routines ? *routines : kOwnInput; }

extern "C" KV_EXPORT int32_t AV1CUT(int32_t* window, int32_t* event, int32_t* selection, int32_t capacity,
                                    int32_t* count)
{
    kv::WorkLevel level("AV1CUT");
    if (*count > capacity || *count > kKeyRoom) return kv::fail(1);
    Cut c;
    c.start();
    const auto leave = [&c] {
        c.dropHighlight();
        c.abortUndo();
        c.options.back();
        a7SetAttrMode(c.attrMode);
        c.restoreStack();
        return 0;
    };
    bool fromSelection = *count > 0;
    if (fromSelection) c.targets.assign(selection, selection + std::max(*count, 0));
    for (;;) {
        // The cutter: exactly one figure.
        for (;;) {
            azmGuideSet(5601);
            int32_t picked[kPickRoom] = {}, n = 0;
            const int32_t st = input.pick(window, event, picked, kPickRoom, &n);
            bxEscapeAsCancel(*window, event);
            azmGuideClear();
            if (*event == 999 || *event == kEvRightDown || *window > 0 || st != 0) return leave();
            if (n == 1 && picked[0] > 0) {
                c.cutter = picked[0];
                break;
            }
            if (const int32_t part = standingIn(picked, std::min(n, kPickRoom)); part > 0) {
                c.cutter = part;
                break;
            }
        }
        c.highlight();
        bool dropped = false;
        for (;;) {
            if (!fromSelection) {
                // The targets, confirmed by event -1.
                c.targets.clear();
                for (;;) {
                    std::vector<int32_t> got(kKeyRoom);
                    int32_t n = 0;
                    azmGuideSet(5602);
                    const int32_t st = input.select(window, event, got.data(), kKeyRoom, &n);
                    bxEscapeAsCancel(*window, event);
                    azmGuideClear();
                    if (*event == 999) return leave();
                    if (*event == kEvRightDown) {
                        c.dropHighlight();
                        dropped = true;
                        break;
                    }
                    if (*window > 0 || st != 0) return leave();
                    if (*event == kEvNone && n > 0) {
                        c.targets.assign(got.begin(), got.begin() + std::min(n, kKeyRoom));
                        break;
                    }
                }
                if (dropped) break;
            } else {
                b0SelClear();
                *count = 0;
                fromSelection = false;
            }
            if (c.pass() != 0) {
                c.abortUndo();
                showError();
                c.dropHighlight();
                c.targets.clear();
                dropped = true;
                break;
            }
        }
        c.targets.clear();
    }
}

extern "C" KV_EXPORT int32_t av1cutDT(const int32_t* keys, int32_t n, int32_t* previews, int32_t capacity,
                                      int32_t* made)
{
    kv::WorkLevel level("av1cutDT");
    *made = 0;
    if (n <= 0 || capacity < n) return 0;
    std::vector<double> figure, shown;
    try {
        figure.resize(kPreviewDoubles);
        shown.resize(kPreviewDoubles + 3);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    int32_t mode = 0, preview = 0, noText = 0;
    a7GetAttrMode(&mode);
    aoGetEditPreview(&preview);
    a7GetNoAttrText(&noText);
    a7SetAttrMode(1);
    aoSetEditPreview(1);
    a7SetNoAttrText(1);
    // The colour record: a word of 0, then red, green and blue.
    shown[0] = kv::db::makeHeader(kv::db::EC::Colour, 2);
    int32_t zero = 0;
    const float rgb[3] = {1.0f, 0.0f, 0.0f};
    char* words = reinterpret_cast<char*>(shown.data() + 1);
    std::memcpy(words, &zero, 4);
    std::memcpy(words + 4, rgb, 12);
    for (int32_t i = 0; i < n; ++i) {
        int32_t length = 0, cursor = 0;
        if (a7ReadFigure(keys[i], figure.data(), kPreviewDoubles, &length, &cursor) != 0 || cursor != 0 || length <= 0)
            break;
        std::copy(figure.begin(), figure.begin() + length, shown.begin() + 3);
        int32_t id = 0;
        if (aoTempShowPreviewNew(shown.data(), length + 3, &id) != 0) break;
        previews[(*made)++] = id;
    }
    a7SetNoAttrText(noText);
    aoSetEditPreview(preview);
    a7SetAttrMode(mode);
    return 0;
}
