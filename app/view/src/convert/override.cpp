// Window attribute overrides and the difference display applied to the
// attribute records of an element.
#include "view/displayhooks.h"
#include "view/override.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "convert_internal.h"
#include "db/readsettings.h"
#include "graphics/agoptions.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "view/members.h"
#include "view/register.h"
#include "view/services.h"
#include "window/tables.h"

namespace {

using kvview::code32;
using kvview::count32;

// Delivers an element's attribute records and, when an override window is set, rewrites their
// values in place. aoElemColour reads the records, replaces those that an override set answers,
// and lets the difference rule change the rest when the override word is negative. Both routes
// yield a bit for the record's code, and the collected bits end in the attribute mask and in
// options 35 and 36. Records keep their headers and lengths throughout, so the buffer contents
// never grow.
constexpr int32_t kOverrideWords = 20;
int32_t gDiffColour = 121;
int32_t gOverrideWords = 0;

// Code 71 is bit 0, so 73 gives 0x4, 74 gives 0x8 and 76 gives 0x20; the last code, 101, gives bit
// 30, which keeps the shift clear of the sign bit.
int32_t bitOf(int32_t code) { return code >= 71 && code < 71 + 31 ? 1 << (code - 71) : 0; }

// The difference rule for one record; its bit, or 0 when it does not apply.
int32_t difference(double* r)
{
    const int32_t code = code32(r), count = count32(r);
    if (code == 74 && count == 2) {
        int32_t rgb[3] = {255, 255, 255};
        const int32_t status = azerr;
        if (kv::materials::api().bcGetPaletteColors("NORIXCOL", gDiffColour, 1, rgb) != 0) {
            azerr = status;  // white answers a missing table
            rgb[0] = rgb[1] = rgb[2] = 255;
        }
        kvview::setInts(r + 1, 0, 0);
        const float red = float(rgb[0]) / 255.0f;
        std::memcpy(reinterpret_cast<char*>(r + 1) + 4, &red, 4);
        kvview::setFloats(r + 2, float(rgb[1]) / 255.0f, float(rgb[2]) / 255.0f);
        return bitOf(74);
    }
    if (code == 73 && count == 1) {
        kvview::setFirst(r + 1, 1);
        return bitOf(73);
    }
    if (code == 76 && count == 1) {
        double x = 0, y = 0;
        myPixelSize(&x, &y);
        // Only the first float takes the pixel size; the second is written back as read.
        kvview::setFloats(r + 1, float(x), kvview::floats(r + 1)[1]);
        return bitOf(76);
    }
    return 0;
}

}  // namespace

KV_BEGIN_C

int32_t aoGetDiffColour(void) { return gDiffColour; }
void aoSetDiffColour(int32_t number) { gDiffColour = number; }

int32_t aoElemColour(int32_t element, int32_t* attrRec, int32_t* buffer, int32_t room, int32_t* words)
{
    gOverrideWords = 0;
    *attrRec = 0;
    *words = 0;
    int32_t o35 = 0, o36 = 0;
    agGetIntOption(35, &o35);
    agGetIntOption(36, &o36);
    if (element <= 1 || m_a4vc(element) == 0) return kv::fail(1);
    const int32_t rec = m_a4sf1(element, 17);
    if (rec <= 0) return kv::fail(1);
    const int32_t size = m_a4gdsz(rec);
    // A record longer than the buffer delivers nothing rather than a part.
    if (size <= 0 || size > room) return kv::fail(1);
    int32_t got = 0;
    // The transfer counts in 4-byte integers, while the records are walked in 8-byte words, hence
    // the halving of got below.
    m_a4gdn(rec, 1, size, buffer, &got);
    *attrRec = rec;
    *words = got / 2;
    const int32_t word = aoGetOverrideWin();
    if (word == 0) return 0;
    int32_t mask = 0;
    a7GetAttrMask(&mask);
    const int32_t number = kv::view::overrideHooks().aoAttrSetGet(std::abs(word), element);
    auto* records = reinterpret_cast<double*>(buffer);
    const int32_t n = *words;
    int32_t flags = 0;
    std::vector<double> over(kOverrideWords);
    int32_t overWords = 0;
    if (number > 0) {
        // A failed read leaves the records, the mask and the options as they are.
        if (aoReadIdxData(number, over.data(), kOverrideWords, &overWords) != 0) return 0;
        gOverrideWords = overWords;
    }
    for (int32_t p = 0; p < n;) {
        double* r = records + p;
        const int32_t code = code32(r), count = count32(r);
        if (count < 0 || count > n - p - 1) break;
        bool replaced = false;
        for (int32_t q = 0; number > 0 && q < overWords;) {
            const int32_t oc = code32(&over[size_t(q)]), ok = count32(&over[size_t(q)]);
            if (ok < 0 || ok > overWords - q - 1) break;
            // The equal count keeps the copy inside the record; the first match wins and the
            // header stays as it was.
            if (oc == code && ok == count) {
                std::memcpy(r + 1, &over[size_t(q) + 1], size_t(count) * 8);
                flags |= bitOf(code);
                replaced = true;
                break;
            }
            q += 1 + ok;
        }
        if (!replaced && word < 0) flags |= difference(r);
        p += 1 + count;
    }
    // The colour bit 0x8 brings in the bits of codes 77 and 78, so a replaced record 74 alone
    // gives 0xC8.
    if (flags & 0x8) flags |= 0xC0;
    flags |= mask;
    a7SetAttrMask(flags);
    // The earlier mask counts here too, because it was merged first. An option 35 that came in as
    // 1 stays 1, and an option 36 of 7 is left alone.
    agSetIntOption(35, o35 == 1 ? 1 : (flags & 0x8) ? 2 : 0);
    if (o36 != 7) agSetIntOption(36, (flags & 0x20) ? 2 : 0);
    return 0;
}

KV_END_C
