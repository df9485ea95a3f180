// What the sources of the colour Parts share inside the library.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "hlwa4/relation.h"

namespace kv::materials {

// Whether an element stream carries the texture record (82) of texture;
// the display records of the figures drawn through it marked, in every view
// window, by whether its image has transparent pixels.
bool streamUsesTexture(const double* stream, int32_t words, int32_t texture);
void markTextureAlpha(int32_t texture);

// Every view window of all drawings recoloured and redrawn.
void recolourAllViews();
// The pending colour lists compiled again in every open view window.
void rebuildInAllViews();
// Window n is a view window that exists (1-100).
bool viewWindowExists(int32_t n);
// A compiled entry marked to be compiled again; the mark taken off.
void markEntryPending(int32_t n);
void clearEntryPending(int32_t n);
// What a load changed, compared with the entries before it.
void refreshAfterLoad(const int32_t* before);
// The NORIXCOL colour map kept in the current database.
void storeNorixMap();
// NORIXCOL entries start .. start + n - 1 just written: each compiled one's
// closeness to the background marked and its list compiled again in every
// view.
void applyNorixEntries(int32_t start, int32_t n);

// The set-up of the other colour state (flags, lists, mode) at start-up.
void startColourLists();
void freeColourLists();

// The colour bar's state back to its start.
void resetPanels();
// The tables empty and never loaded; a table filled from a colour map.
void resetTables();
void markTableLoaded(const char* name);

// The change lists, the texture selection and the panels' colour back to
// their start.
void resetAttrSetOps();

// Every record the record's relation leads to, in its order.
inline std::vector<int32_t> related(int32_t record, int32_t relation)
{
    std::vector<int32_t> out;
    const int32_t n = m_a4sfn(record, relation);
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    int32_t got = 0, cursor = 0;
    m_a4sf(record, relation, out.data(), n, &got, &cursor);
    out.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return out;
}

}  // namespace kv::materials
