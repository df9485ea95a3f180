// Removal of keyed groups from the group lists of a figure and of the
// member figures it refers to.
//
// A group list is 32-bit words forming groups (key, n, then 2n words); a
// group list record holds its groups in its data words.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Removes, for each group of `groups` (n words) in order, the first group
// with its key from every group list of the figure and its member figures;
// a list left empty is unlinked and deleted. A composite figure has the
// records of those codes stripped from its stream. 0; 1 n or figure below
// 1; 2 a kind without description or layout; 3 a layout type outside 1-26;
// 4 member figures nested more than 46 deep; 5 the composite rewrite
// failed. Groups removed before a failure stay removed. Also in azerr.
KV_EXPORT int32_t a7zGroupDel(int32_t figure, const int32_t* groups, int32_t n);

KV_END_C
