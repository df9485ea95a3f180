// Fuzz entry point: element streams from stored figures through the display
// conversion, the set-member expansion, value texts and the stored value
// formats, the member level push, the part-group walk and the delivery of
// an element member by member. Byte 0 chooses the routine, byte 1 the hatch
// conversion mode and the output room; the rest is 8-byte words (or format bytes) in a buffer of
// exactly their size, and the output has exactly its room, so a read or a
// write out of bounds is caught by the sanitizers. A scratch drawing with a
// few records is open, so record ids in the words name records that exist,
// records of other kinds, or nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "db/attrstack.h"
#include "view/convert.h"
#include "view/dispswitch.h"
#include "view/geometry.h"
#include "view/members.h"
#include "scratch_drawing.h"

namespace {

bool setUp()
{
    m_adinit();
    if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return false;
    if (!fuzzsupport::openScratchDrawing("kvfuzz-convert-XXXXXX")) return false;
    // Records 2-9: figures of a few kinds with some data words.
    for (int32_t code : {1, 5, 48, 100, 103, 2, 10100, 158}) {
        int32_t r = 0;
        if (m_a4cd(&r) != 0) return false;
        m_a4pci1(r, 1);
        m_a4pci2(r, code);
        const int32_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        m_a4pdn(r, 1, 8, data);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    if (!ready || size < 2 || size > (1u << 20)) return 0;
    const uint8_t which = data[0] % 7, knobs = data[1];
    const uint8_t* rest = data + 2;
    const size_t bytes = size - 2;
    std::vector<double> words(bytes / 8);
    if (!words.empty()) std::memcpy(words.data(), rest, words.size() * 8);
    const int32_t n = static_cast<int32_t>(words.size());
    const int32_t room = 1 + (knobs >> 3) * 8 + n;
    std::vector<double> out(static_cast<size_t>(room));
    int32_t written = 0;
    switch (which) {
    case 0: {
        aoSetHatchConv(knobs % 5);
        aoSetConvMode(knobs & 1);
        int32_t resume = 0;
        const int32_t r = aogpz1(0, 0, 0, words.data(), n, out.data(), room, &written, &resume);
        if (r == 0 && (written < 0 || written >= room)) __builtin_trap();
        aoSetHatchConv(1);
        aoSetConvMode(0);
        break;
    }
    case 1: {
        const int32_t r = aoSetMemberExpand(words.data(), n, out.data(), room, &written);
        if (r == 0 && (written < 0 || written > room)) __builtin_trap();
        break;
    }
    case 2:
        aogpz1Twin(words.data(), n, out.data(), room, &written);
        break;
    case 4: {
        // Whatever the push reports, popping gives back every state it set.
        const int32_t attrs = a7AttrDepth();
        int32_t viewFunc = 1 + knobs % 20, attrWords = 0;
        const int32_t r = aoppsh(words.data(), n, &viewFunc, 0, &attrWords);
        if (r == 0 && (attrWords < 0 || attrWords > n)) __builtin_trap();
        while (aoMemberDepth() > 0) aoMemberPop();
        if (a7AttrDepth() != attrs) __builtin_trap();
        break;
    }
    case 5: {
        // The walk: every piece within the room, and no level left open
        // once the cursor is back at 0 or the walk is given up.
        const int32_t attrs = a7AttrDepth();
        int32_t cursor = 0;
        for (int32_t call = 0; call < 64; ++call) {
            int32_t figure = 0, repr = 0, reprView = 0, placement = 0;
            const int32_t r = aobgp(words.data(), n, 1 + knobs % 20, &figure, &repr, &reprView, &placement,
                                    out.data(), room, &written, &cursor);
            if (written < 0 || written > room) __builtin_trap();
            if (r != 0 && (cursor != 0 || aoMemberDepth() != 0)) __builtin_trap();
            if (r != 0 || cursor == 0) break;
        }
        aoReleaseTempRecs();
        if (aoMemberDepth() != 0 || a7AttrDepth() != attrs) __builtin_trap();
        break;
    }
    case 6: {
        // Delivery: pieces within the room, attribute levels balanced.
        const int32_t attrs = a7AttrDepth();
        aoSetConvMode((knobs & 3) == 3 ? -1 : knobs & 3);
        int32_t state = 0;
        for (int32_t call = 0; call < 64; ++call) {
            int32_t place = 0, key = 0, rec = 0, vf = 0;
            const int32_t r = aogppzz(0, words.data(), n, 1 + knobs % 20, &place, &key, &rec, &vf, out.data(), room,
                                      &written, &state);
            if (written < 0 || written > room) __builtin_trap();
            if (r != 0 || state == 0) break;
        }
        aoReleaseTempRecs();
        aoSetConvMode(0);
        if (aoMemberDepth() != 0 || a7AttrDepth() != attrs) __builtin_trap();
        break;
    }
    case 3: {
        std::vector<uint8_t> format(rest, rest + bytes);
        std::vector<uint8_t> text(64);
        const int32_t wide = knobs & 1;
        const int32_t units = static_cast<int32_t>(wide ? bytes / 2 : bytes);
        const int32_t r = aoFormatValue(format.data(), units, wide, 12.5, text.data(), wide ? 32 : 64);
        if (r > (wide ? 32 : 64)) __builtin_trap();
        break;
    }
    }
    return 0;
}
