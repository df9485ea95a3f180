// The print settings and the values of the running output job.
#include "output/printsettings.h"

#include <charconv>
#include <cstring>

#include "shell/config.h"

extern "C" {

// Holds the print settings and the global values that describe the running output job. The
// settings are read from their configuration keys on the first request and then served from one
// shared struct until a reload. A PrintJobValues object saves the globals, overwrites them from
// its job and puts the saved ones back when it is destroyed, so nested jobs have to end in the
// reverse order of their start. Several query functions give neutral values while
// brPrintJobRunning is 0.
int32_t brOutputMode = 0;
int32_t brPrintMethod = 0;
double brPrintScale = 1.0;
double brSheetScaleRatio = 1.0;
int32_t brTileColumns = 0;
int32_t brTileRows = 0;
int32_t brBandPlayback = 0;
const char* brDocName = nullptr;
int32_t brGlWindow = 0;
double brOutputRefScale = -1.0;
int32_t brPrintJobRunning = 0;

}  // extern "C"

namespace {

BrPrintSettings settings;
bool loaded = false;

// A whole number from lo to hi under the key replaces *value; anything else
// leaves it.
void readKey(const char* key, int32_t lo, int32_t hi, int32_t* value)
{
    char text[261];
    int32_t length = 0;
    if (system_file_path(key, static_cast<int32_t>(std::strlen(key)), text, 260, &length) != 0 || length <= 0) return;
    const char* first = text;
    const char* last = text + length;
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    int32_t v = 0;
    const auto r = std::from_chars(first, last, v);
    // from_chars stops at the first character it can't use, so the test of r.ptr refuses "12x" as
    // a whole instead of taking 12. A number too large for 32 bits sets r.ec.
    if (r.ec != std::errc() || r.ptr != last || v < lo || v > hi) return;
    *value = v;
}

void load()
{
    // Back to the defaults first: a key that has since gone or left its range must not keep the
    // value of the previous load.
    settings = BrPrintSettings{};
    readKey("PRINTMETHOD", 0, 3, &settings.brPrintMethod);
    readKey("PRINTBAND", 0, 3, &settings.brBandKind);
    readKey("PRINTCOLOR", 0, 2, &settings.brColourMode);
    readKey("PRINTWHITE", 0, 1, &settings.brWhitePaper);
    readKey("PDFPAPER", 0, 21, &settings.brPaperIndex);
    readKey("PDFORIENT", 1, 2, &settings.brPaperOrientation);
    readKey("PDFDPI", 36, 2400, &settings.brPdfDpi);
    loaded = true;
}

}  // namespace

extern "C" {

KV_EXPORT BrPrintSettings* brPrintSettings(void)
{
    if (!loaded) load();
    // The same struct is handed out each time, so a reload changes what earlier callers see
    // through their pointer.
    return &settings;
}

KV_EXPORT void brReloadPrintSettings(void) { load(); }

KV_EXPORT int32_t brPrinting(void) { return brPrintJobRunning; }
KV_EXPORT int32_t brPrintModeNow(void) { return brPrintJobRunning ? brPrintMethod : 0; }
KV_EXPORT int32_t brOutputModeNow(void) { return brOutputMode; }
KV_EXPORT int32_t brPrintMethodNow(void) { return brPrintJobRunning ? brPrintMethod : 0; }
KV_EXPORT int32_t brPrintWindowNow(void) { return brPrintJobRunning ? outputWin : 0; }
KV_EXPORT double brOutputRefScaleNow(void) { return brPrintJobRunning ? brOutputRefScale : -1.0; }

KV_EXPORT void brPrintStateNow(BrPrintState* state)
{
    if (!state) return;
    *state = BrPrintState{};
    if (!brPrintJobRunning) return;
    state->scale = brPrintScale;
    // The constructor of PrintJobValues stores the job's colour mode plus one: mode 2 is kept as 3
    // and comes back here as 2.
    state->colourMode = brOutputMode > 0 ? brOutputMode - 1 : 0;
    state->outputMode = brOutputMode;
}

}  // extern "C"

namespace kv::output {

// The list reads the globals before the body overwrites them and fills saved_ by position, so its
// order has to follow the fields there.
PrintJobValues::PrintJobValues(const PrintJob& job)
    : saved_{brOutputMode,   brPrintMethod,     brTileColumns,     brTileRows,
             brBandPlayback, brGlWindow,        brPrintJobRunning, outputWin,
             brPrintScale,   brSheetScaleRatio, brOutputRefScale,  {bandBox[0], bandBox[1], bandBox[2], bandBox[3]},
             brDocName,      outputDC}
{
    brOutputMode = job.colourMode + 1;
    brPrintMethod = job.method;
    brPrintScale = job.scale;
    brSheetScaleRatio = job.sheetScaleRatio;
    brTileColumns = job.tileColumns;
    brTileRows = job.tileRows;
    brBandPlayback = 0;
    // Only the pointer is kept; the name has to live as long as this object.
    brDocName = job.docName;
    outputWin = job.cloneWindow;
    brGlWindow = job.glWindow;
    outputDC = job.dc;
    brOutputRefScale = job.refScale;
    brPrintJobRunning = 1;
}

PrintJobValues::~PrintJobValues()
{
    brOutputMode = saved_.outputMode;
    brPrintMethod = saved_.method;
    brPrintScale = saved_.scale;
    brSheetScaleRatio = saved_.sheetScaleRatio;
    brTileColumns = saved_.tileColumns;
    brTileRows = saved_.tileRows;
    brBandPlayback = saved_.bandPlayback;
    brDocName = saved_.docName;
    outputWin = saved_.cloneWindow;
    brGlWindow = saved_.glWindow;
    outputDC = saved_.dc;
    brOutputRefScale = saved_.refScale;
    // The constructor leaves bandBox as it is, so this undoes what was written to it during the
    // job.
    for (int i = 0; i < 4; ++i) bandBox[i] = saved_.box[i];
    brPrintJobRunning = saved_.running;
}

}  // namespace kv::output
