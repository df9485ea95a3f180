// The text editors of the transform mode: a boxed text moved by its origin,
// turned by its axes and resized by its box corners and edges, its settings,
// its text or its attribute links changed in the text-attribute panel; a
// plain text moved and turned, its text and settings changed in the text
// input dialog.
//
// Invariants
//  - The text settings of the text commands (TextSettings) are, field for
//    field, as on entry after every way out of either editor.
//  - A rebuild that does not fit leaves the stream word for word as before
//    the action (10105) and records no undo step.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The element enclosing the class-table row of the element at wordIndex:
// *entry the element's own row; when the enclosing element (one level up)
// is not a set (35), flags[0] = 1, entries[0] = its row and 0; 1 (azerr 1)
// the element is at level 1, directly inside a set, or not in the table.
// flags[1..3] stay 0 and entries[1..3] -1.
KV_EXPORT int32_t bqEnclosingEntry(const double* stream, int32_t wordIndex, int32_t* entry, int32_t* flags,
                                   int32_t* entries);

// Boxed texts (44, 10044): handles 12-26 dragged (box handles only when
// the box does not follow the text), the text-attribute panel (283 / 292)
// and the attribute windows (9, 59) changing settings, text or links in
// place. 0; 1 the panel did not open or a link text could not be composed;
// 5 the rebuilt element changed the stream's structure (the change stays,
// the undo copy is recorded).
KV_EXPORT int32_t bqh044(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Plain texts (47, 10047): the origin (18) and the positive axis ends
// (15-17) dragged, the text and its settings changed in the text input
// dialog (281); an emptied text is refused. 0; 1 the dialog did not open;
// 5 as bqh044.
KV_EXPORT int32_t bqh047(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

KV_END_C

KV_BEGIN_C

// The panels of the text commands as the text editors reach them, one
// table so that tests can answer for them. Defaults: apTextPanelOpen2,
// apTextPanelOpen, apTextPanelFill, apTextPanelBoxCells, apTextPanelClose,
// apTextDialogOpen, apmjin.
struct BqTextPanels {
    int32_t (*panelOpen)(void);
    int32_t (*panelEvent)(int32_t* window, int32_t* event);
    int32_t (*panelFill)(void);
    void (*boxCells)(void);
    void (*panelClose)(void);
    int32_t (*dialogOpen)(void);
    int32_t (*dialogEvent)(int32_t* window, int32_t* event);
};
KV_EXPORT const struct BqTextPanels* bqTextPanels(void);
// nullptr restores the defaults.
KV_EXPORT void bqSetTextPanels(const struct BqTextPanels* panels);

KV_END_C
