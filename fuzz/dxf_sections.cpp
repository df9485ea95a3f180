// Fuzz entry point: arbitrary bytes as a DXF file, walked as the import walks
// it: header, classes, tables counted and read, image definitions, block
// names and blocks, then every later group through the common-group reader
// with an object frame at each entity. The parts and materials tables keep
// their neutral answers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dxf/attributes.h"
#include "dxf/groups.h"
#include "dxf/sections.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "hlwa4/fileutil.h"
#include "hlwad/stacks.h"
#include "hlwad/worklevel.h"
#include "hlwaz/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!f) return 0;
    // Block entities are converted as the import converts them: inside a
    // command's work level.
    m_adinit();
    kv::WorkLevel level("dxfsec");
    bdFreeTables();
    *bdImportState() = DxfImportState{};
    bdResetShortNames();
    bdImageDefs()->count = 0;
    DxfImportState* st = bdImportState();
    st->targetKind = (size & 1) ? 1 : 3;
    std::strcpy(st->runName, (size & 1) ? "STDXF1" : "DXF1");
    std::strcpy(st->layerPrefix, (size & 1) ? "ST1" : "");
    std::strcpy(st->fileFolder, "C:\\data\\");
    st->fileEncoding = m_aaGetTextEncoding(bytes.data(), static_cast<int32_t>(size));
    R12WidthTable widths{};
    widths.rows[0] = {3, 0.5};
    widths.count = 1;
    st->widths = &widths;
    if (!bdIsBinaryDxf(f)) {
        bdHeaderIn(f);
        bdClassesSkip(f);
        if (bdTablesCount(f) == 0 && bdAllocTables() == 0) {
            if (!st->noTables) bdTablesIn(f);
            const int32_t at = m_aiftel(f);
            bdObjectsScan(f);
            m_aifsek(f, at, SEEK_SET);
            bdBlockNamesReg(f);
            m_aifsek(f, at, SEEK_SET);
            bdBlocksIn(f);
            int32_t words[14];
            int32_t count = 0;
            int32_t layer = -1;
            double extrusion[3] = {0, 0, 1};
            int32_t code = 0;
            std::vector<char> value(8192);
            while (bdReadGroup(f, &code, value.data(), 8192) == 0) {
                if (code == 0) {
                    double placement[12], ocs[12];
                    const double mirror[3] = {1, -1, 1};
                    bdOcsFrame(extrusion, 30, mirror, placement, ocs);
                    int32_t layerWords[14];
                    int32_t layerCount = 0;
                    if (layer >= 0 && bdLayerAttrSet(layer, layerWords, 14, &layerCount) == 0) {
                        int32_t merged[28];
                        std::memcpy(merged, layerWords, sizeof(int32_t) * static_cast<size_t>(layerCount));
                        bdMergeAttrSet(merged, 28, &layerCount, words, count);
                    }
                    count = 0;
                    extrusion[0] = extrusion[1] = 0;
                    extrusion[2] = 1;
                    continue;
                }
                bdCommonGroup(code, value.data(), words, 14, &count, &layer, extrusion);
            }
        }
    }
    std::fclose(f);
    st->widths = nullptr;
    bdFreeTables();
    return 0;
}
