// Shared by the fuzz entry points of the element-kind tables: once tables are
// loaded (whatever they say), every stream walker runs over a few streams
// with them. The sanitizers catch any read outside the tables or a stream.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "db/conversions.h"
#include "db/kindtables.h"
#include "db/locate.h"
#include "db/projection.h"
#include "db/simplify.h"
#include "db/stream.h"
#include "db/transform.h"
#include "tempfile.h"

namespace kvfuzz {

// A line, an arc, a face, a set with a text, a linear dimension and a 2D
// line, as words.
inline std::vector<double> mixedStream()
{
    using kv::db::makeHeader;
    std::vector<double> s;
    auto add = [&](std::initializer_list<double> w) { s.insert(s.end(), w); };
    add({makeHeader(4, 6), 0, 0, 0, 1, 1, 0});
    add({makeHeader(11, 14), 2, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 1, 0.01});
    add({makeHeader(25, 13), makeHeader(8, 9), 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1});
    add({makeHeader(35, 9), makeHeader(137, 1), kv::db::intPair(2, 0), makeHeader(74, 1), kv::db::intPair(1, 3),
         makeHeader(138, 1), kv::db::intPair(0, 0), makeHeader(2, 3), 1, 1, 1});
    add({makeHeader(10004, 4), 0, 0, 1, 1});
    return s;
}

inline void walkAll()
{
    const ElementKindTables& t = *a7KindTables();
    for (int32_t slot = 1; slot <= kA7Slots; ++slot) {
        kv::db::FieldWalk fields(t, slot);
        kv::db::FieldStep f{};
        for (int i = 0; i < 64 && fields.next(f); ++i) {}
        kv::db::RealFieldWalk reals(t, slot);
        kv::db::RealStep r{};
        for (int i = 0; i < 64 && reals.next(r); ++i) {}
        kv::db::LayoutPositionWalk items(t, slot);
        kv::db::LayoutStep l{};
        for (int i = 0; i < 64 && items.next(l); ++i) {}
    }
    for (int32_t code = -2; code <= 20003; code += (code < 300 || code > 9990 ? 1 : 97)) (void)a7CodeIndex(code);

    const std::vector<double> in = mixedStream();
    const int32_t n = static_cast<int32_t>(in.size());
    std::vector<double> out(static_cast<size_t>(4 * n + 64));
    const int32_t cap = static_cast<int32_t>(out.size());
    const double frame[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, -1};
    for (int32_t op : {1, 2, 3, 4, 5, 13}) a7StreamTransform(op, frame, in.data(), n, out.data());
    int32_t written = 0, offset = 0, differ = 0;
    a7TransformStream(frame, in.data(), n, out.data(), cap, &written);
    a7LiftTo3d(1, frame, in.data(), n, out.data(), cap, &written);
    a7Transform2d(frame, in.data() + n - 5, 5, out.data(), cap, &written);
    a7CompareStreams(in.data(), in.data(), n, &offset);
    a7StreamEqual(in.data(), in.data(), n, &differ);
    a7Simplify(1, in.data(), n, out.data(), &written);
    a7Conv140to149(in.data(), n, out.data(), cap, &written);
    const double* first = nullptr;
    a7FirstElementAt(in.data(), n, &first);
}

}  // namespace kvfuzz
