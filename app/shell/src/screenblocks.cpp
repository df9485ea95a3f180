// The smaller screen blocks: view memory images (8), work areas (6), view
// memory (5), work planes (7) and current layers (2), read from a drawing's
// screen information into the state of their owners.
#include "edit/api.h"
#include "shell/screenblocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/agoptions.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "screen_internal.h"
#include "shell/services.h"

namespace {

using kv::screen::at;
using kv::screen::doubles;
using kv::screen::valid;
using kv::screen::words;

// Link k of the screen root, or 0 when the root is not a valid record. words() turns a 0 link into
// an empty vector, so a drawing without the block leaves the state of its owner untouched.
int32_t blockOf(int32_t root, int32_t k) { return kv::screen::wordOf(root, k); }
// The double held in words k and k+1, or 0 when the record ends before k+1. Where 0 must not
// replace a current value, the caller tests the record's size first.
double one(const std::vector<int32_t>& w, int32_t k)
{
    double v = 0;
    kv::screen::doubleAt(w, k, v);
    return v;
}

// Origin, then the x, y and z axes, three doubles each. b1mrst puts it in place of a saved frame
// that is not flagged as usable.
const std::array<double, 12> kIdentityFrame = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace

// Takes the z axis of a plane and names the main direction it leans to: 1, 2, 3 for +z, +x, +y and
// the negatives for the opposite. A component counts beyond 0.5, and the first test that holds
// wins, not the largest component: (0.6, 0, -0.8) gives 2, because +x is tested before -z. An axis
// with no component beyond 0.5 gives 1.
int32_t b1PlaneOrientation(const double* z)
{
    const double zx = z[0], zy = z[1], zz = z[2];
    if (2 * zz > 1) return 1;
    if (2 * zx > 1) return 2;
    if (2 * zy > 1) return 3;
    if (2 * zz < -1) return -1;
    if (2 * zx < -1) return -2;
    if (2 * zy < -1) return -3;
    return 1;
}

extern "C" {

// Word 1 of the block is the slot count and the words after it link one image record per slot. A
// dead link keeps its slot's present image and does not shift the later ones. The count is capped
// because it comes from the drawing and indexes the table.
int32_t b1RestoreViewImages(int32_t root)
{
    ViewMemoryTable* table = shellServices().awViewMemoryTable();
    const std::vector<int32_t> block = words(blockOf(root, 8), kViewMemorySlots + 1);
    if (!table || block.empty()) return 0;
    const int32_t count = std::min(at(block, 1), kViewMemorySlots);
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t link = at(block, k + 1);
        if (!valid(link)) continue;
        table->slots[static_cast<size_t>(k - 1)].image = words(link);
    }
    return 0;
}

// The block links one record per work area type, by position. A record holds the area as four
// doubles in words 1-8 and the pitch in words 9-10; one shorter than 8 words changes nothing for
// its type.
int32_t b1RestoreWorkAreas(int32_t root)
{
    WorkAreaTable* table = shellServices().awWorkAreaTable();
    const std::vector<int32_t> block = words(blockOf(root, 6), 20);
    if (!table) return 0;
    for (int32_t t = 1; t <= std::min<int32_t>(kWorkAreaTypes, static_cast<int32_t>(block.size())); ++t) {
        const std::vector<int32_t> r = words(at(block, t), 10);
        std::array<double, 4> area{};
        if (!doubles(r, 1, area)) continue;
        table->area[static_cast<size_t>(t - 1)] = area;
        // A record that ends after the area keeps the current pitch; without the size test, one()
        // would set it to 0.
        if (r.size() >= 10) table->pitch[static_cast<size_t>(t - 1)] = one(r, 9);
    }
    return 0;
}

// The record is a slot count followed by whole arrays, one per field, each with n entries. Their
// positions follow from the sizes before them, so the read order below is the storage order and
// must not change. The first array that does not fit ends the restore, and fields read up to then
// stay.
int32_t b1RestoreViewMemory(int32_t root)
{
    const ShellServices& s = shellServices();
    ViewMemoryTable* table = s.awViewMemoryTable();
    const std::vector<int32_t> w = words(blockOf(root, 5));
    if (!table || w.empty()) return 0;
    const int32_t n = std::min(at(w, 1), kViewMemorySlots);
    if (n <= 0) return 0;
    // Each array in turn; the record must hold it whole.
    int32_t p = 2;
    // Reserves the next count words and returns their 1-based start, or 0 when the record ends
    // inside them. With n = 2 the frames take 48 words from word 2, so p becomes 50 and the record
    // needs at least 49 words.
    auto take = [&](int32_t count) {
        const int32_t start = p;
        p += count;
        return p - 1 <= static_cast<int32_t>(w.size()) ? start : 0;
    };
    auto slot = [&](int32_t k) -> ViewMemorySlot& { return table->slots[static_cast<size_t>(k)]; };
    // Copies perSlot doubles (2 * perSlot words) into one field of each slot. The field must be at
    // least that large, as memcpy does not check it.
    auto readDoubles = [&](int32_t perSlot, auto member) {
        const int32_t start = take(2 * perSlot * n);
        if (start == 0) return false;
        for (int32_t k = 0; k < n; ++k) {
            auto& field = slot(k).*member;
            std::memcpy(&field, w.data() + (start - 1 + 2 * perSlot * k), 8 * static_cast<size_t>(perSlot));
        }
        return true;
    };
    auto readInts = [&](int32_t ViewMemorySlot::*member) {
        const int32_t start = take(n);
        if (start == 0) return false;
        for (int32_t k = 0; k < n; ++k) slot(k).*member = w[static_cast<size_t>(start - 1 + k)];
        return true;
    };
    if (!readDoubles(12, &ViewMemorySlot::frame)) return 0;
    // The points: the first 240 words of a 24n-word array hold slots 1-40.
    const int32_t points = take(24 * n);
    if (points == 0) return 0;
    // Three doubles, 6 words, per slot. The bound is the array's length and not n: with n = 2 the
    // array has 48 words, so k can run up to 7.
    for (int32_t k = 0; k < kViewMemorySlots && 6 * (k + 1) <= std::min(24 * n, 240); ++k)
        std::memcpy(slot(k).point.data(), w.data() + (points - 1 + 6 * k), 24);
    if (!readDoubles(1, &ViewMemorySlot::viewDouble) || !readDoubles(2, &ViewMemorySlot::depth) ||
        !readDoubles(16, &ViewMemorySlot::matrix) || !readDoubles(1, &ViewMemorySlot::scale) ||
        !readInts(&ViewMemorySlot::owner) || !readInts(&ViewMemorySlot::csFigure) ||
        !readInts(&ViewMemorySlot::row) || !readInts(&ViewMemorySlot::column) ||
        !readDoubles(12, &ViewMemorySlot::frame2) || !readDoubles(4, &ViewMemorySlot::extents))
        return 0;
    // The labels are optional: when their 40 words are missing, the owners below are still
    // converted.
    if (const int32_t labels = take(40); labels != 0)
        std::memcpy(table->labels.data(), w.data() + (labels - 1), table->labels.size());
    // Runs over the whole table, after the owners are read. An owner of 5 becomes awWinFunc(5) +
    // 100; 0 and values above 99 stay as they are.
    for (ViewMemorySlot& v : table->slots)
        if (v.owner >= 1 && v.owner <= 99) v.owner = s.awWinFunc(v.owner) + 100;
    return 0;
}

// Restores the global plane, then the windows, then the named planes. The global record's area and
// pitch go to all windows first, so that a window's own record can override them.
int32_t b1mrst(int32_t root)
{
    const ShellServices& s = shellServices();
    const std::vector<int32_t> block = words(blockOf(root, 7), 102);
    if (block.empty()) return 0;
    // Fewer than 100 words means the short layout: 31 words give 30 windows, with the global link
    // in word 31 and no named list.
    const int32_t read = std::min<int32_t>(static_cast<int32_t>(block.size()), 100);
    int32_t windows = 100, global = at(block, 101), named = at(block, 102);
    if (read < 100) {  // the 30-window layout: its global record in the last word read
        windows = read - 1;
        global = at(block, read);
        named = 0;
    }
    std::vector<int32_t> g = words(global, 36);
    GlobalWorkPlane* state = s.awGlobalWorkPlane();
    if (global > 0 && !g.empty() && state) {
        state->axes = at(g, 1);
        doubles(g, 2, state->frame);
        const int32_t validFrame = at(g, 26);
        const double width = at(g, 27) != 0 ? one(g, 27) : 0, height = at(g, 27) != 0 ? one(g, 29) : 0;
        const double pitch = at(g, 31) != 0 ? one(g, 31) : 0;
        state->grid = at(g, 33);
        state->workSetting = at(g, 35);
        agSetIntOption(21, at(g, 36) + 1);
        // Must follow the read of the frame, which it overrides. A record too short for word 26
        // gives 0 there and so also ends with the identity frame.
        if (validFrame != 1) state->frame = kIdentityFrame;
        for (int32_t n = 1; n <= 100; ++n) {
            WindowWorkPlane* plane = s.awWindowWorkPlane(n);
            if (!plane) continue;
            // The area is centred on the origin: width 200 and height 100 give {100, 50, -100,
            // -50}. Sizes of 0.001 or less leave the window's area alone.
            if (width > 0.001 && height > 0.001) plane->area = {width / 2, height / 2, -width / 2, -height / 2};
            if (pitch > 0.001) plane->pitch = pitch;
        }
    }
    for (int32_t n = 1; n <= windows; ++n) {
        const std::vector<int32_t> r = words(at(block, n), 60);
        WindowWorkPlane* plane = s.awWindowWorkPlane(n);
        if (r.empty() || !plane) continue;
        plane->mode = at(r, 1);
        doubles(r, 2, plane->plane);
        doubles(r, 26, plane->area);
        // A record without word 34 ends with the area, so the orientation is derived from the
        // plane's z axis, its doubles 10-12. A longer one stores pitch, second frame and
        // orientation itself.
        if (r.size() < 34) {
            plane->frame2 = {};
            plane->orientation = b1PlaneOrientation(plane->plane.data() + 9);
        } else {
            plane->pitch = one(r, 34);
            doubles(r, 36, plane->frame2);
            plane->orientation = at(r, 60);
        }
        s.awShowGrid(n);
        s.awShowAxes(n);
        s.awtdsp(n);
    }
    const std::vector<int32_t> list = words(named);
    if (named > 0 && !list.empty() && state) {
        // The old list is emptied before the count is checked, so a count out of range leaves no
        // named planes.
        state->named.clear();
        state->names.clear();
        state->namedCount = state->namedCapacity = 0;
        const int32_t count = at(list, 1);
        if (count < 0 || count > 100000) return 0;
        if (state->namedCapacity < count) state->namedCapacity = count + 10;
        state->namedCount = count;
        state->namedKept = at(list, 2);
        state->named.assign(static_cast<size_t>(count), {});
        state->names.assign(static_cast<size_t>(count), {});
        for (int32_t k = 0; k < count; ++k)
            if (!doubles(list, 3 + 24 * k, state->named[static_cast<size_t>(k)])) return 0;
        // The names follow the frames of 24 words each: with two planes the first name starts at
        // word 51. Each is a length in bytes and then the text, padded to whole words; a length of
        // 5 takes 1 + 2 words. A name that runs past the end stops the loop and leaves the rest
        // empty.
        int32_t p = 3 + 24 * count;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t length = at(list, p);
            if (length < 0 || p + (length + 3) / 4 > static_cast<int32_t>(list.size())) break;
            state->names[static_cast<size_t>(k)].assign(reinterpret_cast<const char*>(list.data() + p),
                                                        static_cast<size_t>(length));
            p += 1 + (length + 3) / 4;
        }
    }
    return 0;
}

// Word 3 is applied as the layer kind before words 1 and 2 set the model's current group. Only a
// failure of that call is reported; missing or negative words end the restore quietly, without the
// redraw.
int32_t b1RestoreCurLayers(int32_t root)
{
    const ShellServices& s = shellServices();
    const std::vector<int32_t> w = words(blockOf(root, 2), 7);
    if (w.size() < 2 || at(w, 1) <= 0 || at(w, 2) <= 0) return 0;
    s.b0SetLayerKind(at(w, 3));
    if (const int32_t r = s.b0ModelCurGroupSet(at(w, 1), at(w, 2)); r != 0) return kv::fail(r);
    if (at(w, 4) < 0 || at(w, 5) < 0) return 0;
    s.b0SetCurLayerGroup(2, at(w, 4), at(w, 5));
    if (at(w, 6) < 0 || at(w, 7) < 0) return 0;
    // Skipped when word 6 is 0 or exceeds the layer count of kind 1; the redraw still follows.
    if (at(w, 6) > 0 && s.b0KindLayerCount(1) >= at(w, 6)) s.b0SetCurLayerGroup(1, at(w, 6), at(w, 7));
    kv::edit::api().b0RedrawDeferred();
    return 0;
}

}  // extern "C"
