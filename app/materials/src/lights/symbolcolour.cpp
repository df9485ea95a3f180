// The colour of the light symbols: an attribute given to the light group,
// whose members' figures are drawn with it.
//
// Invariants
//  - A record whose stream already holds the attribute is not written, so
//    opening a drawing leaves it unchanged.
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "lightsint.h"
#include "materials/attrsets.h"
#include "materials/lights.h"
#include "materials/lightwin.h"
#include "view/redraw.h"

namespace {

constexpr int32_t kRoom = 400;
constexpr int32_t kSymbolColour = 108;

// The stream with the attribute put in place of one of its code, or after
// it; false when nothing changed.
bool merged(std::vector<double>& stream, const double* attribute, int32_t words)
{
    const int32_t code = kv::db::headerCode16(attribute);
    for (size_t k = 0; k < stream.size();) {
        const size_t n = static_cast<size_t>(kv::db::headerCount(&stream[k])) + 1;
        if (n < 1 || k + n > stream.size()) break;
        if (kv::db::headerCode16(&stream[k]) == code) {
            if (n == static_cast<size_t>(words) && std::memcmp(&stream[k], attribute, n * sizeof(double)) == 0)
                return false;
            stream.erase(stream.begin() + static_cast<std::ptrdiff_t>(k),
                         stream.begin() + static_cast<std::ptrdiff_t>(k + n));
            stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(k), attribute, attribute + words);
            return true;
        }
        k += n;
    }
    stream.insert(stream.end(), attribute, attribute + words);
    return true;
}

std::vector<double> attrsOf(int32_t record)
{
    std::vector<double> stream(kRoom);
    int32_t count = 0;
    bcGetRecordAttrs(record, reinterpret_cast<int64_t*>(stream.data()), kRoom, &count);
    stream.resize(static_cast<size_t>(count > 0 && count <= kRoom ? count : 0));
    return stream;
}

// 0 written, -1 the record holds the attribute already, else the store's status.
int32_t putAttribute(int32_t record, const double* attribute, int32_t words)
{
    std::vector<double> stream = attrsOf(record);
    if (!merged(stream, attribute, words)) return -1;
    return bcPutRecordAttrs(record, reinterpret_cast<const int64_t*>(stream.data()),
                            static_cast<int32_t>(stream.size()));
}

}  // namespace

extern "C" {

int32_t arSetSetAttribute(int32_t record, const double* attribute, int32_t words)
{
    if (record <= 0 || m_a4vc(record) == 0 || !attribute || words < 1) return kv::fail(1);
    const int32_t put = putAttribute(record, attribute, words);
    if (put == -1) return 0;
    if (put != 0) return kv::fail(1);
    int32_t second = 0;
    b4FirstRelated(record, 39, &second);
    // The second display record carries the same stream, rewritten in place.
    if (second > 0 && m_a4vc(second) == 1) {
        const std::vector<double> stream = attrsOf(record);
        m_a4pdsz(second, 0);
        if (!stream.empty() && m_a4pdn(second, 1, 2 * static_cast<int32_t>(stream.size()),
                                       reinterpret_cast<const int32_t*>(stream.data())) != 0)
            return kv::fail(1);
    }
    std::vector<int32_t> members;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sfh(record, 4, ids, 100, 1, &n, &cursor);
        members.insert(members.end(), ids, ids + (n > 0 ? n : 0));
    } while (cursor != 0 && n > 0);
    // The members' figures take it from the set record when they are drawn:
    // a light figure is one element that its readers take by its header.
    std::vector<int32_t> changed;
    for (int32_t member : members)
        if (kv::materials::lightFigureOf(member) > 0) changed.push_back(member);
    if (!changed.empty()) aordd(changed.data(), static_cast<int32_t>(changed.size()));
    return 0;
}

void bcApplyLightFigureColor(void)
{
    const int32_t group = kv::materials::lightTable().group;
    if (group <= 0) return;
    const double colour[3] = {kv::db::makeHeader(kv::db::EC::Colour, 2), kv::db::intPair(1, kSymbolColour), 0};
    arSetSetAttribute(group, colour, 3);
}

}  // extern "C"
