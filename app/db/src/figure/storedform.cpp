// The stored-form table: one shape for each 3D code 0-217 and each 2D code
// 10000-10217, taken from the element stream format and checked against the
// layouts of the shipped element-kind tables. Where the writer's scan, the
// composite reader and the stripping walk were described apart, the shape
// here is the one the format and the kind tables give (tests list each such
// place).
#include <array>

#include "db/stream.h"
#include "storedform_internal.h"

namespace kv::db {
namespace {

// One past the highest code, so 217 is the last entry; both tables and both range tests in
// storedShape use this size.
constexpr int32_t kCodes = 218;

// Both ends belong to the range, so a single code such as 21 is written {21, 21}.
struct Range {
    int32_t first, last;
};

using Table = std::array<StoredShape, kCodes>;

// Overwrites the whole entry, role included, so a later call wins over an earlier one. build3d
// leans on this: 70-99 are first set as plain attributes, then 77-86 among them again with the
// Display role.
constexpr void set(Table& t, std::initializer_list<Range> ranges, StoredShape s)
{
    for (const Range& r : ranges)
        for (int32_t c = r.first; c <= r.last; ++c) t[static_cast<size_t>(c)] = s;
}

constexpr StoredShape whole{StoredForm::Whole};
constexpr StoredShape list{StoredForm::List};
// The counts are narrowed to eight bits, so they must stay within 0-255; the largest used here is
// 17.
constexpr StoredShape head(int h) { return {StoredForm::Head, static_cast<uint8_t>(h), 0}; }
constexpr StoredShape tail(int t) { return {StoredForm::Tail, 0, static_cast<uint8_t>(t)}; }
// Head and tail words are counted without the header. With headTail(1, 6), an element at word 0
// that ends at 20 has its nested elements in words 2 to 13.
constexpr StoredShape headTail(int h, int t)
{
    return {StoredForm::HeadTail, static_cast<uint8_t>(h), static_cast<uint8_t>(t)};
}
constexpr StoredShape role(StoredShape s, StoredRole r)
{
    s.role = r;
    return s;
}

// The roles of kinds the composite reader converts or completes, the same
// in both forms.
constexpr void setRoles(Table& t)
{
    // Only the role field is written, so the form and word counts set before stay: 151 remains
    // headTail(17, 2) in 3D and headTail(14, 2) in 2D.
    t[42].role = StoredRole::OldText;
    t[44].role = StoredRole::BoxedText;
    t[50].role = StoredRole::MemoText;
    t[51].role = StoredRole::MemoBitmap;
    for (int32_t c : {147, 151, 152}) t[static_cast<size_t>(c)].role = StoredRole::OldDimension;
}

// Codes that no range names keep the default shape Bad, as 0, 180, 181 and 190 do.
constexpr Table build3d()
{
    Table t{};
    set(t, {{1, 17}, {21, 21}, {24, 24}, {40, 47}, {50, 57}, {64, 67}, {69, 69}, {100, 100}, {103, 104},
            {110, 112}, {115, 115}, {117, 122}, {124, 124}, {128, 128}, {131, 131}, {133, 133}, {135, 135},
            {140, 145}, {147, 148}, {155, 157}, {163, 175}, {177, 179}, {182, 189}, {191, 217}},
        whole);
    set(t, {{22, 23}, {26, 28}, {31, 32}, {35, 39}, {48, 49}, {58, 60}, {63, 63}, {125, 126}, {129, 129},
            {139, 139}, {160, 161}},
        list);
    set(t, {{18, 19}}, headTail(1, 6));
    set(t, {{20, 20}, {29, 30}, {33, 34}, {101, 101}}, tail(8));
    set(t, {{25, 25}}, tail(3));
    set(t, {{61, 61}}, headTail(6, 1));
    set(t, {{62, 62}, {154, 154}}, head(6));
    set(t, {{68, 68}, {113, 113}}, head(1));
    set(t, {{102, 102}, {162, 162}}, tail(12));
    set(t, {{105, 105}}, tail(6));
    set(t, {{106, 106}}, tail(2));
    set(t, {{107, 107}}, tail(5));
    set(t, {{108, 108}}, tail(4));
    set(t, {{109, 109}, {176, 176}}, tail(9));
    set(t, {{116, 116}, {123, 123}, {127, 127}}, tail(1));
    set(t, {{132, 132}, {159, 159}}, headTail(1, 3));
    set(t, {{146, 146}, {149, 149}}, {StoredForm::NestedTail});
    set(t, {{114, 114}, {130, 130}, {134, 134}, {136, 136}, {150, 150}}, {StoredForm::HeadNestedTail});
    set(t, {{151, 151}}, headTail(17, 2));
    set(t, {{152, 152}}, headTail(15, 2));
    set(t, {{153, 153}, {158, 158}}, tail(13));
    set(t, {{70, 99}}, {StoredForm::Attribute});
    set(t, {{70, 70}, {77, 86}, {94, 99}}, role({StoredForm::Attribute}, StoredRole::Display));
    set(t, {{137, 137}}, {StoredForm::Push});
    set(t, {{138, 138}}, {StoredForm::Pull});
    // Must follow the set calls, which assign complete shapes and would put the roles back to
    // None.
    setRoles(t);
    return t;
}

// Indexed by code - 10000.
constexpr Table build2d()
{
    // Codes 70-99, 137 and 138 get no entry here and stay Bad. Some word counts are smaller than
    // in 3D: the tail of 102 is 6 words here and 12 there.
    Table t{};
    set(t, {{1, 17}, {42, 47}, {50, 51}, {53, 55}, {64, 64}, {66, 67}, {100, 100}, {103, 104}, {110, 111},
            {114, 115}, {117, 122}, {124, 124}, {128, 128}, {131, 131}, {133, 133}, {140, 145}, {147, 148},
            {186, 186}},
        whole);
    set(t, {{22, 23}, {26, 28}, {35, 36}, {38, 39}, {48, 49}, {125, 126}, {129, 129}, {139, 139}}, list);
    set(t, {{18, 19}}, headTail(1, 4));
    set(t, {{29, 29}, {107, 107}}, tail(4));
    set(t, {{68, 68}, {113, 113}}, head(1));
    set(t, {{154, 154}}, head(4));
    set(t, {{102, 102}, {162, 162}}, tail(6));
    set(t, {{105, 106}}, tail(2));
    set(t, {{108, 108}}, tail(3));
    set(t, {{109, 109}, {158, 158}}, tail(7));
    set(t, {{116, 116}, {127, 127}}, tail(1));
    set(t, {{132, 132}}, headTail(1, 3));
    set(t, {{159, 159}}, headTail(1, 0));
    set(t, {{146, 146}, {149, 149}}, {StoredForm::NestedTail});
    set(t, {{130, 130}, {134, 134}, {136, 136}, {150, 150}}, {StoredForm::HeadNestedTail});
    set(t, {{151, 151}}, headTail(14, 2));
    set(t, {{152, 152}}, headTail(12, 2));
    set(t, {{153, 153}}, tail(9));
    setRoles(t);
    return t;
}

// Both tables are computed at compile time, where an index past the array would stop the build.
constexpr Table k3d = build3d();
constexpr Table k2d = build2d();

}  // namespace

// Codes outside both tables, negative ones and those between 217 and 10000 included, get the Bad
// shape rather than an error.
StoredShape storedShape(int32_t code)
{
    // The lower bound is tested before the cast, which would turn a negative code into a huge
    // index.
    if (code >= 0 && code < kCodes) return k3d[static_cast<size_t>(code)];
    if (code >= EC::Plane2D && code < EC::Plane2D + kCodes) return k2d[static_cast<size_t>(code - EC::Plane2D)];
    return {};
}

}  // namespace kv::db
