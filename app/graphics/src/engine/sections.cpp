// Cross-section outlines of the structural member kinds: the section's
// local vertices (or circles, or the arc chain of an angle) placed in the
// section plane of the member's frame. Dimensions are not validated: odd
// values give odd outlines; an element whose count does not reach dx and
// dy is refused before any of its words is read.
#include <cmath>
#include <utility>
#include <vector>

#include "engine.h"
#include "graphics/outlines.h"

namespace {

using V = std::vector<std::pair<double, double>>;

// The placed frame: O' and the stored (not normalised) X, Y and Z.
struct Place {
    double o[3], x[3], y[3], z[3];
    // X and Y act at their stored length, so an X of length 2 draws the outline twice as wide in
    // u.
    void at(double u, double v, double* out) const
    {
        for (int k = 0; k < 3; ++k) out[k] = o[k] + u * x[k] + v * y[k];
    }
};

// Straight-edged kinds: their vertices from the parameters p (word 13 on);
// empty for the other kinds.
V vertices(int32_t code, const double* p)
{
    switch (code) {
    case 117: case 118: {
        // Sizes are full and halved here, which centres the rectangle on O': {100, 200} gives u =
        // -50 to 50 and v = -100 to 100, walked counter-clockwise from the lower left.
        const double b = p[0] / 2, d = p[1] / 2;
        return {{-b, -d}, {b, -d}, {b, d}, {-b, d}};
    }
    case 121: case 122: {
        // Overall width, overall depth, web thickness, flange thickness. {100, 200, 10, 15} puts
        // the lower flange at v = -100 to -85 and the web at u = -5 to 5.
        const double b = p[0] / 2, d = p[1] / 2, w = p[2] / 2, tf = p[3];
        return {{-b, -d},     {b, -d},      {b, -d + tf}, {w, -d + tf},  {w, d - tf},   {b, d - tf},
                {b, d},       {-b, d},      {-b, d - tf}, {-w, d - tf},  {-w, -d + tf}, {-b, -d + tf}};
    }
    case 191: {
        // A rectangle with its upper right corner cut off. The depth is p[2] here, not p[1]; p[1]
        // and p[3] are what is left of the top and right edges, so {100, 30, 200, 40} cuts from
        // (50, -60) to (-20, 100).
        const double b = p[0] / 2, cx = p[1], d = p[2] / 2, cy = p[3];
        return {{-b, -d}, {b, -d}, {b, -d + cy}, {-b + cx, d}, {-b, d}};
    }
    case 192: {
        const double b = p[0] / 2, cx = p[1], d = p[2] / 2, cy = p[3];
        return {{-b, -d}, {b, -d}, {b, d}, {b - cx, d}, {-b, -d + cy}};
    }
    case 193: {
        // One vertex list carries the hole: the outer ring returns to its first corner, then the
        // inner ring runs the opposite way round. p[2] is the thickness of the horizontal walls,
        // p[3] that of the upright ones.
        const double b = p[0] / 2, d = p[1] / 2, bi = p[0] / 2 - p[3], di = p[1] / 2 - p[2];
        return {{-b, -d}, {b, -d}, {b, d}, {-b, d}, {-b, -d}, {-bi, -di}, {-bi, di}, {bi, di}, {bi, -di}, {-bi, -di}};
    }
    case 207: {
        // A channel open downwards, hanging from v = 0. In this kind tf is the thickness of the
        // upright legs and tw that of the top plate.
        const double b = p[0] / 2, H = p[1], tw = p[2], tf = p[3];
        return {{-b, -H}, {-b + tf, -H}, {-b + tf, -tw}, {b - tf, -tw}, {b - tf, -H}, {b, -H}, {b, 0}, {-b, 0}};
    }
    case 208: {
        const double B = p[0], H = p[1], tw = p[2], tf = p[3];
        return {{0, -H}, {B, -H}, {B, -H + tf}, {tw, -H + tf}, {tw, -tf}, {B, -tf}, {B, 0}, {0, 0}};
    }
    case 209: {
        // The T takes its height before its width, the reverse of 207 and 208. Its flange lies
        // between v = -tf and 0.
        const double H = p[0], b = p[1] / 2, w = p[2] / 2, tf = p[3];
        return {{-w, -H}, {w, -H}, {w, -tf}, {b, -tf}, {b, 0}, {-b, 0}, {-b, -tf}, {-w, -tf}};
    }
    case 212: {
        // Two channels back to back in one list: the right one is closed along u = 0, and that
        // edge is walked again to reach the left one, which gives 16 vertices.
        const double h = p[0] / 2, B = p[1], tw = p[2], tf = p[3];
        return {{0, -h},      {B, -h},       {B, -h + tf},   {tw, -h + tf}, {tw, h - tf}, {B, h - tf},
                {B, h},       {0, h},        {0, -h},        {0, h},        {-B, h},      {-B, h - tf},
                {-tw, h - tf}, {-tw, -h + tf}, {-B, -h + tf}, {-B, -h}};
    }
    default: break;
    }
    // This must stay ahead of the reads below: circles, tubes and angles also arrive here, and
    // they may have fewer than the eight parameters read next.
    if (code < 195 || code > 206) return {};
    // Halves for the two joined members: F, W and tfx (flange, web, flange thickness) belong to
    // the one along u, f, w and tfy to the one along v. p[0] and p[4] are their lengths.
    const double F = p[1] / 2, W = p[2] / 2, tfx = p[3], f = p[5] / 2, w = p[6] / 2, tfy = p[7];
    switch (code) {
    case 195: {
        const double h = p[0] / 2, Ly = p[4];
        return {{-h, -F},       {-h + tfx, -F}, {-h + tfx, -W}, {h - tfx, -W},  {h - tfx, -F},
                {h, -F},        {h, F},         {h - tfx, F},   {h - tfx, W},   {w, W},
                {w, Ly - tfy},  {f, Ly - tfy},  {f, Ly},        {-f, Ly},       {-f, Ly - tfy},
                {-w, Ly - tfy}, {-w, W},        {-h + tfx, W},  {-h + tfx, F},  {-h, F}};
    }
    case 196: {
        const double Lx = p[0], h = p[4] / 2;
        return {{-f, -h},      {f, -h},       {f, -h + tfy},  {w, -h + tfy},  {w, -W},
                {Lx - tfx, -W}, {Lx - tfx, -F}, {Lx, -F},     {Lx, F},        {Lx - tfx, F},
                {Lx - tfx, W}, {w, W},        {w, h - tfy},   {f, h - tfy},   {f, h},
                {-f, h},       {-f, h - tfy}, {-w, h - tfy},  {-w, -h + tfy}, {-f, -h + tfy}};
    }
    case 197: {
        // The arm's web hangs from v = 0 to -2 * W, and its end flange is centred on that web.
        // With F = 100 and W = 5 the flange runs from -105 to 95, so it rises above v = 0.
        const double Lx = p[0], Dy = p[4];
        return {{-f, -Dy},          {f, -Dy},          {f, -Dy + tfy},      {w, -Dy + tfy},  {w, -tfy},
                {f, -tfy},          {f, -2 * W},       {Lx - tfx, -2 * W},  {Lx - tfx, -F - W}, {Lx, -F - W},
                {Lx, F - W},        {Lx - tfx, F - W}, {Lx - tfx, 0},       {-f, 0},         {-f, -tfy},
                {-w, -tfy},         {-w, -Dy + tfy},   {-f, -Dy + tfy}};
    }
    case 198: {
        const double Lx = p[0], Dy = p[4];
        return {{-f, -Dy},           {f, -Dy},             {f, -Dy + tfy},       {w, -Dy + tfy},  {w, -tfy},
                {f, -tfy},           {f, 0},               {-Lx + tfx, 0},       {-Lx + tfx, F - W}, {-Lx, F - W},
                {-Lx, -F - W},       {-Lx + tfx, -F - W},  {-Lx + tfx, -2 * W},  {-f, -2 * W},    {-f, -tfy},
                {-w, -tfy},          {-w, -Dy + tfy},      {-f, -Dy + tfy}};
    }
    case 199: {
        // The upright member is moved left by w, which puts the outer face of its web on u = 0,
        // level with the arm's end; 200 is the mirror image.
        const double Lx = p[0], Ly = p[4];
        return {{-f - w, -Ly},     {f - w, -Ly},   {f - w, -Ly + tfy}, {0, -Ly + tfy},   {0, F},
                {-tfx, F},         {-tfx, W},      {-Lx + tfx, W},     {-Lx + tfx, F},   {-Lx, F},
                {-Lx, -F},         {-Lx + tfx, -F}, {-Lx + tfx, -W},   {-tfx, -W},       {-tfx, -F},
                {-2 * w, -F},      {-2 * w, -Ly + tfy}, {-f - w, -Ly + tfy}};
    }
    case 200: {
        const double Lx = p[0], Ly = p[4];
        return {{-f + w, -Ly},    {f + w, -Ly},       {f + w, -Ly + tfy}, {2 * w, -Ly + tfy}, {2 * w, -F},
                {tfx, -F},        {tfx, -W},          {Lx - tfx, -W},     {Lx - tfx, -F},     {Lx, -F},
                {Lx, F},          {Lx - tfx, F},      {Lx - tfx, W},      {tfx, W},           {tfx, F},
                {0, F},           {0, -Ly + tfy},     {-f + w, -Ly + tfy}};
    }
    case 201: {
        // The arm runs past the upright's web and stops flush with its flange tip at u = -f; 202
        // mirrors this to the left.
        const double Lx = p[0], Ly = p[4];
        return {{-f, -Ly},      {f, -Ly},       {f, -Ly + tfy}, {w, -Ly + tfy},  {w, -W},         {Lx - tfx, -W},
                {Lx - tfx, -F}, {Lx, -F},       {Lx, F},        {Lx - tfx, F},   {Lx - tfx, W},   {-f, W},
                {-f, -W},       {-w, -W},       {-w, -Ly + tfy}, {-f, -Ly + tfy}};
    }
    case 202: {
        const double Lx = p[0], Ly = p[4];
        return {{-f, -Ly},       {f, -Ly},       {f, -Ly + tfy},  {w, -Ly + tfy}, {w, -W},         {f, -W},
                {f, W},          {-Lx + tfx, W}, {-Lx + tfx, F},  {-Lx, F},       {-Lx, -F},       {-Lx + tfx, -F},
                {-Lx + tfx, -W}, {-w, -W},       {-w, -Ly + tfy}, {-f, -Ly + tfy}};
    }
    case 203: {
        // Here the upright's web is carried up to v = F, level with the tip of the arm's end
        // flange; 204 is the mirror image.
        const double Lx = p[0], Ly = p[4];
        return {{-f, -Ly},      {f, -Ly},       {f, -Ly + tfy}, {w, -Ly + tfy},  {w, -W},         {Lx - tfx, -W},
                {Lx - tfx, -F}, {Lx, -F},       {Lx, F},        {Lx - tfx, F},   {Lx - tfx, W},   {w, W},
                {w, F},         {-w, F},        {-w, -Ly + tfy}, {-f, -Ly + tfy}};
    }
    case 204: {
        const double Lx = p[0], Ly = p[4];
        return {{-f, -Ly},       {f, -Ly},       {f, -Ly + tfy},  {w, -Ly + tfy}, {w, F},          {-w, F},
                {-w, W},         {-Lx + tfx, W}, {-Lx + tfx, F},  {-Lx, F},       {-Lx, -F},       {-Lx + tfx, -F},
                {-Lx + tfx, -W}, {-w, -W},       {-w, -Ly + tfy}, {-f, -Ly + tfy}};
    }
    default: {  // 205, 206: two crossing H sections
        // The offsets slide the members' ends along their own axes while both webs stay on O'. 206
        // flips the sign of sx: with p[0] = 400 and p[8] = 30, 205 spans u = -170 to 230 and 206
        // spans -230 to 170.
        const double sx = code == 205 ? p[8] : -p[8], sy = p[9];
        const double x0 = -p[0] / 2 + sx, x1 = p[0] / 2 + sx, y0 = -p[4] / 2 + sy, y1 = p[4] / 2 + sy;
        return {{-f, y0},       {f, y0},         {f, y0 + tfy},   {w, y0 + tfy},  {w, -W},        {x1 - tfx, -W},
                {x1 - tfx, -F}, {x1, -F},        {x1, F},         {x1 - tfx, F},  {x1 - tfx, W},  {w, W},
                {w, y1 - tfy},  {f, y1 - tfy},   {f, y1},         {-f, y1},       {-f, y1 - tfy}, {-w, y1 - tfy},
                {-w, W},        {x0 + tfx, W},   {x0 + tfx, F},   {x0, F},        {x0, -F},       {x0 + tfx, -F},
                {x0 + tfx, -W}, {-w, -W},        {-w, y0 + tfy},  {-f, y0 + tfy}};
    }
    }
}

// Words 13 on: how many parameters come before dx and dy.
int32_t parameterCount(int32_t code)
{
    // The result locates dx and dy, so a wrong count here would shift the whole outline. The
    // default relies on isSection having turned other codes away.
    switch (code) {
    case 117: case 118: return 2;
    case 119: case 120: return 1;
    case 121: case 122: return 4;
    case 194: return 2;
    case 210: case 211: return 3;
    case 205: case 206: return 10;
    default: return code >= 195 && code <= 204 ? 8 : 4;
    }
}

bool isSection(int32_t code)
{
    return (code >= 117 && code <= 122) || (code >= 191 && code <= 212);
}

// Writes records one after another, with o as the next free index. Nothing here tests the
// capacity, so the caller must do it before the first record. A header's count leaves out the
// header itself: a circle takes 1 + 11 words.
struct Out {
    double* out;
    int32_t o = 0;
    const Place& at;
    void header(int32_t code, int32_t count) { out[o++] = kv::engine::header(code, count); }
    void point(double u, double v)
    {
        at.at(u, v, out + o);
        o += 3;
    }
    void put(double v) { out[o++] = v; }
    void normal()
    {
        for (int k = 0; k < 3; ++k) put(at.z[k]);
    }
    // The start point takes r and the record takes storedRadius, because the two can differ in
    // sign.
    void circle(double r, double storedRadius)
    {
        header(10, 11);
        point(r, 0);
        point(0, 0);
        put(storedRadius);
        normal();
        put(1.0);
    }
    void arc(double sx, double sy, double ex, double ey, double cx, double cy, double r)
    {
        header(11, 14);
        point(sx, sy);
        point(ex, ey);
        point(cx, cy);
        put(r);
        normal();
        put(1.0);
    }
    void segment(double ax, double ay, double bx, double by)
    {
        header(5, 6);
        point(ax, ay);
        point(bx, by);
    }
    void open3(double ax, double ay, double bx, double by, double cx, double cy)
    {
        header(6, 9);
        point(ax, ay);
        point(bx, by);
        point(cx, cy);
    }
};

}  // namespace

// Status 3 is a wrong kind, 5 a short element and 1 too little room. *count is set on success
// alone.
extern "C" KV_EXPORT int32_t agSectionOutline(const double* element, double* out, int32_t capacity, int32_t* count)
{
    const int32_t code = kv::engine::lowInt(element);
    if (!isSection(code)) return kv::fail(3);
    const double* w = element + 1;  // w[k] is word k + 1
    const double* p = element + 13;
    const int32_t np = parameterCount(code);
    // The frame, the parameters and dx, dy.
    if (kv::engine::countOf(element) < 12 + np + 2) return kv::fail(5);
    // The count check has to come first, since this reads as far as p[9].
    const V local = vertices(code, p);
    int32_t need = 0;
    if (!local.empty()) {
        const int32_t n = static_cast<int32_t>(local.size());
        // The four kinds named here ask for room for one vertex more than they write: a rectangle
        // needs 16 words and fills 13.
        need = code == 117 || code == 118 || code == 121 || code == 122 ? 3 * n + 4 : 3 * n + 1;
    } else {
        // An angle's 69 words are 10 for the open corner, 3 * 15 for the arcs and 2 * 7 for the
        // segments. This covers just the first half of 211.
        need = code == 119 || code == 120 ? 12 : code == 194 ? 24 : 69;
    }
    if (capacity < need) return kv::fail(1);

    const double dx = p[np], dy = p[np + 1];
    double dyPlaced = dy;
    // These two kinds hang from the stored point instead of being centred on it: with depth 200
    // and dy = 0 the outline spans v = -200 to 0. Kind 120 does the same below, where p[0] is the
    // radius.
    if (code == 118 || code == 121) dyPlaced = dy - p[1] / 2;
    if (code == 120) dyPlaced = dy - p[0];
    Place at{};
    for (int k = 0; k < 3; ++k) {
        at.x[k] = w[3 + k];
        at.y[k] = w[6 + k];
        at.z[k] = w[9 + k];
        at.o[k] = w[k] + dx * at.x[k] + dyPlaced * at.y[k];
    }
    Out o{out, 0, at};
    if (!local.empty()) {
        o.header(8, 3 * static_cast<int32_t>(local.size()));
        for (const auto& [u, v] : local) o.point(u, v);
        *count = o.o;
        return 0;
    }
    switch (code) {
    case 119: case 120: {
        const double r = std::abs(p[0]);
        o.circle(r, p[0]);
        break;
    }
    case 194: {
        // p[0] is a diameter here, unlike the radius of 119 and 120. {100, 10} gives an outer
        // radius of 50 and an inner one of 40, stored as -40 to tell the hole from the outside.
        const double r = p[0] / 2, ri = p[0] / 2 - p[1];
        o.circle(std::abs(r), r);
        o.circle(ri, -ri);
        break;
    }
    default: {  // 210, 211: angles
        const double A = p[0], B = p[1], t = p[2];
        o.open3(0, A, 0, 0, B, 0);
        o.arc(B, 0, B - t, t, B - t, 0, t);
        o.segment(B - t, t, 2 * t, t);
        // The inner fillet is the one arc of this chain that turns clockwise, and its stored
        // radius is negative.
        o.arc(2 * t, t, t, 2 * t, 2 * t, 2 * t, -t);
        o.segment(t, 2 * t, t, A - t);
        o.arc(t, A - t, 0, A, 0, A - t, t);
        if (code == 211) {
            // The mirrored half needs another 69 words, 138 in all. On failure the first half is
            // already in out, but *count is untouched.
            if (capacity - o.o < 69) return kv::fail(1);
            // The mirrored chain starts at (0, A), where the first half ended, and also runs
            // counter-clockwise, so its two straight legs come last.
            o.arc(0, A, -t, A - t, 0, A - t, t);
            o.segment(-t, A - t, -t, 2 * t);
            o.arc(-t, 2 * t, -2 * t, t, -2 * t, 2 * t, -t);
            o.segment(-2 * t, t, -B + t, t);
            o.arc(-B + t, t, -B, 0, -B + t, 0, t);
            o.open3(-B, 0, 0, 0, 0, A);
        }
        break;
    }
    }
    *count = o.o;
    return 0;
}

extern "C" KV_EXPORT int32_t agSectionGenerator(const double* element, double* out, int32_t capacity, int32_t* count)
{
    // Same records, same room needed and same statuses as the outline.
    return agSectionOutline(element, out, capacity, count);
}
