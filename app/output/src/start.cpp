// The start of print, PDF, video and image output: installs the subsystem's routines.
#include "output/start.h"

#include "output/api.h"
#include "output/axesblock.h"
#include "output/dibblocks.h"
#include "output/gridredraw.h"
#include "output/jpegpic.h"
#include "output/piccode.h"
#include "output/printcmd.h"
#include "output/printprep.h"
#include "output/printsettings.h"
#include "output/tiles.h"
#include "output/walkframe.h"
#include "output/walkrecord.h"
#include "hlwaz/status.h"

namespace kv::output {

namespace {

// A part picture packed in its own buffer; one that the packing would not
// fit stays plain, as the caller expects of a picture it cannot shrink.
int32_t packInPlace(int32_t mode, double* element, int32_t capacity, int32_t* words)
{
    // The element is both source and destination, so the caller's picture is replaced where it
    // lies.
    const int32_t r = bixtob(mode, element, element, capacity, words);
    // For mode 1 the status 2003 becomes 0; other failures pass through, as does any status for a
    // mode below 1.
    return mode >= 1 && r == 2000 + mode + 2 ? 0 : r;
}

// The axes block into a caller's buffer that may be too small.
int32_t axesBlockInto(int32_t window, double* out, int32_t capacity, int32_t* words)
{
    // awAxesBlock is given no capacity, so the size has to be checked before it writes.
    if (!out || !words || capacity < kAxesBlockWords) return kv::fail(1);
    awAxesBlock(window, out);
    *words = kAxesBlockWords;
    return 0;
}

}  // namespace

// Fills a local copy of the table and installs it in one step at the end. A routine bound after
// the install would not be in the table handed over.
void start()
{
    // Starting from the present table keeps the entries that are not bound below.
    OutputApi table = api();
    KV_BIND(table, biBmpToJpeg, biBmpToJpeg);
    KV_BIND(table, biJpegToBmp2, biJpegToBmp2);
    KV_BIND(table, biJpegToBmp, biJpegToBmp);
    KV_BIND(table, brPrinting, brPrinting);
    KV_BIND(table, printMode, brPrintModeNow);
    KV_BIND(table, outputMode, brOutputModeNow);
    KV_BIND(table, printMethod, brPrintMethodNow);
    KV_BIND(table, printWindow, brPrintWindowNow);
    KV_BIND(table, outputRefScale, brOutputRefScaleNow);
    KV_BIND(table, brPrintState, brPrintStateNow);
    KV_BIND(table, aoPrintPrepare, aoPrintPrepare);
    KV_BIND(table, aoPrintDraw, aoPrintDraw);
    KV_BIND(table, brPdfCommand, brPdfCommand);
    KV_BIND(table, brPrintCommand, brPrintCommand);
    // The entry and the routine behind it often differ in name from here on; callers of the table
    // depend on the left one.
    KV_BIND(table, biCutDib, cutDibFromBottom);
    KV_BIND(table, biCutDibToCanvas, biCutDibToCanvas);
    KV_BIND(table, biExpandPalette, expandPaletteRow);
    KV_BIND(table, biPackPartPixels, packPixelBytes);
    KV_BIND(table, expandPixels, unpackPixelBytes);
    KV_BIND(table, codedToBitmap, biUnpackPicture);
    KV_BIND(table, runLengthToBitmap, biUnpackAcpPicture);
    // The wrapper is bound, not bixtob itself: through the table, a picture that does not fit
    // reports 0 and not 2000 + mode + 2.
    KV_BIND(table, bixtob, packInPlace);
    KV_BIND(table, biTextureTiles, biTextureTiles);
    KV_BIND(table, biStoreTexturePicture, biStoreTexturePicture);
    KV_BIND(table, biImageToTexture, biImageToTexture);
    KV_BIND(table, biPlaceImage, biPlaceImage);
    KV_BIND(table, biPlaceImageFile, biPlaceImageFile);
    KV_BIND(table, buildImagePlane, placeImageInWindow);
    KV_BIND(table, awmvShowRecords, awShowWalkFrame);
    KV_BIND(table, awmvavi, awmvavi);
    KV_BIND(table, b1VideoOpen, b1VideoOpen);
    KV_BIND(table, b1VideoFrame, b1VideoFrame);
    KV_BIND(table, b1VideoClose, b1VideoClose);
    KV_BIND(table, awGridRedraw, awGridRedraw);
    KV_BIND(table, awKeepEyeHeight, awKeepEyeHeight);
    // Bound through the wrapper so that callers get a failure status for a small buffer.
    KV_BIND(table, awAxesBlock, axesBlockInto);
    ::kv::lateTable<OutputApi>().install(&table);
}

}  // namespace kv::output
