// The body of the saver program klv_save: completes a background save.
#pragma once

namespace kvsaver {

// TARGET holds the drawing's saved file, WORKCOPY the drawing's work file as
// it stood, and TARGET + "T" (when present) its internal files. The target
// is opened with the work copy as its work file, as a recovery open does,
// and closed with "OVER", which writes the work into the target. 0, or the
// failing status (1-255); the copies are removed after a successful save.
// The libraries must be set up as the program's start does.
int completeSave(const char* target, const char* workCopy);

}  // namespace kvsaver
