// Fuzz entry point: arbitrary bytes as an .sfc file through the SXF
// importer's tables, feature converters and sub-figure name classes. Every
// table but the layers is read into the lookup tables (the layers need a
// drawing; their numbers are taken as cells), then every feature of every
// assembly goes through bkiFeature into a buffer of exactly 10000 words, so
// that a write past it is a sanitizer finding; sub-figure and placement
// names are classed into a roomy and a tight buffer; then the sheet pass
// reads the file again. Damage gives a status, never a crash.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "scratch.h"
#include "hlwad/stacks.h"
#include "sfc/records.h"
#include "sfc/sxflib.h"
#include "sxf/features.h"
#include "sxf/sheet.h"
#include "sxf/state.h"
#include "sxf/tables.h"

namespace {

const std::string& path()
{
    static const std::string p = [] {
        std::string folder = kvfuzz::workPath("kvfuzz-sxf-XXXXXX");
        if (!mkdtemp(folder.data())) abort();
        return folder + "/input.sfc";
    }();
    return p;
}

constexpr int32_t kCapacity = 10000;

// A sub-figure name classed into a roomy and a tight value buffer: the value
// stays inside either, or the call refuses it.
void nameClass(const char* name)
{
    for (const int32_t capacity : {257, 6}) {
        const std::unique_ptr<char[]> value(new char[static_cast<size_t>(capacity)]);
        int32_t cls = -1, length = -1;
        if (bkiNameClass(name, &cls, value.get(), capacity, &length) == 0 &&
            (cls < 0 || cls > 4 || length < 0 || length >= capacity || value[static_cast<size_t>(length)] != '\0'))
            abort();
    }
}

void importAll()
{
    char texts[4][257] = {};
    if (SXFopen_part21(path().c_str(), 0, 0.001, 0.001, 0.0, 2, 1, texts[0], texts[1], texts[2], texts[3]) < 0) {
        kv::sxf::SXF_Error();
        return;
    }
    kv::sxf::bkiStateReset(path().c_str(), 0.001, 1);
    kv::sxf::bkiTablesClear();
    bkiPresetColors();
    bkiPresetLineTypes();
    SxfTableRecord t;
    int end = 0;
    for (int guard = 0; !end && guard < (1 << 25); ++guard)
        if (const int n = SXFread_table(1, &t, &end); n > 0) bkiAddLayerEntry(n, n);
    bkiColorTable();
    bkiLineTypeTable();
    bkiWidthTable();
    bkiFontTable();

    const std::unique_ptr<double[]> stream(new double[kCapacity]);
    for (int type : {3, 2, 1}) {
        int assemblyEnd = 0;
        while (!assemblyEnd) {
            void* a = nullptr;
            if (SXFread_assembly_name(type, &a, &assemblyEnd) == SXF_NO_ASSEMBLY) break;
            if (a && type == 2) nameClass(static_cast<const SxfSubFigureRecord*>(a)->name);
            if (a) SXFdelete_assembly(type, a);
            int featureEnd = 0;
            while (!featureEnd) {
                char kind[257] = {};
                void* f = nullptr;
                SXFread_next_feature(kind, &f, &featureEnd);
                if (!f) continue;
                if (std::string(kind) == "SFIG_LOCATE") nameClass(static_cast<const SxfLocateRecord*>(f)->name);
                int32_t cell = 0, written = 0;
                if (bkiFeature(kind, f, &cell, stream.get(), kCapacity, &written) == 0 &&
                    (written < 0 || written > kCapacity))
                    abort();
                SXFdelete_feature(kind, f);
            }
        }
    }
    SXFclose_part21();
    if (kvSfcLiveRecords() != 0) abort();
}

// The sheet pass over the same file, opened again: a name of at most 38
// bytes and a placement mode of -1, 0 or 1.
void sheetPass()
{
    static const bool workBuffers = (m_adinit(), true);
    (void)workBuffers;
    char texts[4][257] = {};
    if (SXFopen_part21(path().c_str(), 0, 0.001, 0.001, 0.0, 2, 1, texts[0], texts[1], texts[2], texts[3]) < 0) return;
    char name[kv::sxf::kSheetNameMax + 1];
    int32_t length = -1;
    int32_t record[7] = {};
    if (bkiSheetPass(path().c_str(), name, &length, record) == 0) {
        if (length < 0 || length > kv::sxf::kSheetNameMax || name[length] != '\0') abort();
        const int32_t mode = kv::sxf::bkiPlacement().mode;
        if (mode < -1 || mode > 1) abort();
    }
    SXFclose_part21();
    if (kvSfcLiveRecords() != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) return 0;
    FILE* f = fopen(path().c_str(), "wb");
    if (!f) abort();
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    importAll();
    sheetPass();
    return 0;
}
