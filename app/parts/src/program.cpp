// Part programs run for the display: the parameters loaded into a local
// level of the command language around the fittings' run of the view text.
#include "parts/decompose.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cmdlang/varstore.h"
#include "fittings/api.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/current.h"

namespace {

constexpr int32_t kFigure = 5;
constexpr int32_t kParams = 11;
constexpr int32_t kElementType = 2, kFigureType = 10;
constexpr int32_t kPointMember = 100, kOptionMember = 115, kPrimitive = 131, kPlane2D = 10000;
// Owner chains of sound drawings are short; a damaged one ends here.
constexpr int32_t kMaxClimb = 64;

int32_t fold(int32_t code) { return code > kPlane2D ? code - kPlane2D : code; }

// Eight-byte parameter words as the 32-bit words they pack.
std::vector<int32_t> unpack(const double* words, int32_t n)
{
    std::vector<int32_t> values(size_t(std::max(n, 0)) * 2, 0);
    if (!values.empty()) std::memcpy(values.data(), words, values.size() * 4);
    return values;
}

int32_t runFor(int32_t part, const std::vector<int32_t>& values, int32_t viewFunc, int32_t* viewUsed, double* out,
               int32_t capacity, int32_t* length)
{
    *length = 0;
    int32_t used = viewFunc, len = 0;
    const int32_t r = abRunPartProgramLocal(values.empty() ? nullptr : values.data(), int32_t(values.size()), part,
                                            viewFunc, &used, out, capacity, &len);
    if (r == 7) {
        // The program's own status tells the display why nothing was drawn.
        const int32_t status = azerr != 0 ? azerr : r;
        return azerr = status;
    }
    if (r != 0) return azerr = r;
    *viewUsed = used;
    *length = std::clamp(len, 0, capacity);
    return azerr = 0;
}

}  // namespace

extern "C" {

int32_t abRunPartProgramLocal(const int32_t* values, int32_t count, int32_t part, int32_t mode, int32_t* viewUsed,
                              double* out, int32_t capacity, int32_t* length)
{
    *length = 0;
    const bool wasLocal = acLocalMode() == 1;
    // Declarations go back to what they were on entry, whatever failed.
    auto common = [&] { return wasLocal ? 0 : acDeclareCommon(); };
    if (acDeclareLocal() != 0) {
        common();
        return kv::fail(11);
    }
    if (acOpenLocalLevel() != 0) {
        common();
        return kv::fail(12);
    }
    const int32_t record = kv::parts::validRecord(part) && m_a4sfn(part, kParams) >= 1 ? m_a4sf1(part, kParams) : 0;
    if (record != 0 && abLoadParamVars(values, values != nullptr ? count : 0, record) != 0) {
        acCloseLocalLevel();
        common();
        return kv::fail(6);
    }
    int32_t used = mode, words = 0;
    const int32_t run = kv::fittings::api().runPartProgram(part, mode, &used, out, capacity, &words);
    const int32_t closed = acCloseLocalLevel();
    const int32_t declared = common();
    if (run == 1) return kv::fail(1);
    if (run != 0) {
        azerr = run;
        return 7;
    }
    if (closed != 0) return kv::fail(3);
    if (declared != 0) return kv::fail(4);
    *viewUsed = used;
    *length = std::clamp(words, 0, capacity);
    return azerr = 0;
}

int32_t abProgramPartOf(int32_t record)
{
    for (int32_t climb = 0; climb < kMaxClimb; ++climb) {
        if (!kv::parts::validRecord(record)) return 0;
        // A part sits in a class.
        if (m_a4sfn(record, kv::parts::kContains) >= 1) return record;
        const int32_t type = m_a4gcc(record);
        if (type == kFigureType && m_a4gci1(record) == 1) {
            const int32_t code = fold(m_a4gci2(record));
            if (code == kPointMember && m_a4gdsz(record) >= 5) {
                record = m_a4gd(record, 5);
                continue;
            }
            if (code == kOptionMember && m_a4gdsz(record) >= 2) {
                record = m_a4gd(record, 2);
                continue;
            }
        }
        if (type == kElementType && m_a4sfn(record, kFigure) >= 1) {
            // An element of the drawing shows its figure.
            const int32_t figure = m_a4sf1(record, kFigure);
            if (figure == record) return 0;
            record = figure;
            continue;
        }
        int32_t owner = 0;
        if (m_a4ss(record, &owner) != 0 || owner <= 0 || owner == record) return 0;
        record = owner;
    }
    return 0;
}

int32_t abProgramPrimitive(const double* parameters, int32_t words, int32_t element, int32_t viewFunc, double* out,
                           int32_t capacity, int32_t* written)
{
    *written = 0;
    const int32_t part = abProgramPartOf(element);
    if (part == 0) return kv::fail(2);
    int32_t used = viewFunc;
    return runFor(part, unpack(parameters, parameters != nullptr ? words : 0), viewFunc, &used, out, capacity, written);
}

int32_t abRunPartProgram(const double* words, int32_t n, int32_t figure, int32_t viewFunc, int32_t* reprView,
                         double* out, int32_t capacity, int32_t* len)
{
    *len = 0;
    const int32_t part = abProgramPartOf(figure);
    if (part == 0) return kv::fail(2);
    // A primitive's own data is the view's text, never values: it runs with
    // the part's; words without its header are the values placed.
    int32_t count = words != nullptr ? std::max(n, 0) : 0;
    // A part with figure parameters takes its placement's values from its
    // figures, never as the variables' words.
    if (m_a4gci3(part) == 1) count = 0;
    if (count > 0) {
        int32_t header[2];
        std::memcpy(header, words, sizeof header);
        if (fold(header[0]) == kPrimitive) count = 0;
    }
    int32_t used = viewFunc;
    const int32_t r =
        runFor(part, count > 0 ? unpack(words, count) : std::vector<int32_t>{}, viewFunc, &used, out, capacity, len);
    if (r == 0) *reprView = used;
    return r;
}

}  // extern "C"
