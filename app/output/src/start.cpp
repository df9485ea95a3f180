// The start of print, PDF, video and image output: installs the routines the subsystem has built.
#include "output/start.h"

#include "output/api.h"
#include "output/dibblocks.h"
#include "output/jpegpic.h"
#include "output/piccode.h"
#include "output/printcmd.h"
#include "output/printprep.h"
#include "output/printsettings.h"

namespace kv::output {

void start()
{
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
    KV_BIND(table, biCutDib, cutDibFromBottom);
    KV_BIND(table, biCutDibToCanvas, biCutDibToCanvas);
    KV_BIND(table, biExpandPalette, expandPaletteRow);
    KV_BIND(table, biPackPartPixels, packPixelBytes);
    KV_BIND(table, expandPixels, unpackPixelBytes);
    KV_BIND(table, codedToBitmap, biUnpackPicture);
    KV_BIND(table, runLengthToBitmap, biUnpackAcpPicture);
    ::kv::lateTable<OutputApi>().install(&table);
}

}  // namespace kv::output
