// What the entity converters share: the group loop of one entity with its
// common groups, number reading, the corner groups, the invisible rule and
// the object frame of an extrusion.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dxf/attributes.h"
#include "dxf/groups.h"
#include "dxf/state.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "internal.h"

namespace kv::dxf::convert {

// One entity's group loop: the common groups handled, the rest offered to
// take(code, value). At the next group 0 the file is set back onto it; with
// utf8Layer the layer's name (group 8) is read from UTF-8 first. 0 at that
// group 0; 10 the file ended; other codes of bdCommonGroup.
template <class Take>
int32_t readGroups(FILE* file, int32_t* attrs, int32_t attrCapacity, int32_t* attrCount, int32_t* layer,
                   double* extrusion, bool* visible, Take take, bool utf8Layer = false)
{
    char value[kValueSize];
    for (;;) {
        const int32_t at = m_aiftel(file);
        int32_t code = 0;
        if (nextGroup(file, &code, value, kValueSize) != 0) return kv::fail(10);
        if (code == 0) {
            if (!unreadGroup(file)) m_aifsek(file, at, SEEK_SET);
            return 0;
        }
        if (code == 8 && utf8Layer) {
            const auto n = static_cast<int32_t>(std::strlen(value));
            int32_t count = 0;
            if (m_aaConvUTF8toSJIS(value, n, value, kValueSize - 1, &count) == 0 && count >= 0 && count < kValueSize)
                value[count] = '\0';
        }
        const int32_t r = bdCommonGroup(code, value, attrs, attrCapacity, attrCount, layer, extrusion);
        if (r == 10) {
            *visible = false;
            continue;
        }
        if (r != -1) {
            if (r != 0) return kv::fail(r);
            continue;
        }
        take(code, value);
    }
}

inline double number(const char* value) { return std::strtod(value, nullptr); }
// An integer group's value; one no int holds (or no number) is 0, the
// groups' default.
inline int32_t integer(double v) { return v > -2147483649.0 && v < 2147483648.0 ? static_cast<int32_t>(v) : 0; }

// Groups 10-13 / 20-23 / 30-33 into four corners, scaled.
inline bool corner(int32_t code, const char* value, double (*corners)[3], double scale)
{
    const int32_t axis = code / 10 - 1, which = code % 10;
    if (code < 10 || code > 33 || axis > 2 || which > 3) return false;
    corners[which][axis] = number(value) * scale;
    return true;
}

inline bool hidden(bool visible) { return !visible && bdImportState()->options.importInvisible != 1; }

// The object frame of an extrusion with rotation 0 and no mirror; 1 none.
inline int32_t objectFrame(const double* extrusion, double* ocs)
{
    const double mirror[3] = {1, 1, 1};
    double placement[12];
    return bdOcsFrame(extrusion, 0, mirror, placement, ocs);
}

// The largest count the rest of the file could fill: a group takes at
// least four bytes. Counts of outside data are checked against it before
// anything is allocated for them.
inline int32_t groupsLeft(FILE* file)
{
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file);
    std::fseek(file, at, SEEK_SET);
    return static_cast<int32_t>(end - at < 0 ? 0 : (end - at) / 4 > (1L << 28) ? (1L << 28) : (end - at) / 4);
}

struct Entity {
    double extrusion[3] = {0, 0, 1};
    bool visible = true;
};

}  // namespace kv::dxf::convert
