// The screen save: the drawing's screen information written in the layout
// its restore reads, records reused in place, records of what is no longer
// there deleted, and older layouts widened.
#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "db/dbhelpers.h"
#include "graphics/agoptions.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "screen_internal.h"
#include "shell/screenblocks.h"
#include "shell/screeninfo.h"
#include "shell/screenlayout.h"
#include "shell/screenrecordhooks.h"
#include "shell/services.h"
#include "shell/slots.h"

namespace {

using kv::screen::linkOf;
using kv::screen::valid;
using kv::screen::wordOf;

constexpr int32_t kWindows = 100;

// Unlinks and deletes the record at word k of parent with all it owns; false when the delete failed.
bool drop(int32_t parent, int32_t k)
{
    const int32_t c = linkOf(parent, k);
    if (!valid(c)) return true;
    m_a4d(parent, k, c, 0);
    return b4DeleteOne(c) == 0;
}

// The record linked at word k of parent; made (type 3 or 10) and linked when
// missing or of the other type. 0 when it cannot be made.
int32_t child(int32_t parent, int32_t k, bool type3)
{
    int32_t c = linkOf(parent, k);
    if (valid(c) && m_a4gcc(c) == (type3 ? 3 : 10)) return c;
    if (valid(c) && !drop(parent, k)) return 0;
    c = 0;
    if ((type3 ? m_a4cek(&c) : m_a4cd(&c)) != 0 || c == 0) return 0;
    m_a4l(parent, k, c, 0);
    return c;
}

void put(int32_t record, const std::vector<int32_t>& w)
{
    m_a4pdsz(record, static_cast<int32_t>(w.size()));
    if (!w.empty()) m_a4pdn(record, 1, static_cast<int32_t>(w.size()), w.data());
}

// A data record at word k of parent holding w; false when it cannot be made.
bool putChild(int32_t parent, int32_t k, const std::vector<int32_t>& w)
{
    const int32_t r = child(parent, k, false);
    if (r == 0) return false;
    put(r, w);
    return true;
}

template <class T>
void append(std::vector<int32_t>& w, const T* values, size_t n)
{
    const size_t at = w.size();
    w.resize(at + (sizeof(T) * n + 3) / 4);
    std::memcpy(w.data() + at, values, sizeof(T) * n);
}
template <class T, size_t N>
void append(std::vector<int32_t>& w, const std::array<T, N>& a)
{
    append(w, a.data(), N);
}
void appendDouble(std::vector<int32_t>& w, double v) { append(w, &v, 1); }

// Text as bytes padded with blanks to whole words.
void appendText(std::vector<int32_t>& w, const std::string& text)
{
    std::string padded = text;
    padded.resize((text.size() + 3) / 4 * 4, ' ');
    append(w, padded.data(), padded.size());
}

// The windows saved: of drawing slot 1, top-level or sub-views kept on their sheet.
std::vector<bool> savedWindows(bool topLevelOnly)
{
    const ShellServices& s = shellServices();
    std::vector<bool> saved(kWindows + 1, false);
    int32_t list[kWindows] = {};
    const int32_t n = std::min(s.awOpenViewWindows(list, kWindows), kWindows);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t w = list[k];
        const WindowLayout* L = s.awWindowLayout(w);
        if (w < 1 || w > kWindows || !L || L->drawingSlot != 1) continue;
        if (L->parent == 0 || (!topLevelOnly && L->keep != 0)) saved[static_cast<size_t>(w)] = true;
    }
    return saved;
}

// Widens a block of the 30-window layout to its words: the record at its last word goes, the new words are 0.
void widen(int32_t block, int32_t words)
{
    const int32_t size = m_a4gdsz(block);
    if (size <= 0 || size >= kWindows) return;
    drop(block, size);
    m_a4pdsz(block, words);
}

// The picture records written by this run, per database.
std::set<std::pair<int32_t, int32_t>>& madePictures()
{
    static std::set<std::pair<int32_t, int32_t>> made;
    return made;
}

// Whether record id, named in block 8, is a view picture that may be
// deleted: a plain data record (no figure's mark) of a picture's form (a
// header word pair, code and count c, then 2c words) that nothing owns and no
// name marks. Block 8 comes from the file, so an id naming any other record
// is left alone.
bool deletablePicture(int32_t id)
{
    if (!valid(id) || m_a4gcc(id) != 10 || m_a4gci1(id) != 0) return false;
    int32_t owner[1] = {}, owners = 0, cursor = 0;
    m_a4sf(id, 0, owner, 1, &owners, &cursor);
    if (owners != 0) return false;
    char name[8];
    int32_t length = 0;
    const int32_t saved = azerr;
    m_a5gnamx(id, 1, name, static_cast<int32_t>(sizeof name), &length);
    azerr = saved;
    if (length != 0) return false;
    const int32_t size = m_a4gdsz(id);
    if (size < 2) return false;
    int32_t head[2] = {};
    int32_t got = 0;
    m_a4gdn(id, 1, 2, head, &got);
    return got == 2 && head[1] >= 0 && int64_t{size} == 2 * int64_t{head[1]} + 2;
}

std::vector<int32_t> viewPart(const WindowLayout& L)
{
    std::vector<int32_t> w;
    append(w, L.rect);
    append(w, L.extents);
    append(w, L.frame);
    appendDouble(w, L.viewDouble);
    append(w, L.point);
    append(w, L.depth);
    append(w, L.matrix);
    appendDouble(w, L.scale);
    appendDouble(w, L.displayFactor);
    w.push_back(L.minimised);
    appendDouble(w, L.viewDouble2);
    append(w, L.heightRange);
    w.push_back(L.maximised);
    append(w, L.viewInts);
    w.push_back(L.kind);
    return w;
}

}  // namespace

extern "C" {

int32_t b1wsav(int32_t root)
{
    const ShellServices& s = shellServices();
    const int32_t block = child(root, 1, true);
    if (block == 0) return kv::fail(1);
    widen(block, kWindows + 1);
    const std::vector<bool> saved = savedWindows(false);
    const int32_t current = s.awGetCurWin();
    for (int32_t w = 1; w <= kWindows; ++w) {
        const WindowLayout* L = s.awWindowLayout(w);
        if (!saved[static_cast<size_t>(w)] || !L) {
            if (!drop(block, w)) return kv::fail(2);
            continue;
        }
        const int32_t r = child(block, w, true);
        if (r == 0) return kv::fail(1);
        std::vector<int32_t> p3{L->viewType};
        p3.insert(p3.end(), L->options.begin(), L->options.end());
        std::vector<int32_t> p6(L->selectKeys.begin(), L->selectKeys.end());
        p6.push_back(L->stateBits);
        p6.push_back(w == current ? 1 : 0);
        std::vector<int32_t> p7{L->backKind, static_cast<int32_t>(L->backName.size())};
        appendText(p7, L->backName);
        std::vector<int32_t> p8{L->sheetItem, L->parent, L->keep & 0xFF};
        append(p8, L->rangeFrame);
        std::vector<int32_t> p9;
        append(p9, L->placement);
        p9.push_back(L->modeByte & 0xFF);
        appendDouble(p9, L->drawScale);
        p9.push_back(L->clipKind & 0xFF);
        append(p9, L->clipData);
        const std::vector<int32_t> p2(L->display.begin(), L->display.end());
        if (!putChild(r, 1, {L->csFigure, L->csValue}) || !putChild(r, 2, p2) || !putChild(r, 3, p3) ||
            !putChild(r, 5, viewPart(*L)) || !putChild(r, 6, p6) || !putChild(r, 7, p7) || !putChild(r, 8, p8) ||
            !putChild(r, 9, p9) || !putChild(r, 10, L->limitBoxes))
            return kv::fail(1);
        if (L->hasProperties) {
            if (!putChild(r, 4, L->properties)) return kv::fail(1);
        } else if (!drop(r, 4)) {
            return kv::fail(2);
        }
    }
    LayoutGlobals none;
    const LayoutGlobals* g = s.awLayoutGlobals();
    if (!g) g = &none;
    std::vector<int32_t> extras{static_cast<int32_t>(g->propKeys.size())};
    extras.insert(extras.end(), g->propKeys.begin(), g->propKeys.end());
    const DrawingSlot& slot = b1SlotTable().entries[0];
    extras.insert(extras.end(), {slot.views[0], slot.views[1], g->partnerMaster, g->partner});
    extras.insert(extras.end(), g->option6.begin(), g->option6.end());
    return putChild(block, kWindows + 1, extras) ? 0 : kv::fail(1);
}

int32_t b1SaveLayerSel(int32_t root)
{
    std::vector<int32_t> w(7, 0);
    shellServices().b0CurrentLayers(w.data());
    return putChild(root, 2, w) ? 0 : kv::fail(1);
}

int32_t b1SaveStoredViews(int32_t root)
{
    const ViewMemoryTable* t = shellServices().awViewMemoryTable();
    if (!t) return 0;
    int32_t n = 0;
    for (int32_t k = 0; k < kViewMemorySlots; ++k)
        if (t->slots[static_cast<size_t>(k)].owner != 0) n = k + 1;
    if (n == 0) return drop(root, 5) ? 0 : kv::fail(1);
    std::vector<int32_t> w{n}, points;
    auto each = [&](auto field) {
        for (int32_t k = 0; k < n; ++k) {
            const auto& v = t->slots[static_cast<size_t>(k)].*field;
            append(w, &v, 1);
        }
    };
    each(&ViewMemorySlot::frame);
    const size_t framesAt = 1;
    for (const ViewMemorySlot& v : t->slots) append(points, v.point);
    // The point array is 24n words: slots 1-40 first, then the frames' first words again.
    const size_t pointWords = 24 * static_cast<size_t>(n);
    for (size_t i = 0; i < pointWords; ++i) w.push_back(i < points.size() ? points[i] : w[framesAt + i - points.size()]);
    each(&ViewMemorySlot::viewDouble);
    each(&ViewMemorySlot::depth);
    each(&ViewMemorySlot::matrix);
    each(&ViewMemorySlot::scale);
    each(&ViewMemorySlot::owner);
    each(&ViewMemorySlot::csFigure);
    each(&ViewMemorySlot::row);
    each(&ViewMemorySlot::column);
    each(&ViewMemorySlot::frame2);
    each(&ViewMemorySlot::extents);
    append(w, t->labels);
    return putChild(root, 5, w) ? 0 : kv::fail(1);
}

int32_t b1SaveFuncDefaults(int32_t root)
{
    const WorkAreaTable* t = shellServices().awWorkAreaTable();
    if (!t) return 0;
    const int32_t block = child(root, 6, true);
    if (block == 0) return kv::fail(1);
    for (int32_t k = kWorkAreaTypes + 1; k <= 20; ++k) drop(block, k);
    for (int32_t k = 1; k <= kWorkAreaTypes; ++k) {
        std::vector<int32_t> w;
        append(w, t->area[static_cast<size_t>(k - 1)]);
        appendDouble(w, t->pitch[static_cast<size_t>(k - 1)]);
        if (!putChild(block, k, w)) return kv::fail(1);
    }
    return 0;
}

int32_t b1SaveGridPlanes(int32_t root)
{
    const ShellServices& s = shellServices();
    const GlobalWorkPlane* g = s.awGlobalWorkPlane();
    if (!g) return 0;
    const int32_t block = child(root, 7, true);
    if (block == 0) return kv::fail(1);
    widen(block, kWindows + 2);
    const std::vector<bool> saved = savedWindows(true);
    for (int32_t w = 1; w <= kWindows; ++w) {
        const WindowWorkPlane* p = s.awWindowWorkPlane(w);
        if (!saved[static_cast<size_t>(w)] || !p) {
            drop(block, w);
            continue;
        }
        std::vector<int32_t> r{p->mode};
        append(r, p->plane);
        append(r, p->area);
        appendDouble(r, p->pitch);
        append(r, p->frame2);
        r.push_back(p->orientation);
        if (!putChild(block, w, r)) return kv::fail(1);
    }
    std::vector<int32_t> global{g->axes};
    append(global, g->frame);
    global.push_back(1);
    global.insert(global.end(), 6, 0);
    int32_t option = 1;
    agGetIntOption(21, &option);
    global.insert(global.end(), {g->grid, 0, g->workSetting, option - 1});
    std::vector<int32_t> named{g->namedCount, g->namedKept};
    for (int32_t k = 0; k < g->namedCount && k < static_cast<int32_t>(g->named.size()); ++k)
        append(named, g->named[static_cast<size_t>(k)]);
    for (int32_t k = 0; k < g->namedCount && k < static_cast<int32_t>(g->names.size()); ++k) {
        named.push_back(static_cast<int32_t>(g->names[static_cast<size_t>(k)].size()));
        appendText(named, g->names[static_cast<size_t>(k)]);
    }
    return putChild(block, kWindows + 1, global) && putChild(block, kWindows + 2, named) ? 0 : kv::fail(1);
}

int32_t b1SaveViewPictures(int32_t root)
{
    const ViewMemoryTable* t = shellServices().awViewMemoryTable();
    if (!t) return 0;
    // The pictures of the last save: their ids are data words of block 8. A
    // slot whose picture is unchanged keeps its record; the others go, as
    // nothing else refers to them, so that no picture is left unreferenced.
    // Since a drawing from outside may fill block 8 with any record's id, a
    // record this run did not write goes only when it has a picture's form
    // and nothing owns or names it.
    int32_t db = 0;
    m_a2qvcb(&db);
    const std::vector<int32_t> previous = kv::screen::words(wordOf(root, 8), kViewMemorySlots + 1);
    auto ours = [&](int32_t id) { return madePictures().count({db, id}) == 1 ? valid(id) : deletablePicture(id); };
    int32_t n = 0;
    for (int32_t k = 0; k < kViewMemorySlots; ++k)
        if (!t->slots[static_cast<size_t>(k)].image.empty()) n = k + 1;
    std::vector<int32_t> w{n};
    for (int32_t k = 0; k < n; ++k) {
        const std::vector<int32_t>& image = t->slots[static_cast<size_t>(k)].image;
        const int32_t before = static_cast<size_t>(k) + 1 < previous.size() ? previous[static_cast<size_t>(k) + 1] : 0;
        int32_t id = 0;
        if (!image.empty() && before != 0 && ours(before) && kv::screen::words(before) == image) id = before;
        w.push_back(id);
    }
    std::set<int32_t> gone;
    for (size_t k = 1; k < previous.size(); ++k) {
        const int32_t id = previous[k];
        if (id == 0 || std::find(w.begin() + 1, w.end(), id) != w.end() || gone.count(id) != 0 || !ours(id)) continue;
        gone.insert(id);
        madePictures().erase({db, id});
        b4DeleteOne(id);
    }
    if (n == 0) return drop(root, 8) ? 0 : kv::fail(1);
    for (int32_t k = 0; k < n; ++k) {
        const std::vector<int32_t>& image = t->slots[static_cast<size_t>(k)].image;
        int32_t& id = w[static_cast<size_t>(k) + 1];
        if (image.empty() || id != 0) continue;
        if (m_a4cd(&id) != 0 || id == 0) return kv::fail(1);
        put(id, image);
        madePictures().insert({db, id});
    }
    return putChild(root, 8, w) ? 0 : kv::fail(1);
}

int32_t b1hszv(int32_t root)
{
    const ShellServices& s = shellServices();
    const int32_t block = child(root, 4, true);
    if (block == 0) return kv::fail(1);
    // Named while the ranged lookup is in mode 0, so that the restore sets that mode again.
    if (kv::shell::screenRecordHooks().b4RangedMode() == 0) {
        const int32_t one = 1;
        m_a5pnam(block, reinterpret_cast<const char*>(&one), 4);
    } else {
        m_a5dnam(block);
    }
    const std::vector<bool> saved = savedWindows(false);
    constexpr int32_t kGroup = 16, kMarked = 0x80;
    for (int32_t w = 1; w <= kWindows; ++w) {
        WinContents c;
        if (!saved[static_cast<size_t>(w)] || s.aoWinContents(w, &c) != 0 || c.entries.empty()) {
            drop(block, w);
            continue;
        }
        std::vector<int32_t> r{c.value, static_cast<int32_t>(c.entries.size())};
        for (WinContentsEntry& e : c.entries) {
            const int32_t key = e.words[0];
            const bool figure = key > 0 && valid(key) && m_a4gcc(key) == 2;
            if ((e.words[2] & 0xFFFF) != kGroup && (e.words[2] & 4) == 0 && figure)
                e.words[2] = (e.words[2] & ~0xFFFF) | kGroup;
            e.words[4] = 0;
            r.insert(r.end(), e.words.begin(), e.words.end());
        }
        for (const WinContentsEntry& e : c.entries) {
            const bool group = (e.words[2] & 0xFFFF) == kGroup;
            const size_t countAt = r.size();
            r.push_back(0);
            for (const auto& [id, flags] : e.elements) {
                const bool marked = (flags & kMarked) != 0;
                if (group && !marked) continue;
                // A window's set may still hold an element deleted since
                // (an undoable delete keeps its display record).
                if (!kv::screen::listedElement(id)) continue;
                r.push_back(marked ? -id : id);
            }
            r[countAt] = static_cast<int32_t>(r.size() - countAt - 1);
        }
        for (const auto& [key, data] : c.highlights) {
            if (!kv::screen::listedElement(key)) continue;
            const size_t count = std::min<size_t>(data.size(), 100);
            r.push_back(key);
            r.push_back(static_cast<int32_t>(count));
            append(r, data.data(), count);
        }
        if (!putChild(block, w, r)) return kv::fail(1);
    }
    return 0;
}

int32_t b1ScreenWriters(int32_t set)
{
    if (!valid(set)) return kv::fail(1);
    int32_t member = 0, count = 0, cursor = 0;
    m_a4sgf(set, &member, 1, &count, &cursor);
    if (count < 1 || !valid(member)) {
        member = 0;
        if (m_a4ci(set, &member) != 0 || member == 0) return kv::fail(1);
    }
    const int32_t environment = child(member, 8, true);
    if (environment == 0) return kv::fail(1);
    int32_t version = linkOf(environment, 4);
    if (!valid(version)) {
        version = 0;
        if (m_a4ck(&version) != 0 || version == 0) return kv::fail(1);
        m_a4l(environment, 4, version, 7);
    }
    m_a4pci1(version, kScreenVersion);
    const int32_t root = child(version, 8, true);
    if (root == 0) return kv::fail(1);
    struct Writer {
        int32_t (*write)(int32_t);
        int32_t code;
    };
    for (const Writer& w : {Writer{b1wsav, 100}, Writer{b1SaveLayerSel, 200}, Writer{b1hszv, 400},
                            Writer{b1SaveStoredViews, 500},
                            Writer{b1SaveFuncDefaults, 600}, Writer{b1SaveGridPlanes, 700},
                            Writer{b1SaveViewPictures, 800}})
        if (const int32_t r = w.write(root); r != 0) return kv::fail(w.code + r);
    return 0;
}

}  // extern "C"
