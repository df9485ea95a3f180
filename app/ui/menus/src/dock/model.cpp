// The shared model of the dock operations: a side's windows with their axes,
// the change list, the listing of a side's open windows and their rows.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "hlwaz/status.h"
#include "menus/dock.h"

namespace kv::menus::dock {

Side::Side(int32_t side, int32_t barLength, int32_t edgeX, int32_t edgeY, int32_t minH, int32_t minV)
    : side_(side),
      e_(side <= 2 ? edgeX : edgeY),
      f_(side <= 2 ? edgeY : edgeX),
      b_(barLength),
      min_(side <= 2 ? minH : minV)
{
}

Window& Side::at(int32_t entry) { return windows[std::abs(entry)]; }

const Window& Side::at(int32_t entry) const
{
    static const Window none;
    const auto it = windows.find(std::abs(entry));
    return it == windows.end() ? none : it->second;
}

int32_t Side::along(int32_t entry) const { return alongOf(at(entry).rect); }
int32_t Side::length(int32_t entry) const { return lengthOf(at(entry).rect); }
int32_t Side::across(int32_t entry) const { return acrossOf(at(entry).rect); }
int32_t Side::thickness(int32_t entry) const { return thicknessOf(at(entry).rect); }
int32_t Side::definedAlong(int32_t entry) const { return alongOf(at(entry).defined); }

int32_t Side::natural(int32_t entry) const
{
    if (entry < 0) return 0;
    const Window& w = at(entry);
    return horizontal() ? w.naturalWidth : w.naturalHeight;
}

int32_t Side::naturalThickness(int32_t entry) const
{
    const Window& w = at(entry);
    return horizontal() ? w.naturalHeight : w.naturalWidth;
}

Rect Side::make(int32_t along, int32_t across, int32_t length, int32_t thickness) const
{
    return horizontal() ? Rect{along, across, length, thickness} : Rect{across, along, thickness, length};
}

bool Side::place(int32_t entry, int32_t along, int32_t length)
{
    Window& w = at(entry);
    if (alongOf(w.rect) == along && lengthOf(w.rect) == length) return false;
    w.rect = make(along, acrossOf(w.rect), length, thicknessOf(w.rect));
    w.defined = make(along, acrossOf(w.defined), length, thicknessOf(w.defined));
    w.changed = true;
    return true;
}

void Side::setThickness(int32_t entry, int32_t thickness)
{
    Window& w = at(entry);
    if (thicknessOf(w.rect) == thickness) return;
    w.rect = make(alongOf(w.rect), acrossOf(w.rect), lengthOf(w.rect), thickness);
    w.defined = make(alongOf(w.defined), acrossOf(w.defined), lengthOf(w.defined), thickness);
    w.changed = true;
}

void Side::shiftAcross(int32_t entry, int32_t delta)
{
    Window& w = at(entry);
    w.rect = make(alongOf(w.rect), acrossOf(w.rect) + delta, lengthOf(w.rect), thicknessOf(w.rect));
    w.defined = make(alongOf(w.defined), acrossOf(w.defined) + delta, lengthOf(w.defined), thicknessOf(w.defined));
    w.changed = true;
}

void Changes::moved(int32_t n) { append(std::abs(n)); }

void Changes::resized(int32_t n)
{
    const int32_t a = std::abs(n);
    for (int32_t& e : list_) {
        if (std::abs(e) == a) {
            e = -a;
            return;
        }
    }
    list_.push_back(-a);
}

void Changes::append(int32_t signedEntry)
{
    for (const int32_t e : list_)
        if (std::abs(e) == std::abs(signedEntry)) return;
    list_.push_back(signedEntry);
}

int32_t listSide(int32_t side, const int32_t* stack, int32_t height, const std::function<int32_t(int32_t)>& sideOf,
                 int32_t* out, int32_t capacity, int32_t* count)
{
    *count = 0;
    for (int32_t i = height - 1; i >= 0; --i) {
        const int32_t n = stack[i];
        if (n <= 0 || sideOf(n) != side) continue;
        if (*count + 1 >= capacity) {
            azerr = 1;
            return 1;
        }
        out[(*count)++] = n;
    }
    return 0;
}

namespace {

constexpr int32_t kMostBands = 100;

struct Band {
    double centre = 0, half = 0;
    double low() const { return centre - half; }
    double high() const { return centre + half; }
    bool holds(double c) const { return c >= low() && c <= high(); }
};

Band span(double low, double high) { return Band{(low + high) / 2.0, (high - low) / 2.0}; }

}  // namespace

int32_t groupRows(const Side& s, const std::vector<int32_t>& windows, int32_t capacity, Rows* rows)
{
    rows->entries.clear();
    rows->counts.clear();
    auto bandCoord = [&](int32_t e) { return s.across(e); };
    auto orderCoord = [&](int32_t e) { return s.along(e); };

    std::vector<Band> bands;
    for (const int32_t e : windows) {
        const double c = bandCoord(e);
        auto joined = std::find_if(bands.begin(), bands.end(),
                                   [&](const Band& b) { return std::fabs(c - b.centre) <= b.half; });
        if (joined != bands.end()) continue;
        auto near = std::find_if(bands.begin(), bands.end(),
                                 [&](const Band& b) { return std::fabs(c - b.centre) <= b.half + 2.0; });
        if (near != bands.end()) {
            *near = near->centre > c ? span(c, near->high()) : span(near->low(), c);
            continue;
        }
        if (static_cast<int32_t>(bands.size()) == kMostBands) {
            azerr = 2;
            return 2;
        }
        bands.push_back(Band{c, 0.0});
    }

    for (bool changed = true; changed;) {
        changed = false;
        for (size_t j = 0; j < bands.size(); ++j) {
            for (size_t k = j + 1; k < bands.size();) {
                const Band& a = bands[j];
                const Band& b = bands[k];
                if (std::fabs(b.low() - a.centre) <= a.half || std::fabs(b.high() - a.centre) <= a.half) {
                    bands[j] = span(std::min(a.low(), b.low()), std::max(a.high(), b.high()));
                    bands[k] = bands.back();
                    bands.pop_back();
                    changed = true;
                    continue;  // the band moved into k is examined next
                }
                ++k;
            }
        }
    }
    if (static_cast<int32_t>(bands.size()) > capacity) {
        azerr = 1;
        return 1;
    }
    std::stable_sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.centre < b.centre; });

    // A window is given to the first band that holds it, so that the row list
    // never holds more entries than there are windows.
    std::vector<bool> taken(windows.size(), false);
    for (const Band& b : bands) {
        std::vector<int32_t> row;
        for (size_t i = 0; i < windows.size(); ++i) {
            if (taken[i] || !b.holds(bandCoord(windows[i]))) continue;
            taken[i] = true;
            row.push_back(windows[i]);
        }
        std::stable_sort(row.begin(), row.end(), [&](int32_t a, int32_t c) { return orderCoord(a) < orderCoord(c); });
        if (row.empty()) continue;
        rows->entries.insert(rows->entries.end(), row.begin(), row.end());
        rows->counts.push_back(static_cast<int32_t>(row.size()));
    }
    return 0;
}

}  // namespace kv::menus::dock
