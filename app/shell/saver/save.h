// The body of the saver program klv_save: completes a background save.
#pragma once

namespace kvsaver {

// STAGED holds the drawing's saved file, WORKCOPY the drawing's work file as
// it stood, and STAGED + "T" (when present) its internal files, all beside
// TARGET. The staged copy is opened with the work copy as its work file, as
// a recovery open does, and closed with "OVER", which writes the work into
// it; once complete and synced it is renamed over TARGET and the folder
// synced. Until then TARGET keeps what it held: a failure, or a loss of
// power or a crash at any point, leaves it as it was or holding the whole
// new save. 0, or the failing status (1-255); the copies are removed
// either way, TARGET never. The libraries must be set up as the program's
// start does.
int completeSave(const char* target, const char* staged, const char* workCopy);

}  // namespace kvsaver
