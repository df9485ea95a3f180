// Sheets, their records and kernel, and the paper sizes bound at start-up.
#pragma once

namespace klvstart {
// Fills the sheet entries of the shell's, view's and edit commands' tables;
// called last by start.
void bindSheets();
}  // namespace klvstart
