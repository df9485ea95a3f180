// An expanded stream cut into pieces for the painter's order of the direct
// print: one element a piece, behind the attribute records in force at it.
//
// Invariants
//  - Nothing is read past a record's own count; a damaged record ends the
//    walk with the pieces found before it.
//  - Every piece carries each attribute kind once, the last in force.
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <map>
#include <vector>

#include "db/stream.h"
#include "graphics/boxes.h"
#include "output/printprep.h"

namespace kv::output {
namespace {

using Attributes = std::map<int32_t, std::vector<double>>;

bool attribute(int32_t code) { return code >= 70 && code <= 99; }
bool container(int32_t code) { return code == 35 || code == 38 || code == 39; }

float depthOf(const double* element, int32_t words)
{
    double record[8] = {};
    if (aggboxInit(element, words, record) != 0 || !(record[3] <= record[6])) return 0.0f;
    return static_cast<float>(std::clamp(record[6], -double(FLT_MAX), double(FLT_MAX)));
}

void walk(const double* s, int64_t words, Attributes attrs, std::vector<DepthPiece>& out, int depth)
{
    std::vector<Attributes> stack;
    for (int64_t pos = 0; pos < words;) {
        const double* e = s + pos;
        const int32_t code = kv::db::headerCode16(e), count = kv::db::headerCount(e);
        if (count < 0 || pos + int64_t{count} + 1 > words) return;
        if (code == 137) {
            stack.push_back(attrs);
        } else if (code == 138) {
            if (!stack.empty()) attrs = stack.back(), stack.pop_back();
        } else if (attribute(code)) {
            attrs[code].assign(e, e + count + 1);
        } else if (container(code) && depth < 100) {
            walk(e + 1, count, attrs, out, depth + 1);
        } else {
            DepthPiece p;
            for (const auto& [k, record] : attrs) p.stream.insert(p.stream.end(), record.begin(), record.end());
            p.stream.insert(p.stream.end(), e, e + count + 1);
            p.depth = depthOf(e, count + 1);
            out.push_back(std::move(p));
        }
        pos += int64_t{count} + 1;
    }
}

}  // namespace

std::vector<DepthPiece> splitDepthPieces(const double* stream, int32_t words)
{
    std::vector<DepthPiece> out;
    if (stream && words > 0) walk(stream, words, {}, out, 0);
    return out;
}

}  // namespace kv::output
