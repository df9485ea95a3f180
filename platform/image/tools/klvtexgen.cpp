// klvtexgen SOURCE FOLDER: the texture pictures of the text source (one a
// line: name, pattern, side, two colours, the pattern's values) drawn and
// written as 24-bit BMP files into FOLDER (made when missing). Every picture tiles seamlessly:
// its patterns repeat a whole number of times across it. Any fault of the
// source (an unknown pattern, a value out of range) fails with status 1 and
// names the line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvimage/codec.h"
#include "kvimage/pixels.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour mix(const Colour& a, const Colour& b, double t)
{
    // Marble passes a share that its grain can push below 0; unclamped it would run past the first
    // colour.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The result is not limited here: a factor above 1 can lift a channel past 255, and write() clamps
// it.
Colour shade(const Colour& c, double f) { return {c.r * f, c.g * f, c.b * f}; }

// A hash of a lattice point to [0, 1): the same picture every build.
double hash(int32_t x, int32_t y, uint32_t seed)
{
    // Unsigned arithmetic wraps on overflow by definition, so the large products are well defined
    // and repeatable.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeping 24 bits and dividing by 2^24 makes the largest result fall just short of 1.
    return ((h ^ (h >> 16)) & 0xFFFFFF) / double(0x1000000);
}

// Value noise of a period p lattice cells wide (wrapping, so it tiles).
double noise(double x, double y, int32_t p, uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int32_t x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
    // The remainder is taken twice because % keeps the sign: with p = 4, -1 gives -1, then 3. Cell
    // p becomes cell 0, which joins the right edge to the left.
    auto at = [&](int32_t i, int32_t j) { return hash(((i % p) + p) % p, ((j % p) + p) % p, seed); };
    const double tx = x - fx, ty = y - fy;
    // Smoothed weights have no slope at the lattice points, so cell borders do not show as
    // creases; 0.25 becomes 0.15625.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Four octaves of noise over u, v in [0, 1), tiling.
double turbulence(double u, double v, uint32_t seed)
{
    double sum = 0, weight = 0.5;
    // p is both the scale and the wrapping period (4, 8, 16, 32), so each octave repeats exactly
    // once u or v has run from 0 to 1. Changing one without the other would open a seam.
    for (int32_t octave = 0, p = 4; octave < 4; ++octave, p *= 2, weight *= 0.5)
        sum += weight * noise(u * p, v * p, p, seed + octave);
    // The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375; dividing by it brings the sum back
    // to [0, 1).
    return sum / 0.9375;
}

struct Picture {
    std::string name, pattern;
    int32_t side = 0;
    Colour first, second;
    // Meaning depends on the pattern: brick has rows, bricks per row and mortar width in pixels;
    // tile has tiles per side and joint width; wood has rings and wave in percent; marble has
    // veins and turbulence in percent; stone has grain size in pixels. pixel() indexes them
    // unchecked and relies on parse() for the count.
    std::vector<double> values;
};

// The colour of pixel (x, y) of the picture, u and v its place in [0, 1).
Colour pixel(const Picture& p, int32_t x, int32_t y)
{
    // Sampling at pixel centres: with side 8, x = 0 gives u = 0.0625.
    const double u = (x + 0.5) / p.side, v = (y + 0.5) / p.side;
    const double grain = turbulence(u, v, 7) - 0.5;
    if (p.pattern == "brick") {
        const int32_t rows = static_cast<int32_t>(p.values[0]), perRow = static_cast<int32_t>(p.values[1]);
        const double mortar = p.values[2];
        const double rowHeight = double(p.side) / rows, brickWidth = double(p.side) / perRow;
        const int32_t row = static_cast<int32_t>((y + 0.5) / rowHeight);
        // Odd rows move by half a brick. With side 64 and 4 bricks a row, a brick is 16 wide and
        // the shift is 8.
        const double shift = (row % 2) * brickWidth / 2;
        const double bx = std::fmod(x + 0.5 + shift, brickWidth), by = std::fmod(y + 0.5, rowHeight);
        if (bx < mortar || by < mortar) return shade(p.second, 1 + 0.15 * grain);
        // The remainder gives a brick cut by the right edge the same number as its other half on
        // the left, hence the same shade: in that example x = 63 in an odd row gives 71.5 / 16 =
        // 4, which wraps to 0.
        const int32_t brick = static_cast<int32_t>((x + 0.5 + shift) / brickWidth) % perRow;
        return shade(p.first, 0.88 + 0.24 * hash(brick, row, 3) + 0.2 * grain);
    }
    if (p.pattern == "tile") {
        const int32_t tiles = static_cast<int32_t>(p.values[0]);
        const double joint = p.values[1], size = double(p.side) / tiles;
        const double tx = std::fmod(x + 0.5, size), ty = std::fmod(y + 0.5, size);
        if (tx < joint || ty < joint) return shade(p.second, 1 + 0.1 * grain);
        // No wrapping is needed here: tiles are not shifted, so both indices stay below the tile
        // count.
        const int32_t i = static_cast<int32_t>((x + 0.5) / size), j = static_cast<int32_t>((y + 0.5) / size);
        return shade(p.first, 0.95 + 0.08 * hash(i, j, 5) + 0.06 * grain);
    }
    if (p.pattern == "wood") {
        const double rings = p.values[0], wave = p.values[1] / 100.0;
        // The sine makes one full turn across the width, so the bend meets itself at the edges. A
        // wave of 50 bends the rings by up to 0.04 of the height.
        const double w = v + wave * 0.08 * std::sin(2 * kPi * u) + 0.04 * (turbulence(u, v, 11) - 0.5);
        const double ring = 0.5 + 0.5 * std::sin(2 * kPi * rings * w);
        // Cubing narrows the share of the second colour: a ring value of 0.5 mixes in only 0.125.
        return shade(mix(p.first, p.second, std::pow(ring, 3)), 1 + 0.12 * grain);
    }
    if (p.pattern == "marble") {
        const double veins = p.values[0], turb = p.values[1] / 100.0;
        const double t = std::sin(2 * kPi * (veins * u + turb * 2 * turbulence(u, v, 13)));
        // Veins lie where the sine crosses zero. The sixth power keeps them thin: at |t| = 0.5 the
        // share is already down to about 0.016.
        return mix(p.first, p.second, std::pow(1 - std::fabs(t), 6) + 0.1 * grain);
    }
    // stone: the ground speckled with grains of the second colour.
    const double size = std::max(p.values[0], 1.0);
    // A whole number of cells is needed as the noise period, so the grain size is only
    // approximate: side 64 at size 5 gives 12.8, rounded to 13 cells.
    const int32_t cells = std::max(1, static_cast<int32_t>(std::lround(p.side / size)));
    const double n = noise(u * cells, v * cells, cells, 17);
    return n > 0.72 ? shade(p.second, 1 + 0.3 * grain) : shade(p.first, 0.92 + 0.3 * grain + 0.1 * n);
}

// Zero stands for an unknown pattern. parse() refuses it, which lets pixel() treat whatever is
// left over as stone.
size_t valuesOf(const std::string& pattern)
{
    if (pattern == "brick") return 3;
    if (pattern == "tile" || pattern == "wood" || pattern == "marble") return 2;
    if (pattern == "stone") return 1;
    return 0;
}

bool parse(const std::string& line, Picture* p)
{
    std::istringstream in(line);
    in >> p->name >> p->pattern >> p->side >> p->first.r >> p->first.g >> p->first.b >> p->second.r >> p->second.g >>
        p->second.b;
    if (!in || p->side < 8 || p->side > 1024 || valuesOf(p->pattern) == 0) return false;
    // Barring '/' keeps the file directly in the output folder, and five characters leave at least
    // one before ".bmp".
    if (p->name.find('/') != std::string::npos || p->name.size() < 5 || p->name.substr(p->name.size() - 4) != ".bmp")
        return false;
    for (const double c : {p->first.r, p->first.g, p->first.b, p->second.r, p->second.g, p->second.b})
        if (c < 0 || c > 255) return false;
    for (double value = 0; in >> value;) p->values.push_back(value);
    // Reading stops at the end or at something that is no number; only the first sets eof, so "3
    // x" is refused.
    if (!in.eof() || p->values.size() != valuesOf(p->pattern)) return false;
    for (const double value : p->values)
        if (!(value >= 0 && value <= p->side)) return false;
    // Repeats that divide the picture keep it seamless.
    for (size_t k = 0; k < (p->pattern == "brick" ? 2u : p->pattern == "tile" ? 1u : 0u); ++k)
        if (p->values[k] < 1 || p->side % static_cast<int32_t>(p->values[k]) != 0) return false;
    return true;
}

bool write(const Picture& p, const std::filesystem::path& folder)
{
    kvimage::Bytes dib = kvimage::newDib(p.side, p.side, 24);
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib.data(), dib.size(), &l)) return false;
    for (int32_t y = 0; y < p.side; ++y) {
        // Rows are stored bottom up.
        uint8_t* row = dib.data() + l.pixelsAt + l.stride * static_cast<size_t>(p.side - 1 - y);
        for (int32_t x = 0; x < p.side; ++x) {
            const Colour c = pixel(p, x, y);
            // Channels go out blue first. Clamping must precede the cast, which would otherwise
            // wrap 311 to 55.
            row[3 * x] = static_cast<uint8_t>(std::clamp(std::lround(c.b), 0L, 255L));
            row[3 * x + 1] = static_cast<uint8_t>(std::clamp(std::lround(c.g), 0L, 255L));
            row[3 * x + 2] = static_cast<uint8_t>(std::clamp(std::lround(c.r), 0L, 255L));
        }
    }
    kvimage::Bytes file;
    // Encoding comes before the file is opened, so a failure here leaves any existing picture
    // untouched.
    if (kvimage::encodeBmp(dib.data(), dib.size(), &file) != kvimage::Status::ok) return false;
    std::ofstream out(folder / p.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: klvtexgen SOURCE FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "klvtexgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::error_code ec;
    // The error code is not examined: if the folder cannot be made, the first write() fails and
    // reports it.
    std::filesystem::create_directories(argv[2], ec);
    std::string line;
    // Counting in the loop header includes skipped blank and '#' lines, so the reported number
    // matches the source.
    for (int32_t number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        // A new Picture for each line matters because parse() appends to values.
        Picture p;
        if (!parse(line, &p)) {
            std::fprintf(stderr, "klvtexgen: %s line %d: not a picture line\n", argv[1], number);
            return 1;
        }
        // The run ends at the first fault; pictures already written stay in the folder.
        if (!write(p, argv[2])) {
            std::fprintf(stderr, "klvtexgen: %s not written\n", p.name.c_str());
            return 1;
        }
    }
    return 0;
}
