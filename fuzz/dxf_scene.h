// Shared by the fuzz entries that read DXF files: the import command run
// without its dialogs into a fresh drawing of the layer model (see
// drawing_scene.h), the geometric checks bound as the program binds them and
// the blocks made parts of a library of the drawing's own records.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "db/figurewrite.h"
#include "db/stream.h"
#include "drawing_scene.h"
#include "dxf/import.h"
#include "dxf/sections.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/lateentry.h"
#include "parts/api.h"
#include "shell/undo.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "tempfile.h"

namespace dxfscene {

// The geometric checks the converters call, bound as the program binds them.
inline void bindChecks()
{
    FigureServices f = kv::db::figureServices();
    f.outlineArea2d = a6lgs2;
    f.outlineArea3d = a6lgs3;
    f.planeCheck = a8PlChk;
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    f.intOption = agGetIntOption;
    kv::db::setFigureServices(&f);
}

// Block names as parts of the drawing's own records, placements as the
// parts library stores them.
inline std::map<std::string, int32_t>& partNames()
{
    static auto* names = new std::map<std::string, int32_t>();
    return *names;
}

inline std::string trimmed(const char* name, int32_t length)
{
    std::string n(name, static_cast<size_t>(length > 0 ? length : 0));
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

inline const PartsApi& partsOfTheDrawing()
{
    static const PartsApi table = [] {
        PartsApi p = kv::parts::api();
        p.abRegisterName = [](const char* name, int32_t length, int32_t* id) {
            const std::string n = trimmed(name, length);
            if (n.empty() || partNames().count(n) != 0) return int32_t{2};
            if (*id == 0 && m_a4cd(id) != 0) return int32_t{4};
            partNames()[n] = *id;
            return int32_t{0};
        };
        // A part's keys are its contents: a dimension reads its block through them.
        p.abgetk = [](int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor) {
            *count = 0;
            m_a4sf(figure, 8, keys, capacity, count, cursor);
            return int32_t{0};
        };
        p.abFindName = [](const char* name, int32_t length, int32_t* id) {
            const auto it = partNames().find(trimmed(name, length));
            *id = it == partNames().end() ? 0 : it->second;
            return int32_t{0};
        };
        p.abPlacePartModel = [](int32_t, const double* frame, int32_t part, int32_t* figure) {
            double w[17];
            w[0] = kv::db::makeHeader(kv::db::EC::PointMember, 16);
            w[1] = kv::db::intPair(part, 0);
            std::memcpy(w + 2, frame, sizeof(double) * 15);
            int32_t position = 0;
            *figure = 0;
            if (a7WriteFigure(figure, w, 17, &position) != 0) return int32_t{1};
            return int32_t{0};
        };
        return p;
    }();
    return table;
}

inline bool runLeftTraces()
{
    int32_t group = 0, layer = 0;
    b0ggni(3, "DXF1", -1, &group);
    b0FindLayerByName(3, "DEFAULT", -1, &layer);
    return group > 0 || layer > 0;
}

// One import of the bytes as a DXF file, with the options given (as a part
// for asPart 1), into a fresh drawing: every input must end with 0 or a code, and after a code the
// run's group and its default layer must be gone again, as the rollback
// promises.
inline void importBytes(const char* stem, const uint8_t* data, size_t size, const DxfImportOptions& options,
                        int32_t asPart)
{
    fuzzscene::Scene scene;
    if (!scene.ok()) return;
    bindChecks();
    bdFreeTables();
    *bdImportState() = DxfImportState{};
    bdResetShortNames();
    bdImageDefs()->count = 0;
    bdSetShowDialog(0);
    *bdImportOptions() = options;
    bdImportState()->asPart = asPart;
    partNames().clear();
    kv::lateTable<PartsApi>().install(&partsOfTheDrawing());
    // The rollback of a failure is the undo step's: the journal as the
    // program keeps it for an open drawing.
    const std::string name = kvfuzz::writeTemp(stem, data, size);
    if (name.empty()) return;
    undo_on();
    const int32_t opened = undo_open();  // 1: undo_on opened it already
    const bool journal = opened == 0 || opened == 1;
    const int32_t code = bdtxfi(name.c_str(), static_cast<int32_t>(name.size()));
    unlink(name.c_str());
    if (journal) undo_close();
    if (code < 0 || (journal && code != 0 && runLeftTraces())) std::abort();
    kv::lateTable<PartsApi>().install(nullptr);
    bdFreeTables();
}

}  // namespace dxfscene
