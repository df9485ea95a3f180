// The interpreter's two class tables as data: ranges of codes and their
// handling. Codes are plain in the 3D table (1-218) and less 10000 in the 2D
// table (1-217). Attribute records and pushes carry plain codes in 2D
// streams too, so they reach the 3D table; their 2D-form codes are skipped.
#include "classes.h"

#include <array>
#include <cstddef>

namespace kv::engine {
namespace {

// One run of codes sharing a class, both ends included: {10, 13, Cls::Curve} covers four codes,
// and a single code is written with from equal to to. Rows of the 2D table hold the code less
// 10000, so both tables index from 1.
struct Span {
    int16_t from, to;
    Cls cls;
};

// The 3D table.
constexpr Span k3D[] = {
    {1, 1, Cls::CoordSys}, {2, 3, Cls::PointList}, {4, 4, Cls::Outline}, {5, 9, Cls::PointList},
    {10, 13, Cls::Curve}, {14, 15, Cls::Skip}, {16, 17, Cls::Curve}, {18, 19, Cls::Nurbs},
    {20, 21, Cls::Outline}, {22, 23, Cls::Curve}, {24, 24, Cls::InfinitePlane}, {25, 26, Cls::ShapeList},
    {27, 29, Cls::Ruled}, {30, 30, Cls::ShapeList}, {31, 34, Cls::Solid}, {35, 35, Cls::SetBracket},
    {36, 36, Cls::Ruled}, {37, 37, Cls::Solid}, {38, 38, Cls::ShapeList}, {39, 39, Cls::SetBracket},
    {40, 40, Cls::Ruled}, {41, 41, Cls::Solid}, {42, 42, Cls::Text42}, {43, 43, Cls::Copy},
    {44, 44, Cls::BoxedText}, {45, 45, Cls::WorkPlane}, {46, 46, Cls::Skip}, {47, 47, Cls::BoxedText},
    {48, 48, Cls::FigureInfo}, {49, 49, Cls::ScreenUnion}, {50, 50, Cls::MemoText}, {51, 51, Cls::MemoBitmap},
    {52, 52, Cls::Skip}, {53, 54, Cls::ShapeList}, {55, 55, Cls::Outline}, {56, 65, Cls::ShapeList},
    {66, 66, Cls::PointList}, {67, 67, Cls::Skip}, {68, 68, Cls::Tagged}, {69, 69, Cls::Skip},
    {70, 99, Cls::Attribute}, {100, 100, Cls::Member}, {101, 101, Cls::MoveRotate}, {102, 102, Cls::LocalFrame},
    {103, 103, Cls::Skip}, {104, 104, Cls::ShapeList}, {105, 106, Cls::Board}, {107, 107, Cls::ShapeList},
    {108, 109, Cls::Board}, {110, 110, Cls::Copy}, {111, 111, Cls::Light}, {112, 114, Cls::Skip},
    {115, 115, Cls::Member}, {116, 116, Cls::Ruled}, {117, 122, Cls::ShapeList}, {123, 123, Cls::Solid},
    {124, 124, Cls::Polygon}, {125, 128, Cls::Solid}, {129, 129, Cls::ScaleUnion}, {130, 130, Cls::Hatch},
    {131, 131, Cls::Copy}, {132, 132, Cls::Pitch}, {133, 133, Cls::SetMember}, {134, 134, Cls::UserHatch},
    {135, 135, Cls::Copy}, {136, 136, Cls::Hatch}, {137, 138, Cls::AttrBracket}, {139, 139, Cls::Leader},
    {140, 143, Cls::Dimension}, {144, 145, Cls::Copy}, {146, 146, Cls::Reference}, {147, 147, Cls::Dimension},
    {148, 148, Cls::Skip}, {149, 149, Cls::DimExtension}, {150, 150, Cls::HatchRegion},
    {151, 152, Cls::Dimension}, {153, 153, Cls::Array}, {154, 154, Cls::SourceText}, {155, 157, Cls::Region},
    {158, 158, Cls::Array}, {159, 159, Cls::LineMember}, {160, 160, Cls::Solid}, {161, 161, Cls::Copy},
    {162, 162, Cls::PlacementFrame}, {163, 175, Cls::Copy}, {176, 176, Cls::ProjectionFrame},
    {177, 185, Cls::Skip}, {186, 186, Cls::Labels}, {187, 187, Cls::CaptionedGrid}, {188, 190, Cls::Skip},
    {191, 217, Cls::ShapeList}, {218, 218, Cls::Skip},
};

// The 2D table (codes less 10000).
constexpr Span k2D[] = {
    {1, 1, Cls::CoordSys}, {2, 2, Cls::PointList}, {3, 3, Cls::Skip}, {4, 4, Cls::Outline},
    {5, 6, Cls::PointList}, {7, 7, Cls::Skip}, {8, 8, Cls::PointList}, {9, 9, Cls::Skip},
    {10, 13, Cls::Curve}, {14, 15, Cls::Skip}, {16, 17, Cls::Curve}, {18, 19, Cls::Nurbs},
    {20, 21, Cls::Skip}, {22, 23, Cls::Curve}, {24, 25, Cls::Skip}, {26, 29, Cls::ShapeList},
    {30, 34, Cls::Skip}, {35, 35, Cls::SetBracket}, {36, 36, Cls::ShapeList}, {37, 37, Cls::Skip},
    {38, 38, Cls::ShapeList}, {39, 41, Cls::Skip}, {42, 42, Cls::Text42}, {43, 43, Cls::Skip},
    {44, 44, Cls::BoxedText}, {45, 45, Cls::WorkPlane}, {46, 46, Cls::Skip}, {47, 47, Cls::BoxedText},
    {48, 48, Cls::SetBracket}, {49, 49, Cls::ScreenUnion}, {50, 50, Cls::MemoText}, {51, 51, Cls::MemoBitmap},
    {52, 54, Cls::Skip}, {55, 55, Cls::Outline}, {56, 65, Cls::Skip}, {66, 66, Cls::PointList},
    {67, 67, Cls::Skip}, {68, 68, Cls::Tagged}, {69, 99, Cls::Skip}, {100, 100, Cls::Member},
    {101, 101, Cls::Skip}, {102, 102, Cls::LocalFrame}, {103, 104, Cls::Skip}, {105, 105, Cls::ShapeList},
    {106, 106, Cls::Skip}, {107, 107, Cls::ShapeList}, {108, 114, Cls::Skip}, {115, 115, Cls::Member},
    {116, 123, Cls::Skip}, {124, 124, Cls::Outline}, {125, 128, Cls::Skip}, {129, 129, Cls::ScaleUnion},
    {130, 130, Cls::Hatch}, {131, 131, Cls::Copy}, {132, 132, Cls::Pitch}, {133, 133, Cls::Skip},
    {134, 134, Cls::UserHatch}, {135, 135, Cls::Skip}, {136, 136, Cls::Hatch}, {137, 138, Cls::Skip},
    {139, 139, Cls::Leader}, {140, 143, Cls::Dimension}, {144, 145, Cls::Skip}, {146, 146, Cls::Reference},
    {147, 147, Cls::Dimension}, {148, 148, Cls::Skip}, {149, 149, Cls::DimExtension},
    {150, 150, Cls::HatchRegion}, {151, 152, Cls::Dimension}, {153, 153, Cls::Array},
    {154, 154, Cls::SourceText}, {155, 157, Cls::Copy}, {158, 158, Cls::Array}, {159, 185, Cls::Skip},
    {186, 186, Cls::Labels}, {187, 212, Cls::Skip}, {213, 217, Cls::ShapeList},
};

// Spreads the spans into an array indexed directly by code, so a lookup costs one read instead of
// a search. N must be the highest code plus one, since slot 0 stands for no code. Where spans
// overlap the later one wins without a diagnostic, so a code moved to another class has to leave
// its old span as well.
template <std::size_t N, std::size_t M>
constexpr std::array<Cls, N> build(const Span (&spans)[M])
{
    // Value-initialised, so each slot starts as Cls::None, the enumerator with value 0. A code
    // that no span covers therefore stays None, which is what whole() looks for; None has to
    // remain first in the enum.
    std::array<Cls, N> table{};
    for (const Span& s : spans)
        for (int c = s.from; c <= s.to; ++c) table[static_cast<std::size_t>(c)] = s.cls;
    return table;
}

// Evaluated at compile time, so a span reaching past the last slot, such as one ending at 219
// here, stops the build instead of writing outside the array.
constexpr auto kTable3D = build<219>(k3D);
constexpr auto kTable2D = build<218>(k2D);

// True when slots 1 to N - 1 all have a class and slot 0 has none. Cls::Skip counts as a class, so
// a code with nothing to do still needs its own Skip span; leaving it out makes a gap. Overlapping
// spans are not noticed here.
template <std::size_t N>
constexpr bool whole(const std::array<Cls, N>& table)
{
    for (std::size_t c = 1; c < N; ++c)
        if (table[c] == Cls::None) return false;
    // Code 0 must stay unclassed: a span starting at 0 by mistake would fill this slot and fail
    // the assertion.
    return table[0] == Cls::None;
}
// Adding a code means changing the span list, the array size in build<219> and the upper bound in
// classOf together. This check covers the first two, but not the bound.
static_assert(whole(kTable3D), "every 3D code 1-218 has a class");
static_assert(whole(kTable2D), "every 2D code 1-217 has a class");

}  // namespace

// Picks the table by the size of the code. The same number can differ between the forms: 155 gives
// Region, while 10155 reads slot 155 of the 2D table and gives Copy. Likewise 75 is an Attribute
// and 10075 is Skip.
Cls classOf(int32_t code)
{
    // The range test comes before the cast, so a negative code never turns into a huge index.
    if (code >= 1 && code <= 218) return kTable3D[static_cast<std::size_t>(code)];
    // 10000 itself is excluded, as it would land on the spare slot 0; 10217 reaches slot 217, the
    // last one.
    if (code > 10000 && code <= 10217) return kTable2D[static_cast<std::size_t>(code - 10000)];
    return Cls::None;
}

}  // namespace kv::engine
