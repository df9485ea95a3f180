// The panels' small services over the current attribute sets.
#include "materials/panelsvc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/opening.h"
#include "db/figurewrite.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "menus/menudb.h"
#include "hlwa6/vector.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "layers/lists.h"
#include "materials/attrsets.h"
#include "materials/colours.h"
#include "materials/lightwin.h"
#include "materials/linesamples.h"

namespace kv::materials {
namespace {

// The attribute codes covered are 70 to 99. kRoomColour is a palette entry, and kItemColours is
// the relation that leads from a menu item to its colour record.
constexpr int32_t kFirstCode = 70, kCodes = 30, kRoomColour = 107, kItemColours = 30;

// The menu database current for a scope, the caller's given back.
struct MenuDb {
    int32_t previous = 0;
    bool ok = false;
    MenuDb()
    {
        const int32_t db = bnMenuDbId();
        // Asked before the early return, so that the destructor has a true value to compare with
        // even when there is no menu database.
        m_a2qvcb(&previous);
        if (db == 0) return;
        int32_t was = 0;
        if (db != previous) m_a2xvcb(db, &was);
        ok = true;
    }
    ~MenuDb()
    {
        // The current database is asked for again rather than remembered, so a switch made inside
        // the scope is undone too. A previous id of 0 means there is nothing to go back to.
        int32_t now = 0;
        m_a2qvcb(&now);
        if (now != previous && previous != 0) m_a2xvcb(previous, &now);
    }
};
// 1 turns colour pairs into palette entries, 0 into RGB fractions, and 2 leaves them as stored.
int32_t gColourMode = 2;
// Left by the last bcTexRotationAngle call: 0 for no rotation data, 1 to 3 for a normal along X, Y
// or Z, -1 for an oblique normal.
int32_t gRotationClass = 0;

// Slot words hold two int32 values side by side; lo gives the one first in memory and hi the
// second. In a header word these are the code and the number of payload words.
int32_t lo(int64_t w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[0];
}
int32_t hi(int64_t w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[1];
}
// Carries the bits over unchanged; it is not a numeric conversion. Payload words may hold packed
// integers or floats, which a cast would destroy.
double asDouble(int64_t w)
{
    double d = 0;
    std::memcpy(&d, &w, 8);
    return d;
}

// A colour pair (two payload words) in the form the mode asks for.
void rewritePair(double* pair)
{
    // The first word holds the form flag, then either the palette entry or the red float; the
    // second holds green and blue as floats. Both words are read out before either is overwritten.
    int32_t head[2];
    std::memcpy(head, &pair[0], 8);
    float gb[2];
    std::memcpy(gb, &pair[1], 8);
    int32_t rgb[3] = {};
    int32_t entry = 0;
    if (head[0] == 1) {
        entry = head[1];
        // Nothing has been written yet, so an entry that can't be read leaves the pair in its old
        // form.
        if (bcGetPaletteColors("NORIXCOL", entry, 1, rgb) != 0) return;
    } else {
        float red = 0;
        std::memcpy(&red, &head[1], 4);
        const float f[3] = {red, gb[0], gb[1]};
        bcNearestColor(f, &entry);
        for (int k = 0; k < 3; ++k) rgb[k] = componentOf(f[k]);
    }
    // Entry 12 becomes 1, 12 with a cleared second word. In the other form 255, 0, 51 becomes flag
    // 0 and the fractions 1.0, 0.0, 0.2.
    if (gColourMode == 1) {
        const int32_t w[2] = {1, entry};
        std::memcpy(&pair[0], w, 8);
        pair[1] = 0;
    } else {
        const int32_t flag = 0;
        const float f[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
        std::memcpy(&pair[0], &flag, 4);
        std::memcpy(reinterpret_cast<char*>(&pair[0]) + 4, &f[0], 4);
        // Eight bytes from f[1] take green and blue together.
        std::memcpy(&pair[1], &f[1], 8);
    }
}

// Set 1 has its own list; every other current set shares list 2.
int32_t panelList() { return bcCurrentAttrSet() == 1 ? 1 : 2; }

// Splits a text round its first run of digits, commas and dots: "W1,200mm" gives prefix "W",
// number "1200" and suffix "mm". Input and output lengths are in bytes, with unit the size of one
// Char, while the capacities are in characters. No terminator is written.
template <typename Char>
int32_t split(const Char* text, int32_t length, int32_t unit, Char* prefix, int32_t prefixCapacity,
              int32_t* prefixLength, Char* suffix, int32_t suffixCapacity, int32_t* suffixLength, Char* number,
              int32_t numberCapacity, int32_t* numberLength, bool (*lead)(const Char*))
{
    *prefixLength = *suffixLength = *numberLength = 0;
    if (!text || length < 1 || prefixCapacity < 1 || suffixCapacity < 1 || numberCapacity < 1) return kv::fail(2);
    const int32_t n = length / unit;
    auto numeric = [](Char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.'; };
    int32_t from = -1, to = -1;
    for (int32_t i = 0; i < n; ++i) {
        // A two-byte character is stepped over whole, so neither byte is tested as a digit. Once
        // the number has begun, such a character ends it.
        if (lead(text + i) && i + 1 < n) {
            if (from >= 0) break;
            ++i;
            continue;
        }
        if (numeric(text[i])) {
            if (from < 0) from = i;
            to = i + 1;
        } else if (from >= 0) {
            // Only the first run counts: "A1B2" gives "A", "1" and "B2".
            break;
        }
    }
    std::basic_string<Char> p, s, num;
    // Without a number the whole text becomes the prefix, and the other two parts stay empty.
    if (from < 0) {
        p.assign(text, static_cast<size_t>(n));
    } else {
        p.assign(text, static_cast<size_t>(from));
        s.assign(text + to, static_cast<size_t>(n - to));
        for (int32_t i = from; i < to; ++i)
            if (text[i] != ',') num += text[i];
    }
    // All three sizes are checked before anything is copied, so a failure leaves the buffers
    // untouched and the lengths at 0.
    if (static_cast<int32_t>(p.size()) > prefixCapacity || static_cast<int32_t>(s.size()) > suffixCapacity ||
        static_cast<int32_t>(num.size()) > numberCapacity)
        return kv::fail(1);
    std::copy(p.begin(), p.end(), prefix);
    std::copy(s.begin(), s.end(), suffix);
    std::copy(num.begin(), num.end(), number);
    *prefixLength = static_cast<int32_t>(p.size()) * unit;
    *suffixLength = static_cast<int32_t>(s.size()) * unit;
    *numberLength = static_cast<int32_t>(num.size()) * unit;
    return 0;
}

bool sjisLead(const char* c) { return m_aaachk(c) == 3; }
// A full-width unit is never part of the number; nothing is skipped in pairs.
bool noLead(const char16_t*) { return false; }

constexpr int kPanelImageLists = 5;
// A zero handle means the list hasn't been made; panelImageList fills it at first use.
ImageListHandle gPanelImages[kPanelImageLists] = {};

}  // namespace

ImageListHandle panelImageList(PanelImages which)
{
    const auto k = static_cast<size_t>(which);
    // The conversion to size_t turns a negative value into a huge one, so this one test covers
    // both ends of the range.
    if (k >= std::size(gPanelImages)) return 0;
    if (gPanelImages[k] == 0) {
        const bool markers = which == PanelImages::Markers;
        ajwImageListCreate(&gPanelImages[k], markers ? 13 : 50, markers ? 12 : 15, 0);
    }
    return gPanelImages[k];
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

void bcMakePanelImageLists(void)
{
    for (int k = 0; k < kPanelImageLists; ++k) panelImageList(static_cast<PanelImages>(k));
}

// The pictures the lists were made of go with them: a later run's set-up
// makes them again rather than meeting lists that are gone.
void bcFreePanelImageLists(void)
{
    // Clearing each handle is what lets panelImageList create the list again.
    for (ImageListHandle& l : gPanelImages) {
        if (l) ajwImageListDestroy(l);
        l = 0;
    }
    resetLineTypePictures();
}

// A value outside 0 to 2 falls back to 2, which leaves colours as stored.
void bcSetPanelColourMode(int32_t mode) { gColourMode = mode >= 0 && mode <= 2 ? mode : 2; }

// Packs the wanted attributes into one stream, each as a header word and its payload. They come
// out in rising code order, not in the order of codes. capacity and length count 8-byte words.
int32_t bcAttrStreamFromList(int32_t list, const int32_t* codes, int32_t n, double* buffer, int32_t capacity,
                             int32_t* length)
{
    *length = 0;
    if (list < 1 || list > 3) return kv::fail(1);
    for (int32_t c = kFirstCode; c < kFirstCode + kCodes; ++c) {
        // Codes that weren't asked for are skipped, so a null or empty code list gives an empty
        // stream and still returns 0.
        if (!codes || std::find(codes, codes + std::max(n, 0), c) == codes + std::max(n, 0)) continue;
        const int64_t* slot = attrSlot(list, c);
        // A slot counts as filled only when its header carries its own code.
        if (!slot || lo(*slot) != c) continue;
        const int32_t words = std::max(hi(*slot), 0);
        // These three are passed on even without payload, as a bare header; other attributes
        // without payload are left out.
        const bool texture = c == 82 || c == 83 || c == 84;
        if (words == 0 && !texture) continue;
        // The payload count comes from the slot's own header, so it is capped by the slot's room
        // before it is used to read.
        const int32_t take = words == 0 ? 1 : 1 + std::min(words, attrSlotRoom(c));
        // Records are never cut. With capacity 5 and length 3, a record of 3 words ends the stream
        // at 3, later codes are dropped too, and the result is still 0.
        if (*length + take > capacity) break;
        double* at = buffer + *length;
        for (int32_t i = 0; i < take; ++i) at[i] = asDouble(slot[i]);
        if (words == 0) {
            // The header is rebuilt because a negative stored count also arrives here as 0, and
            // the stream must then say 0.
            const int32_t bare[2] = {c, 0};
            std::memcpy(at, bare, 8);
        }
        // Only the copy in the buffer is converted; the slot keeps its form. The size tests make
        // sure both words of the pair are there: a pair at +1 needs 3 words, one at +4 needs 6.
        if (gColourMode != 2) {
            if (c == 74 && take >= 3) rewritePair(at + 1);
            if (c >= 77 && c <= 80 && take >= 3) rewritePair(at + 1);
            if (c == 84 && take >= 6) rewritePair(at + 4);
        }
        *length += take;
    }
    return 0;
}

int32_t bcAttrStreamList1(const int32_t* codes, int32_t n, double* buffer, int32_t capacity, int32_t* length)
{
    return bcAttrStreamFromList(1, codes, n, buffer, capacity, length);
}

int32_t bcAttrStreamList2(const int32_t* codes, int32_t n, double* buffer, int32_t capacity, int32_t* length)
{
    return bcAttrStreamFromList(2, codes, n, buffer, capacity, length);
}

int32_t bcGetFillAttr(int32_t* a, int32_t* b, int32_t* c)
{
    *a = *b = *c = 0;
    const int64_t* slot = attrSlot(panelList(), 72);
    // A missing slot isn't an error: the caller gets zeros and the result 0.
    if (!slot) return 0;
    *a = lo(slot[1]);
    *b = hi(slot[1]);
    *c = lo(slot[2]);
    return 0;
}

int32_t bcSetFillAttr(int32_t a, int32_t b, int32_t c)
{
    int64_t* slot = attrSlot(panelList(), 72);
    if (!slot) return 0;
    // Only the two payload words are replaced. The header stays as it is, and the unused half of
    // the second word is cleared.
    const int32_t w1[2] = {a, b}, w2[2] = {c, 0};
    std::memcpy(&slot[1], w1, 8);
    std::memcpy(&slot[2], w2, 8);
    return 0;
}

// Gives the angle in degrees between the texture's direction and a reference axis, taken about the
// surface normal. The angle is 0 whenever it can't be worked out, so bcTexRotationClass is needed
// to tell that from a true 0.
int32_t bcTexRotationAngle(double* angle)
{
    *angle = 0;
    double ref[3] = {1, 0, 0};
    gRotationClass = 0;
    const int64_t* slot = attrSlot(panelList(), 83);
    // The normal's last component is slot word 15, hence the test for at least 15 payload words.
    if (!slot || hi(*slot) < 15 || hi(slot[1]) == 0) return 0;
    double u[3], normal[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = asDouble(slot[7 + k]);
        normal[k] = asDouble(slot[13 + k]);
    }
    double t = 0;
    m_a6z7eg(&t);
    // The test supposes a normal of unit length: with a tolerance of 0.001, a component beyond
    // 0.999 in size counts as lying along that axis, whatever its sign.
    if (std::fabs(normal[0]) > 1 - t) {
        gRotationClass = 1;
        // The reference must not lie along the normal. It is +Y for a normal along X, -X for one
        // along Y, and stays +X otherwise.
        ref[0] = 0, ref[1] = 1;
    } else if (std::fabs(normal[1]) > 1 - t) {
        gRotationClass = 2;
        ref[0] = -1;
    } else if (std::fabs(normal[2]) > 1 - t) {
        gRotationClass = 3;
    } else {
        gRotationClass = -1;
    }
    double radians = 0;
    if (m_a6vag3v(u, ref, normal, &radians) != 0) return 0;
    double degrees = radians * 180.0 / M_PI;
    // An angle a rounding error short of a full turn is reported as 0 rather than 360.
    if (degrees >= 360.0 - 1e-9) degrees = 0;
    *angle = degrees;
    return 0;
}

// Meaningful only after bcTexRotationAngle, which sets the value anew at each call.
int32_t bcTexRotationClass(void) { return gRotationClass; }

int32_t bcTextureInUse(int32_t texture)
{
    // Looks at list 1 whatever set is current, unlike the functions that go through panelList.
    const int64_t* slot = attrSlot(1, 82);
    return slot && hi(*slot) >= 1 && lo(slot[1]) == texture ? 1 : 0;
}

int32_t bcPaintColorCell(const int32_t* rgb)
{
    if (rgb) bxFillCellRgb(54, 1, 1, 5, 1, rgb);
    return 0;
}

void bcClosePanel242(void) { bxCloseWindow(242); }

int32_t bcApplyRoomTextColor(void)
{
    int32_t set = 0;
    const char name[] = "部屋";
    // The name lookup may set the global error code. It is put back, so a missing room set shows
    // only in the result 1.
    const int32_t saved = azerr;
    m_a5iqsi(name, static_cast<int32_t>(sizeof name - 1), &set);
    azerr = saved;
    if (set <= 0) return 1;
    int32_t rgb[3] = {};
    if (bcGetPaletteColors("NORIXCOL", kRoomColour, 1, rgb) != 0) return 1;
    // Builds a three-word record, header 74 with 2 payload words and then the flag and three
    // fractions, in the layout rewritePair writes for RGB.
    const int32_t head[2] = {74, 2}, flag = 0;
    const float f[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
    double colour[3] = {};
    std::memcpy(&colour[0], head, 8);
    std::memcpy(&colour[1], &flag, 4);
    std::memcpy(reinterpret_cast<char*>(&colour[1]) + 4, &f[0], 4);
    std::memcpy(&colour[2], &f[1], 8);
    return arSetSetAttribute(set, colour, 3) == 0 ? 0 : 1;
}

int32_t bcSplitNumberText(const char* text, int32_t length, char* prefix, int32_t prefixCapacity, int32_t* prefixLength,
                          char* suffix, int32_t suffixCapacity, int32_t* suffixLength, char* number,
                          int32_t numberCapacity, int32_t* numberLength)
{
    return split<char>(text, length, 1, prefix, prefixCapacity, prefixLength, suffix, suffixCapacity, suffixLength,
                       number, numberCapacity, numberLength, sjisLead);
}

int32_t bcSplitNumberTextW(const char16_t* text, int32_t length, char16_t* prefix, int32_t prefixCapacity,
                           int32_t* prefixLength, char16_t* suffix, int32_t suffixCapacity, int32_t* suffixLength,
                           char16_t* number, int32_t numberCapacity, int32_t* numberLength)
{
    // length is in bytes here as well: 8 bytes are 4 units, and the lengths come back in bytes,
    // while the capacities stay in char16_t units.
    return split<char16_t>(text, length, 2, prefix, prefixCapacity, prefixLength, suffix, suffixCapacity, suffixLength,
                           number, numberCapacity, numberLength, noLead);
}

int32_t bcModelLayerMembers(int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    int32_t chunk[100];
    for (int32_t n = 1;; ++n) {
        // Layers are numbered from 1 without gaps as far as this loop goes; the first id that
        // isn't positive ends the listing with success.
        const int32_t layer = b0GetLayerId(3, n);
        if (layer <= 0) return 0;
        int32_t got = 0, cursor = 0;
        // The cursor carries the position from one read to the next: 250 members arrive as 100,
        // 100 and 50. An empty read ends the loop even if the cursor isn't 0, so it can't spin.
        do {
            m_a4sgf(layer, chunk, 100, &got, &cursor);
            got = std::clamp(got, 0, 100);
            // On overflow the chunks already copied stay, and count covers just those: with room
            // for 150, the second 100 fails and count is 100.
            if (*count + got > capacity) return kv::fail(1);
            std::copy(chunk, chunk + got, buffer + *count);
            *count += got;
        } while (cursor != 0 && got > 0);
    }
}

int32_t bnSetItemColors(int32_t item, int32_t first, int32_t second, int32_t third, int32_t fourth)
{
    // The scope must be a named object living to the end of the function, so that each return
    // below gives the caller's database back.
    const MenuDb scope;
    if (!scope.ok || item <= 0 || m_a4vc(item) != 1) return kv::fail(1);
    // An item keeps one colour record: it is reused when linked already, and created and linked
    // only the first time.
    int32_t record = m_a4sfn(item, kItemColours) > 0 ? m_a4sf1(item, kItemColours) : 0;
    if (record <= 0) {
        if (m_a4cd(&record) != 0 || record <= 0) return kv::fail(1);
        m_a4l(item, kItemColours, record, 0);
        // Field 1 is written once, at creation; the colours take fields 2 to 5 at every call.
        const int32_t kind = -1;
        if (m_a4pdn(record, 1, 1, &kind) != 0) return kv::fail(1);
    }
    // The middle two change places in storage: 10, 20, 30, 40 is written as 10, 30, 20, 40.
    const int32_t words[4] = {first, third, second, fourth};
    return m_a4pdn(record, 2, 4, words) == 0 ? 0 : kv::fail(1);
}

int32_t bnSetItemFigure(int32_t item, int32_t flag, double* stream, int32_t words)
{
    const MenuDb scope;
    if (!scope.ok || item <= 0 || m_a4vc(item) != 1 || !stream || words < 1) return kv::fail(4);
    const int32_t relation = flag != 0 ? 14 : 13;
    const int32_t figure = m_a4sfn(item, relation) > 0 ? m_a4sf1(item, relation) : 0;
    // A figure already linked is rewritten in place, so its id and its link to the item stay.
    if (figure > 0) return A7CPU(figure, stream, words) == 0 ? 0 : kv::fail(4);
    int32_t made = 0;
    // The new figure is linked only once it exists with a valid id, so a rejected stream leaves
    // the item's relations unchanged.
    if (a7CheckStream(&made, stream, words) != 0 || made <= 0) return kv::fail(4);
    m_a4l(item, relation, made, 0);
    return 0;
}

}  // extern "C"
