// What the sources of the colour Parts share inside the library.
#pragma once
#include <cstdint>

namespace kv::materials {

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

}  // namespace kv::materials
