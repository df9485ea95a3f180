// The parameter table of the current part: its rows of names, keys and
// values in window 290 beside the figure commands' own rows, with the
// placement-point group for doors and windows, and the figure-parameter
// list window (285) of a figure-parameter part.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

inline constexpr int32_t kPartTableRows = 50;

// Window 290 as the part's table holds it: the owner (0 none, 2 the part's
// parameters), the rows, the rows it was built for, and per row -1 a part
// parameter or the figure commands' key the row stands for.
struct PartsParamTable {
    int32_t owner;
    int32_t rows;
    int32_t capacity;
    int32_t refs[kPartTableRows];
};

KV_BEGIN_C

KV_EXPORT extern PartsParamTable abParamTableState;

// Defines, opens and shows window 290 for the current part's parameters;
// flag 1 adds the placement-point group. *status 0, 1 not opened or shown,
// 3 more than 50 rows.
KV_EXPORT void abBuildParamTable(int32_t flag, int32_t* status);
// Names, keys and values into the rows. *status 0; 1 a name not written; 2 a
// value not read; 3 more than 50 parameters or names of 50 bytes or more.
KV_EXPORT void abFillParamTable(int32_t window, const int32_t* table, const char* names, int32_t nameLength,
                                const int32_t* descriptors, int32_t count, int32_t* status);
KV_EXPORT void ABPHPT(int32_t window, const int32_t* table, const char* names, int32_t nameLength,
                      const int32_t* descriptors, int32_t count, int32_t position, int32_t* event, int32_t* more,
                      int32_t* status);
KV_EXPORT void abCloseParamTable(void);

KV_END_C

namespace kv::parts {

// The typed text stored into row's value (0 stored; 1 no such row; 32 not a
// number, message 32 "ABPHPT" reported, the value kept; 2 not written).
// Doubles are kept from falling below their name's floor: "厚さ" 10,
// "ｵﾌｾｯﾄ" 0, others 1 for a value below 0.
int32_t storeTypedParam(const int32_t* table, const char* names, int32_t nameLength, const int32_t* descriptors,
                        int32_t count, int32_t row, const char* text, int32_t length);
// The row's value as the table shows it (integers whole, numbers with 2
// decimals, texts as they stand); false when there is no such row.
// Draws column 3 of the part's row again from its variable (nothing while
// the table is closed or holds another owner's rows).
void redrawParamRow(int32_t row);
// Draws the row of the figure commands' key (its label, key picture and
// value) again when the part's table shows it.
void redrawKeyRow(int32_t key);
bool paramRowText(const int32_t* table, const int32_t* descriptors, int32_t count, int32_t row, char* text,
                  int32_t size);

}  // namespace kv::parts
