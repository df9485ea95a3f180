// The print settings of the session and the values of a running print or
// PDF job, which renderers of every subsystem read to learn whether and
// how output is being made.
//
// Invariants
//  - While no job runs the job values hold their resting values: output
//    mode 0, sheet scale ratio 1, band playback 0, no GL window, printing 0.
//  - A PrintJobValues guard sets them for its job and puts back what it
//    found on every exit, a return or an exception alike.
//  - The settings start at their defaults; the configuration keys
//    PRINTMETHOD, PRINTBAND, PRINTCOLOR, PRINTWHITE, PDFPAPER, PDFORIENT
//    and PDFDPI replace a default with a value in range, once, on the first
//    read of the settings; a value out of range or not a number is ignored.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "kvui/gdi.h"
#include "output/api.h"
#include "view/overlay.h"

extern "C" {

struct BrPrintSettings {
    int32_t brPrintMethod = 0;  // 0 OpenGL bands, 1 one memory image, 2 straight GDI, 3 GDI bands
    int32_t brBandKind = 3;     // band files of method 0: 0 BMP, 1 JPEG, 2 cpc, 3 acp
    int32_t brColourMode = 0;   // 0 colour, 1 black, 2 grey
    float brResolutionFactor = 1.0f;
    float brResolutionMultiplier = 1.0f;
    int32_t brWhitePaper = 1;        // 1: the background colour printed white
    int32_t brTileLayout = 1;        // tiles of method 3: 1 two, 2 two by two, 3 three by three
    int32_t brPaperIndex = 3;        // paper of a PDF job (A3)
    int32_t brPaperOrientation = 2;  // 1 portrait, 2 landscape
    int32_t brPdfDpi = 300;
};

// The job values, read-only outside the job.
KV_EXPORT extern int32_t brOutputMode;  // 0 none, else colour mode + 1
KV_EXPORT extern int32_t brPrintMethod;
KV_EXPORT extern double brPrintScale;       // paper mm per model unit
KV_EXPORT extern double brSheetScaleRatio;  // 1 unless a sheet window is output
KV_EXPORT extern int32_t brTileColumns;
KV_EXPORT extern int32_t brTileRows;
KV_EXPORT extern int32_t brBandPlayback;  // 1 while band files are played back
KV_EXPORT extern const char* brDocName;
KV_EXPORT extern int32_t brGlWindow;         // the offscreen window with the GL context, 0 none
KV_EXPORT extern double brOutputRefScale;    // the reference scale handed to windows, < 0 none
KV_EXPORT extern int32_t brPrintJobRunning;  // 1 while a job runs

// The session's settings, read from the configuration on the first call.
KV_EXPORT BrPrintSettings* brPrintSettings(void);
// The settings back to their defaults and the keys read again.
KV_EXPORT void brReloadPrintSettings(void);

// The entries of the output table over the job values.
KV_EXPORT int32_t brPrinting(void);
KV_EXPORT int32_t brPrintModeNow(void);
KV_EXPORT int32_t brOutputModeNow(void);
KV_EXPORT int32_t brPrintMethodNow(void);
KV_EXPORT int32_t brPrintWindowNow(void);
KV_EXPORT double brOutputRefScaleNow(void);
KV_EXPORT void brPrintStateNow(BrPrintState* state);

}  // extern "C"

// The view core's device records of the vector output under the job's names.
inline kvui::HDC& brOutputDc = outputDC;
inline double (&brRecordBox)[4] = bandBox;
inline int32_t& brCloneWindow = outputWin;

namespace kv::output {

// What a job sets for its run.
struct PrintJob {
    int32_t colourMode = 0;  // 0 colour, 1 black, 2 grey
    int32_t method = 0;
    double scale = 1.0;
    double sheetScaleRatio = 1.0;
    int32_t tileColumns = 1, tileRows = 1;
    const char* docName = nullptr;
    int32_t cloneWindow = 0;
    int32_t glWindow = 0;
    kvui::HDC dc = nullptr;
    double refScale = -1.0;
};

class PrintJobValues {
public:
    explicit PrintJobValues(const PrintJob& job);
    ~PrintJobValues();
    PrintJobValues(const PrintJobValues&) = delete;
    PrintJobValues& operator=(const PrintJobValues&) = delete;

private:
    struct Saved {
        int32_t outputMode, method, tileColumns, tileRows, bandPlayback, glWindow, running, cloneWindow;
        double scale, sheetScaleRatio, refScale, box[4];
        const char* docName;
        kvui::HDC dc;
    } saved_;
};

}  // namespace kv::output
