// The state one SXF import shares between its passes: the stage codes of
// the closing line, the current stage, the new sheet, the unit divisor, the
// file's folder, the length tolerance and the work database. The import
// command resets it at the start of every run; it keeps its last values
// after the run. One import runs at a time.
#pragma once
#include <cstdint>

namespace kv::sxf {

struct SxfStageCodes {
    int32_t first = 0;               // always 0
    int32_t tableStage = 0;          // the table step that failed last: 1 open, 2 layers ... 6 fonts
    int32_t FeatureFailureCode = 0;  // the assembly step or feature converter that failed last
    int32_t passChange = 0;          // 1: the code above changed in the curve pass, 2: in the sub-figure pass
    int32_t lastLibraryCode = 0;     // the latest negative result of the SXF library
};

struct SxfImportState {
    SxfStageCodes codes;
    int32_t stage = 10;  // 10 start, 20 open and sheet, 21 to 25 tables, 30 to 34 the passes
    int32_t sheet = 0;   // the new sheet's id, 0 until it exists
    double ImportUnitDivisor = 1.0;
    char folder[257] = {};  // the path up to and including its last separator
    double lengthTolerance = 0.0;
    int32_t workDatabase = 0;
    int32_t partClassNumber = -1;  // n of the import's part classes, -1 until chosen
    int32_t partClasses[3] = {};   // the classes made by this import: sub-figures, groups, parts
    int32_t assemblyTarget = 0;    // what the features being read become (sub-figure pass)
};

// The state of the current (or last) import.
SxfImportState& bkiState();

// Back to the start of a run for the file at path (its folder taken), the
// kernel's length tolerance and the run's work database. 0, or 1 when the
// folder is longer than 256 bytes (then kept empty).
int32_t bkiStateReset(const char* path, double lengthTolerance, int32_t workDatabase);

// Logs the SXF library's pending message: "SXF_Error" with its number as a
// name-and-value line, then its text.
void SXF_Error();

// The assembly's next feature (SXFread_next_feature's status); a failed
// read is noted as feature failure 44 and its message logged.
int32_t bkiNextFeature(char* kind, void** feature, int32_t* end);

}  // namespace kv::sxf
