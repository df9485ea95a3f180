// What print, PDF, video and image output (subsystem 41) offers its callers:
// the state of a running output job, the picture converters, the image plane,
// the grid and eye steps of the view commands and the walk-through video. An
// entry not bound keeps its neutral default, which writes no out-parameter: a
// caller that reads one presets the value it takes when the entry is unbound.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// The print state the hatch generators draw with: the print scale, the
// colour and output modes and the current pen. Its initial value is the
// screen's: scale 1, modes 0, pen width 1, black.
struct BrPrintState {
    // The initialisers here are working defaults as well as a tidy start: the brPrintState entry
    // leaves *state untouched when it is unbound, so a caller that declares a BrPrintState and
    // passes its address then reads exactly these values. Without them such a caller would draw
    // with indeterminate numbers. For this field the result is 1.0, a usable scale. The table's
    // other scale, outputRefScale, works differently: it answers -1 when unbound, and a negative
    // value there means that the window keeps its own scale. The two defaults must not be
    // interchanged.
    double scale = 1.0;
    // Filled from brPrintColourMode, a separate setting from brOutputMode in the next field,
    // although both are plain integers that start at 0. The compiler cannot notice the two being
    // swapped, so fill and read them by name. The fields stand in the order in which the
    // brPrintState contract lists its sources: scale, colour mode, output mode, pen. An aggregate
    // initialiser written in that order depends on it, and a new field is therefore least
    // disruptive at the end.
    int32_t colourMode = 0;
    // The same brOutputMode that the table's outputMode entry returns: 0 on screen, and 1 colour,
    // 2 all black or 3 grey while an output job runs. Both ways of asking agree when nothing is
    // bound, since the entry answers 0 and this field keeps its 0. Code that takes the whole state
    // therefore follows the same branch as code that asks for the mode alone. Changing this
    // default without the entry's absent value would make an unbound output look like a running
    // job to one of them.
    int32_t outputMode = 0;
    // The first part of the current pen; the colour below is the rest, and both come from
    // brCurrentPen, so they belong together when the state is saved or replaced. The default is 1
    // and not 0, so a generator that runs with the entry unbound still receives a positive width.
    // The width is a whole number and is kept apart from scale: this struct does not combine the
    // two, and a generator that wants a scaled width has to do so itself.
    int32_t penWidth = 1;
    // Three separate integers, one for each colour component, and not one packed colour value, so
    // code that needs a packed colour has to combine them. All three at 0 give black, the colour
    // used when brPrintState is unbound. The array lies inside the struct, so copying a
    // BrPrintState copies the pen colour too and the copy shares nothing with its source. A
    // function filling the state must write all three elements, because one left out keeps
    // whatever the caller had there.
    int32_t rgb[3] = {0, 0, 0};
};

// X(result, name, (parameters), absent value, contract)
#define KV_OUTPUT_API(X)                                                                                              \
    /* ---- the state of a running print, PDF or image job ---- */                                                    \
    X(int32_t, brPrinting, (void), 0, "1 while the print output runs, else 0; 0 when unbound")                        \
    X(int32_t, printMode, (void), 0, "the print mode of the running print output; 0 when unbound")                    \
    X(int32_t, outputMode, (void), 0,                                                                                 \
      "brOutputMode: 0 on screen; 1 colour, 2 all black, 3 grey while an output job runs; 0 when unbound")            \
    X(int32_t, printMethod, (void), 0, "brPrintMethod of the running output job; 0 when unbound")                     \
    X(int32_t, printWindow, (void), 0, "the window being printed, 0 none; 0 when unbound")                            \
    X(double, outputRefScale, (void), -1.0,                                                                           \
      "the output's reference scale; -1 when unbound (a negative value: the window keeps its own)")                   \
    X(void, brPrintState, (BrPrintState * state), 0,                                                                  \
      "brPrintScale, brPrintColourMode, brOutputMode and brCurrentPen into *state; *state untouched when unbound")    \
    /* ---- pictures ---- */                                                                                          \
    X(int32_t, codedToBitmap,                                                                                         \
      (const double* element, int32_t words, double* out, int32_t capacity, int32_t* outWords), 2,                    \
      "biCodedToBmp: a compressed picture (-2) expanded as biJpegToBmp2; 2 when unbound, *outWords untouched")        \
    X(int32_t, runLengthToBitmap,                                                                                     \
      (const double* element, int32_t words, double* out, int32_t capacity, int32_t* outWords), 2,                    \
      "biRunLengthToBmp: a run-length packed picture (-3) expanded as biJpegToBmp2; 4 and 5 it does not fit; 2 "      \
      "when unbound, *outWords untouched")                                                                            \
    X(int32_t, expandPixels,                                                                                          \
      (const uint8_t* packed, int32_t length, int32_t width, int32_t height, uint8_t* out, int32_t capacity,          \
       int32_t* outLength),                                                                                           \
      1,                                                                                                              \
      "biExpandPixels: the packed pixels of an image face unpacked into out (capacity bytes), *outLength the bytes "  \
      "written; 0; 1 when unbound, *outLength untouched (packed image faces are not drawn)")                          \
    X(int32_t, buildImagePlane,                                                                                       \
      (double* element, int32_t words, int32_t window, double* stream, int32_t room, int32_t* length), 1,             \
      "the image-plane figure stream of an image sized for the window, *length its words (the image may serve as "    \
      "work space); 0; 1 when unbound, *length untouched")                                                            \
    /* ---- the view commands' grid, eye and walk-through steps ---- */                                               \
    X(int32_t, awAxesBlock, (int32_t window, double* out, int32_t capacity, int32_t* words), 0,                       \
      "the coordinate axes and the grid range's outline of the window as a stream of at most capacity words, "        \
      "*words its length; 0; 0 when unbound, *words untouched")                                                       \
    X(int32_t, awGridRedraw, (int32_t window), 0,                                                                     \
      "the window's grid displays removed and built again from its grid switch; 0; 0 when unbound, nothing "          \
      "redrawn")                                                                                                      \
    X(void, awKeepEyeHeight, (int32_t window, const double* point), 0,                                                \
      "a plan window's eye kept at its height above the point (3 doubles, work frame); nothing when unbound")         \
    X(void, awmvShowRecords, (int32_t window, int32_t first, int32_t end, const double* words), 0,                    \
      "the walk-through records of words [first, end) applied to the window and the window repainted; nothing "       \
      "when unbound")                                                                                                 \
    X(int32_t, awmvavi,                                                                                               \
      (int32_t window, int32_t frames, int32_t first, int32_t last, const int32_t* index, const double* words,        \
       int32_t scale, int32_t rate),                                                                                  \
      KV_PROVIDER_NULL,                                                                                               \
      "frames first..last (either way) written as a video of time base scale / rate; the position reached; null "     \
      "when unbound: the caller answers first - 1, as a cancelled file dialog")                                       \
    X(int32_t, b1VideoOpen, (int32_t window, int32_t width, int32_t height, int32_t rate, int32_t scale), 1,          \
      "the file and codec asked for and a video of width (rounded down to 4) x height at rate / scale frames a "      \
      "second opened for b1VideoFrame; 0; 1 cancelled or not opened (and when unbound)")                              \
    X(int32_t, b1VideoFrame, (const void* dib, int32_t bytes), 1,                                                     \
      "a packed DIB of the opened video's size appended as its next frame; 0; 1 nothing open or the frame refused "   \
      "(and when unbound)")                                                                                           \
    X(void, b1VideoClose, (void), 0, "the opened video completed and closed; nothing when none is open")              \
    /* ---- JPEG-coded picture elements ---- */                                                                       \
    X(int32_t, biBmpToJpeg,                                                                                           \
      (const double* source, int32_t* sourceWords, double* destination, int32_t capacity, int32_t* words), 5,         \
      "a plain picture element coded as JPEG (kind -1); the source is not changed; 0, 1 capacity too small, 5 not "   \
      "coded (and when unbound)")                                                                                     \
    X(int32_t, biJpegToBmp2,                                                                                          \
      (const double* source, int32_t sourceWords, double* destination, int32_t capacity, int32_t* words), 2,          \
      "a JPEG-coded picture element (kind -1) decoded, a 32-bit one's alpha from its key; 0, 1 capacity or decode, "  \
      "2 not kind -1 (and when unbound)")                                                                             \
    X(int32_t, biJpegToBmp,                                                                                           \
      (const double* source, int32_t sourceWords, double* destination, int32_t capacity, int32_t* words), 2,          \
      "a picture element of stored image-file bytes (kind -4) decoded; 0, 1 capacity or decode, 2 not kind -4 (and "  \
      "when unbound)")                                                                                                \
    /* ---- part pictures ---- */                                                                                     \
    X(int32_t, bixtob, (int32_t mode, double* element, int32_t capacity, int32_t* words), 0,                          \
      "a picture element made ready for storage in place (mode 2: packed), *words its new length; 0; 0 while not "    \
      "built: the plain bitmap stays as it is, *words untouched")                                                     \
    X(int32_t, biPackPartPixels,                                                                                      \
      (const uint8_t* pixels, int32_t length, uint8_t* out, int32_t capacity, int32_t* outLength), 1,                 \
      "biPackImage: pixels packed into out (capacity bytes), *outLength the bytes written; 0; 1 when unbound, "       \
      "*outLength untouched")                                                                                         \
    X(int32_t, biExpandPalette,                                                                                       \
      (const uint8_t* indices, int32_t count, const int32_t* palette, int32_t colours, uint8_t* rgb,                  \
       int32_t capacity),                                                                                             \
      1,                                                                                                              \
      "biPaletteTo24: count palette indices as 24-bit colours (3 ints a colour of the palette) into rgb; 0; 1 when "  \
      "unbound, rgb untouched (the picture is not drawn)")                                                            \
    /* ---- textured pictures ---- */                                                                                 \
    X(int32_t, biImageToTexture,                                                                                      \
      (int32_t kind, const char* path, const char* texture, const double* frame, double width, double height,         \
       double* out, int32_t capacity, int32_t* length, int32_t* ids, int32_t idCapacity, int32_t* idCount),           \
      2,                                                                                                              \
      "the image file registered as a texture of the texture library and its textured picture of width x height "     \
      "at the frame (12 doubles) written into out, the ids of the records made into ids; 0, else code * 1000 + 2 or " \
      "+ 5; 2 when unbound, nothing written")                                                                         \
    X(int32_t, biTextureTiles,                                                                                        \
      (int32_t kind, const double* image, int32_t imageWords, int32_t pixelWidth, int32_t pixelHeight,                \
       const char* texture, const double* inverseFrame, double width, double height, double* out, int32_t capacity,   \
       int32_t* length, int32_t* ids, int32_t idCapacity, int32_t* idCount),                                          \
      2,                                                                                                              \
      "biImageDataToTexture: as biImageToTexture for a bitmap element (110) held in memory, with the inverse frame; " \
      "with *idCount above 0 on entry nothing is registered and the picture is built from those ids; 0; 2 when "      \
      "unbound, nothing written")                                                                                     \
    X(int32_t, biStoreTexturePicture, (const double* image, int32_t words, const char* file, const char* texture), 2, \
      "biKeepTexturePicture: the texture's picture kept in the texture library (the image for 16 bits per pixel or "  \
      "more, else the named file's bytes); 0; 2 when unbound")                                                        \
    X(int32_t, biCutDib,                                                                                              \
      (const uint8_t* dib, int32_t bytes, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out,          \
       int32_t capacity, int32_t* outBytes),                                                                          \
      2,                                                                                                              \
      "the rectangle (x, y from the bottom row, width x height, clipped to the image) of a packed DIB as a packed "   \
      "DIB into out (capacity bytes), *outBytes its size; 0, 2 a depth other than 1, 4, 8, 16, 24, 32 (and when "     \
      "unbound)")                                                                                                     \
    /* ---- the print preparation of a job ---- */                                                                    \
    X(int32_t, aoPrintPrepare, (int32_t source, int32_t clone), 0,                                                    \
      "the printed window's figures compiled into the print lists of the job's output windows (methods 0 and 3); "    \
      "0, 9999 interrupted; 0 when unbound, nothing compiled")                                                        \
    X(int32_t, aoPrintDraw, (int32_t source, int32_t clone), 0,                                                       \
      "one tile: the output windows cleared and their print lists drawn pass by pass (method 2: every record "        \
      "through the vector renderer); 0; 0 when unbound, nothing drawn")                                               \
    /* ---- the File menu's print and PDF commands ---- */                                                            \
    X(int32_t, brPdfCommand, (int32_t argument), 0,                                                                   \
      "command 407: the current view window (argument 1: a picked rectangle of it) written as a PDF file; 0, 1 "      \
      "failed (message shown); 0 when unbound, nothing done")                                                         \
    X(int32_t, brPrintCommand, (int32_t argument), 0,                                                                 \
      "command 408: the same page printed through the spooler; 0, 1 failed (message shown); 0 when unbound, "         \
      "nothing done")                                                                                                 \
    X(int32_t, biCutDibToCanvas,                                                                                      \
      (const uint8_t* dib, int32_t bytes, int32_t x, int32_t y, int32_t width, int32_t height, int32_t canvasWidth,   \
       int32_t canvasHeight, uint8_t* out, int32_t capacity, int32_t* outBytes),                                      \
      2,                                                                                                              \
      "the rectangle (x, y from the top row) of a 16-, 24- or 32-bit packed DIB at the top left of a zero canvas "    \
      "into out, *outBytes its size; 0, 1 capacity, 2 depth or rectangle (and when unbound)")                         \
    X(int32_t, biPlaceImage,                                                                                          \
      (const char* texture, const double* image, int32_t words, int32_t window, double* stream, int32_t capacity,     \
       int32_t* length),                                                                                              \
      2,                                                                                                              \
      "the picture registered under the texture's name and its tiles placed at the centre of the window at its "      \
      "screen size, *length the stream's words; 0, 7 a scale of 0, s * 1000 + 3 not registered; 2 when unbound")      \
    X(int32_t, biPlaceImageFile,                                                                                      \
      (const char* path, const char* texture, double* stream, int32_t capacity, int32_t* length), 2,                  \
      "the picture of an image file (the clipboard's for a path beginning with a blank) registered under the "        \
      "texture's name, fitted into the current window and kept with its file's bytes, *length the stream's words; "   \
      "0, 7 a scale of 0, s * 1000 + 3 not registered; 2 when unbound")

// Hands the whole list to the provider macro, and api.cpp hands the same list to
// KV_PROVIDER_API_DEFINE with subsystem number 41, so a new entry is one new X row and nothing is
// repeated by hand. The parameters of a row stand in parentheses so that their commas do not split
// the macro's arguments. Notes between rows must be block comments: a line comment would swallow
// the rows joined to it by the backslashes. BrPrintState has to be declared above this line
// because a row names it.
KV_PROVIDER_API(OutputApi, KV_OUTPUT_API);

namespace kv::output {

// The way to the table for callers; the reference is const, so entries can be called through it
// but not replaced. Results need reading with the contract in mind, because an unbound entry can
// answer the same as a successful one. For awAxesBlock both give 0: a caller that sets words to 0
// first and finds it still 0 afterwards knows that out holds nothing to draw. buildImagePlane
// answers 1 when unbound, so there the status is enough. For awmvavi the caller maps null to first
// - 1: with first = 5 the position reported is 4, as after a cancelled dialog.
inline const OutputApi& api() { return ::kv::lateTable<OutputApi>().get(); }

}  // namespace kv::output
