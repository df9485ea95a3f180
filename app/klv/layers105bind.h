// Sheets, their records and kernel, and the paper sizes bound at start-up.
#pragma once

namespace klvstart {
// Fills the sheet entries of the shell's, view's and edit commands' tables;
// called last by start.
void bindSheets();
// The views on sheets, their records, boxes and synonym windows, and the
// edit commands' entries the sheets take; called by bindSheets.
void bindSheetViews();
}  // namespace klvstart
