// The kinds' layer and group lists and their names.
//
// Invariants
//  - A layer is a named set of member type 2 with its "@@" entry set; its
//    name follows its kind's prefix rule.
//  - A group made here is listed, or not left behind at all.
#include <cstdio>
#include <cstring>
#include <string>

#include "db/coordsys.h"
#include "db/delete.h"
#include "db/kindstate.h"
#include "edit/api.h"
#include "forms/pool.h"
#include "hlwa4/database.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/nameoverride.h"
#include "shell/namedroots.h"

using namespace kv::layers;

namespace {

// Gives the position counted from 1, or 0 when absent. Only the first count words are searched:
// with words 12, 40, 57 and count 2, id 40 gives 2 and id 57 gives 0.
int32_t position(int32_t list, int32_t count, int32_t id)
{
    if (id < 1 || count < 1) return 0;
    const std::vector<int32_t> w = listWords(list);
    const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(w.size()));
    for (int32_t i = 0; i < n; ++i)
        if (w[static_cast<size_t>(i)] == id) return i + 1;
    return 0;
}

bool startsWith(const char* name, int32_t length, const char* prefix)
{
    // The length test comes first so that a one-byte name is not read past its end. Just two bytes
    // are compared, so every prefix passed here must have two.
    return length >= 2 && std::memcmp(name, prefix, 2) == 0;
}

bool prefixAllowed(int32_t kind, const char* name, int32_t length)
{
    // Sheet and drawing names must carry their prefix and model names must not: \"STAIR\" is
    // allowed for a sheet layer and refused for a model layer.
    switch (kind) {
    case kKindSheet: return startsWith(name, length, "ST");
    case kKindDrawing: return startsWith(name, length, "ZN");
    default:
        return !(startsWith(name, length, "+&") || startsWith(name, length, "@@") || startsWith(name, length, "ST") ||
                 startsWith(name, length, "ZN"));
    }
}

bool keyIs(const std::string& key, const char* text) { return key == text; }

}  // namespace

namespace kv::layers {

int32_t floorRecord(int32_t group)
{
    if (typeOf(group) != 2) return 0;
    int32_t batch[100], n = 0, cursor = 0;
    // Reads the relation in batches of 100, with cursor carrying the place between calls. The test
    // on n ends the loop if a batch comes back empty.
    do {
        m_a4sf(group, 6, batch, 100, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i)
            if (typeOf(batch[i]) == 10 && m_a4gci1(batch[i]) == 0) return batch[i];
    } while (cursor != 0 && n > 0);
    return 0;
}

}  // namespace kv::layers

extern "C" {

int32_t b0GetLayerId(int32_t kind, int32_t n)
{
    const LayerGroupBlock* b = block(kind);
    // Kind 0 stands for the current kind. A position outside 1 to the count, or an id that is no
    // longer a valid record, gives 0.
    return b ? listed(b->layerList, n, b->layerCount) : 0;
}

int32_t b0GetGroupId(int32_t kind, int32_t n)
{
    const LayerGroupBlock* b = block(kind);
    return b ? listed(b->groupList, n, b->groupCount) : 0;
}
int32_t b0GetSheetGroupId(int32_t n) { return b0GetGroupId(kKindSheet, n); }
int32_t b0GetDrawingGroupId(int32_t n) { return b0GetGroupId(kKindDrawing, n); }
int32_t b0GetModelGroupId(int32_t n) { return b0GetGroupId(kKindModel, n); }

// The reverse of b0GetLayerId: the position of a layer in its kind's list. The return value is 0
// in every case, so \"not listed\" shows only as 0 in n.
int32_t b0glsi(int32_t kind, int32_t layer, int32_t* n)
{
    const LayerGroupBlock* b = block(kind);
    *n = b ? position(b->layerList, b->layerCount, layer) : 0;
    return 0;
}

int32_t b0ggki(int32_t kind, int32_t group, int32_t* n)
{
    const LayerGroupBlock* b = block(kind);
    *n = b ? position(b->groupList, b->groupCount, group) : 0;
    return 0;
}

int32_t b0FindLayerByName(int32_t kind, const char* name, int32_t length, int32_t* id)
{
    *id = 0;
    length = nameLength(name, length);
    if (length < 1 || length > kMaxName) return 0;
    int32_t set = 0;
    // A name that is not found is an ordinary answer here, so the status the lookup may set is put
    // back.
    const int32_t saved = azerr;
    m_a5iqsi(name, length, &set);
    azerr = saved;
    int32_t n = 0;
    // The lookup finds a set by name alone. The list decides whether it is a layer of this kind,
    // so a layer listed only under another kind gives id 0.
    if (set != 0) b0glsi(kind, set, &n);
    if (n != 0) *id = set;
    return 0;
}

int32_t b0ggni(int32_t kind, const char* name, int32_t length, int32_t* id)
{
    *id = 0;
    length = nameLength(name, length);
    const LayerGroupBlock* b = block(kind);
    if (!b || length < 1) return 0;
    // Groups are found by walking the list and comparing names byte for byte; the first match
    // wins. groupName returns at most 40 bytes, so a longer name matches nothing.
    const std::vector<int32_t> w = listWords(b->groupList);
    const int32_t n = std::min<int32_t>(b->groupCount, static_cast<int32_t>(w.size()));
    for (int32_t i = 0; i < n; ++i) {
        const std::string g = groupName(w[static_cast<size_t>(i)]);
        if (static_cast<int32_t>(g.size()) == length && std::memcmp(g.data(), name, static_cast<size_t>(length)) == 0) {
            *id = w[static_cast<size_t>(i)];
            return 0;
        }
    }
    return 0;
}
int32_t b0SheetGroupByName(const char* name, int32_t length, int32_t* id) { return b0ggni(kKindSheet, name, length, id); }
int32_t b0ModelGroupByName(const char* name, int32_t length, int32_t* id) { return b0ggni(kKindModel, name, length, id); }
int32_t b0DrawingGroupByName(const char* name, int32_t length, int32_t* id)
{
    return b0ggni(kKindDrawing, name, length, id);
}

// Status 1 is a name over 40 bytes, 7 a blank one, 11 a kind or prefix that does not fit, 10 a
// layer already listed, whose id is still returned, and 2 a failure to make or list it.
int32_t b0NewLayer(int32_t kind, int32_t noAppend, const char* name, int32_t length, int32_t* id)
{
    *id = 0;
    length = nameLength(name, length);
    if (length > kMaxName) return kv::fail(1);
    if (blankName(name, length)) return kv::fail(7);
    const int32_t k = kindOf(kind);
    LayerGroupBlock* b = b0KindBlock(k);
    if (!b) return kv::fail(11);
    if (!prefixAllowed(k, name, length)) return kv::fail(11);
    int32_t layer = 0;
    const int32_t saved = azerr;
    m_a5iqsi(name, length, &layer);
    azerr = saved;
    // A named set that exists but is not in this kind's list is taken over and listed, not made a
    // second time.
    if (layer != 0 && isNamedSet(layer)) {
        int32_t n = 0;
        b0glsi(k, layer, &n);
        if (n != 0) {
            *id = layer;
            return kv::fail(10);
        }
    } else {
        layer = 0;
        if (b0NewLayerSet(name, length, &layer) != 0 || layer == 0) return kv::fail(2);
        b1WorkListAppend(1, &layer, 1);
    }
    *id = layer;
    // The caller gets a layer that is in no list, so b0FindLayerByName will not return it.
    if (noAppend) return 0;
    // The id is written behind the last entry before the count goes up, so the count never covers
    // an unwritten word: with 4 layers, word 5 is stored and then the count becomes 5.
    if (b->layerList == 0 || m_a4pd(b->layerList, b->layerCount + 1, layer) != 0) return kv::fail(2);
    ++b->layerCount;
    // While redraw is suspended the layer is listed but neither the header nor the cross-layer
    // hook is run.
    if (suspended()) return 0;
    if (k == CurDocKind) {
        b0DrawLayerHeader(0, b->layerCount);
    }
    b0CrossLayerHook(1);
    return 0;
}
int32_t b0DrawingNewLayer(const char* name, int32_t length, int32_t* id) { return b0NewLayer(2, 0, name, length, id); }
int32_t b0SheetNewLayer(const char* name, int32_t length, int32_t* id) { return b0NewLayer(1, 0, name, length, id); }
int32_t b0ModelNewLayer(const char* name, int32_t length, int32_t* id) { return b0NewLayer(3, 0, name, length, id); }
int32_t b0ModelNewLayerUnlisted(const char* name, int32_t length, int32_t* id)
{
    return b0NewLayer(3, 1, name, length, id);
}

int32_t b0NewFrameEntry(int32_t owner, int32_t base, const double* frame, int32_t* entry, int32_t* figure)
{
    *entry = 0;
    *figure = 0;
    int32_t csSet = 0;
    const int32_t saved = azerr;
    m_a5iqsi("座標系", 6, &csSet);
    // The set that holds the frame entries is made on first use. Its name is three characters of
    // two bytes each in Shift-JIS, hence the length 6.
    if (csSet == 0) m_a5cs("座標系", 6, 2, &csSet);
    azerr = saved;
    if (!isNamedSet(csSet) || m_a4ci(csSet, entry) != 0 || *entry == 0) return kv::fail(1);
    m_a4l(owner, 10, *entry, 9);
    if (a7NewCoordSystem(base, frame, figure) != 0 || *figure == 0) return kv::fail(2);
    m_a4l(*entry, 5, *figure, 0);
    return 0;
}

// Mode 0 lists the group, mode 1 leaves it unlisted, and both refuse a name already listed with
// status 10 and that group's id. Mode 2 lists it even when the name is taken.
int32_t b0NewGroup(int32_t kind, int32_t mode, const char* name, int32_t length, const double* values, int32_t* id)
{
    *id = 0;
    length = nameLength(name, length);
    if (length > kMaxName) return kv::fail(1);
    if (blankName(name, length)) return kv::fail(7);
    const int32_t k = kindOf(kind);
    const LayerGroupBlock* b = b0KindBlock(k);
    if (!b) return kv::fail(2);
    if (mode != 2) {
        int32_t existing = 0;
        b0ggni(k, name, length, &existing);
        if (existing != 0) {
            *id = existing;
            return kv::fail(10);
        }
    }
    // Drawing groups are records of the drawing store, which is not part of
    // this library.
    if (k == kKindDrawing || typeOf(b->root) != 2) return kv::fail(2);
    int32_t group = 0;
    if (m_a4ck(&group) != 0 || group == 0) return kv::fail(2);
    m_a4l(b->root, 8, group, 7);
    // Each failure after the link to the root goes through here: the root's link is cut first,
    // then the group is deleted with its tree. id is set only at the very end, so it stays 0.
    auto undo = [&](int32_t status) {
        m_a4d(b->root, 8, group, 7);
        b4DeleteTree(&group, 1);
        return kv::fail(status);
    };
    if (m_a5pnam(group, name, length) != 0) return undo(2);

    const double z = k == kKindModel && values ? values[1] : 0.0;
    // The origin comes first, then three unit axes, so the frame is unrotated and only raised to
    // z. For a model group with values 3.5 and 12.0 the origin is (0, 0, 12).
    const double frame[12] = {0, 0, z, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t entry = 0, figure = 0, work = 0;
    a7GetWorkFrame(&work);
    if (b0NewFrameEntry(group, work, frame, &entry, &figure) != 0) return undo(5);

    if (k == kKindModel) {
        int32_t floor = 0;
        if (m_a4cd(&floor) != 0 || floor == 0) return undo(6);
        m_a4l(group, 6, floor, 0);
        // With the same values, field 1 gets 3.5 and field 3 gets 12.0, the height the frame was
        // given. Without values both are 0.
        m_a4pdd(floor, 1, values ? values[0] : 0.0);
        m_a4pdd(floor, 3, values ? values[1] : 0.0);
    }
    if (mode != 1 && b0AppendGroup(k, group) != 0) return undo(2);
    *id = group;
    return 0;
}
int32_t b0DrawingGroupNew(const char* name, int32_t length, const double* values, int32_t* id)
{
    return b0NewGroup(2, 0, name, length, values, id);
}
int32_t b0SheetGroupNew(const char* name, int32_t length, const double* values, int32_t* id)
{
    return b0NewGroup(1, 0, name, length, values, id);
}
int32_t b0ModelGroupNew(const char* name, int32_t length, const double* values, int32_t* id)
{
    return b0NewGroup(3, 0, name, length, values, id);
}
int32_t b0ModelGroupNewUnlisted(const char* name, int32_t length, const double* values, int32_t* id)
{
    return b0NewGroup(3, 1, name, length, values, id);
}
int32_t b0ModelGroupNewAgain(const char* name, int32_t length, const double* values, int32_t* id)
{
    return b0NewGroup(3, 2, name, length, values, id);
}

// The status is 0 even when no name was made, so callers must look at length. The name is not
// reserved: a second call before the layer is made gives the same one.
int32_t b0UniqueLayerName(int32_t kind, char* buffer, int32_t size, int32_t* length)
{
    *length = 0;
    // The longest name is \"STLAYER\" or \"ZNLAYER\" with eight digits, 15 bytes, plus the closing
    // NUL.
    if (size < 16) return 0;
    const int32_t k = kindOf(kind);
    const char* prefix = k == kKindDrawing ? "ZNLAYER" : k == kKindSheet ? "STLAYER" : "LAYER";
    for (int32_t n = 1; n < 99999999; ++n) {
        char name[24];
        const int written = std::snprintf(name, sizeof name, "%s%d", prefix, n);
        int32_t set = 0;
        const int32_t saved = azerr;
        // Any named set blocks a name, listed or not: if LAYER1 and LAYER2 exist, the result is
        // LAYER3.
        m_a5iqsi(name, written, &set);
        azerr = saved;
        if (set != 0) continue;
        std::memcpy(buffer, name, static_cast<size_t>(written) + 1);
        *length = written;
        return 0;
    }
    return 0;
}

int32_t b0NameKey(const char* name, int32_t length, char* buffer, int32_t size, int32_t* outLength)
{
    *outLength = 0;
    length = nameLength(name, length);
    int32_t p = 0;
    while (p < length && name[p] != '.' && name[p] != ' ') ++p;
    const int32_t system = bxWindowDatabase();
    bool found = false;
    if (system != 0 && p > 0) {
        int32_t current = 0, previous = 0, set = 0;
        m_a2qvcb(&current);
        // The name is looked up in the window database, which is made current only for the lookup.
        // The switch back below must be reached on every path, so nothing may return in between.
        if (current != system) m_a5xvcb(system, &previous);
        const int32_t saved = azerr;
        found = m_a5iqsi(name, p, &set) == 0 && set != 0;
        azerr = saved;
        if (current != system) m_a5xvcb(current, &previous);
    }
    if (found) {
        // The key is copied without a closing NUL and may fill the buffer exactly, so callers must
        // go by outLength. The fallback text below does include its NUL and needs room for it.
        if (p > size) return kv::fail(1);
        std::memcpy(buffer, name, static_cast<size_t>(p));
        *outLength = p;
        return 0;
    }
    static const char kNone[] = "意味無し";
    if (size < static_cast<int32_t>(sizeof kNone)) return kv::fail(1);
    std::memcpy(buffer, kNone, sizeof kNone);
    *outLength = static_cast<int32_t>(sizeof kNone) - 1;
    return 0;
}

int32_t b0ClassName(const char* name, int32_t length, char* buffer, int32_t size, int32_t* outLength)
{
    return b0NameKey(name, length, buffer, size, outLength);
}

int32_t b0NameClass(const char* name, int32_t length)
{
    length = nameLength(name, length);
    // An override of 0 or more settles the class before any name rule is tried; a negative one
    // means there is none.
    if (const int32_t forced = b0NameClassOverride(name, length); forced >= 0) return forced;
    char buffer[48];
    int32_t n = 0;
    std::string key;
    // If the key cannot be fetched it stays empty, and the tests on the full name further down
    // still apply.
    if (b0NameKey(name, length, buffer, 48, &n) == 0) key.assign(buffer, static_cast<size_t>(n));
    // Compares from the third byte, so two bytes must stand before the word. The size test also
    // matters because compare throws when its start lies beyond the end of the string.
    if (key.size() > 2 && key.compare(2, std::string::npos, "通り芯") == 0) return 1;
    if (keyIs(key, "メモ") || keyIs(key, "STメモ")) return 2;
    if (keyIs(key, "コメント")) return 3;
    if (keyIs(key, "ST")) return 4;
    if (keyIs(key, "ゾーン線")) return 5;
    if (keyIs(key, "座標系") || keyIs(key, "光源") || keyIs(key, "部屋")) return 6;
    const std::string full(name, static_cast<size_t>(std::max(0, length)));
    if (full == "座標系") return 6;
    // These prefixes are tested on the name itself, so \"%&TMP\" is class 6 even when the window
    // database does not know it.
    if (length >= 2 && (startsWith(name, length, "+&") || startsWith(name, length, "@@") || startsWith(name, length, "%&")))
        return 6;
    return 0;
}

int32_t b0LayerClass(int32_t type, int32_t record)
{
    constexpr int32_t kBad = 9999;
    if (record < 1) return kBad;
    int32_t layer = 0;
    // type says what the record is: the layer's own set, a named set that leads to the layer by
    // relation 7, a member of the layer, or a member of a set that leads to it by relation 8.
    switch (type) {
    case 1: layer = isNamedSet(record) ? record : 0; break;
    case 2: layer = isNamedSet(record) ? firstRelated(record, 7) : 0; break;
    case 3: layer = setOwner(record); break;
    case 4: {
        const int32_t set = setOwner(record);
        layer = set ? firstRelated(set, 8) : 0;
        break;
    }
    default: return kBad;
    }
    // Catches every path above that ended in 0. 9999 is no class b0NameClass gives by its own
    // rules, so a comparison such as the one in cwRedrawGridAxes just skips the record.
    if (!isNamedSet(layer)) return kBad;
    const std::string name = recordName(layer, 43);
    return b0NameClass(name.data(), static_cast<int32_t>(name.size()));
}

int32_t b0AddCurCellFigure(double* stream, int32_t words, int32_t* figure)
{
    int32_t entry = 0;
    const int32_t r = kv::layers::putInCurCell(stream, words, figure, &entry);
    if (r != 0 || *figure == 0) {
        // On failure the stream is written to the diagnostic output, with a negative word count
        // taken as 0. A zero status without a figure is turned into status 3, so 0 always comes
        // with a figure.
        m_azzout("z", stream, std::max(0, words));
        *figure = 0;
        return r != 0 ? r : kv::fail(3);
    }
    // The notice takes the element that files the figure: its cell link
    // finds the windows that show it.
    services().b0ceCreated(&entry, 1);
    kv::edit::api().b0LayerCellsRefresh();
    return 0;
}

}  // extern "C"
