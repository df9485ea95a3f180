// The start of print, PDF, video and image output: installs the routines the subsystem has built.
#include "output/start.h"

#include "output/api.h"
#include "output/jpegpic.h"

namespace kv::output {

void start()
{
    OutputApi table = api();
    KV_BIND(table, biBmpToJpeg, biBmpToJpeg);
    KV_BIND(table, biJpegToBmp2, biJpegToBmp2);
    KV_BIND(table, biJpegToBmp, biJpegToBmp);
    ::kv::lateTable<OutputApi>().install(&table);
}

}  // namespace kv::output
