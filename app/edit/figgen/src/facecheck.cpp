// The face check of the parts library: whether a figure shows as nothing
// but faces and surfaces in the axonometric view function.
#include <algorithm>
#include <vector>

#include "db/readsettings.h"
#include "db/stream.h"
#include "figgen/params.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "view/geometry.h"
#include "view/members.h"

namespace {

constexpr int32_t kPiece = 10000, kViewFunction = 5;

bool isFaceOrSurface(int32_t code)
{
    switch (code) {
    case 25:
    case 65:
    case 27:
    case 28:
    case 36:
    case 40:
    case 29:
    case 38:
    case 107:
    case 104:
    case 47: return true;
    default: return false;
    }
}

// 1 when a piece holds an element other than a face or surface; attribute
// records and their brackets are no elements.
int32_t checkPiece(const double* words, int32_t n)
{
    int32_t at = 0;
    if (n > 0) {
        const int32_t first = kv::db::headerCode16(words) % 10000;
        if (first == 35 || first == 38) at = 1;
    }
    while (at < n) {
        const int32_t code = kv::db::headerCode16(&words[at]) % 10000, count = kv::db::headerCount(&words[at]);
        if (count < 0 || count > n - at - 1) return 1;
        const bool attribute = (code >= 70 && code <= 99) || code == 137 || code == 138;
        if (!attribute && !isFaceOrSurface(code)) return 1;
        at += 1 + count;
    }
    return 0;
}

}  // namespace

extern "C" {

int32_t apcpts(int32_t figure, int32_t flag)
{
    if (figure == 0) return 2;
    // An element record stands for the figure it shows.
    if (flag == 0 && figure > 0 && m_a4vc(figure) != 0 && m_a4gcc(figure) == 2) {
        const int32_t shown = m_a4sf1(figure, 5);
        if (shown <= 0) return 2;
        figure = shown;
    }
    std::vector<double> piece(kPiece);
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    a7SetAttrMode(1);
    int32_t result = 0, state = 0, total = 0;
    do {
        int32_t viewFunction = 0, key = 0, written = 0;
        const int32_t status =
            flag != 0
                ? aoElemGeomNeg(figure, kViewFunction, &viewFunction, &key, piece.data(), kPiece, &written, &state)
                : aoElemGeom(figure, kViewFunction, &viewFunction, &key, piece.data(), kPiece, &written, &state);
        if (status != 0) {
            result = 2;
            break;
        }
        written = std::min(written < 0 ? -written : written, kPiece);
        total += written;
        if (checkPiece(piece.data(), written) != 0) {
            result = 1;
            break;
        }
    } while (state != 0);
    aoReleaseTempRecs();
    a7SetAttrMode(mode);
    // Nothing shown is nothing read.
    return result == 0 && total == 0 ? 2 : result;
}

}  // extern "C"
