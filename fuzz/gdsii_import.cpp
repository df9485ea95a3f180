// Fuzz entry point: arbitrary bytes as a .gds file read by the GDSII import
// command into a fresh drawing of the layer model with its undo journal, the
// structure chooser answered OK. Every input ends with 0 or a status; after
// a status the drawing's model groups and layers and the parts classes are
// as before the import.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "db/figurewrite.h"
#include "db/services.h"
#include "drawing_scene.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "graphics/shapes.h"
#include "hlwa4/fileio.h"
#include "hlwaz/lateentry.h"
#include "layers/lists.h"
#include "parts/api.h"
#include "shell/config.h"
#include "shell/undo.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "sxf/gdsimport.h"
#include "tempfile.h"

// Each input is written to a temporary file and imported into a new scene, with the parts database
// replaced by an in-memory name table that the installed callbacks share through one global. Scene
// support is prepared once per process, while the callbacks, the name table and the journal are
// set up again for each input. Groups, layers and classes are recorded before the import and
// compared after it, and a negative status or leftovers of a refused import end the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

// A parts database of names: classes and parts are records of the drawing.
struct Names {
    std::map<std::string, int32_t> classes;
    // Keyed by owning class id and name, so two classes may each hold a part of the same name.
    std::map<std::pair<int32_t, std::string>, int32_t> parts;
    // Id last given to abOpenPartFile; finding and registering part names both work under it.
    int32_t open = 0;
};
// Global because the callbacks capture nothing and have no other way to reach their state.
Names g_names;

int32_t record()
{
    // Stays 0 if no record is made; the lookups below also use 0 for a name not found.
    int32_t r = 0;
    m_a4cd(&r);
    return r;
}

void bindParts()
{
    // Starts from the current table, so entries not replaced here keep their functions.
    PartsApi p = kv::parts::api();
    p.abFindClass = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        const auto it = g_names.classes.find(std::string(name, static_cast<size_t>(length)));
        *id = it == g_names.classes.end() ? 0 : it->second;
        return 0;
    };
    p.abAddClassName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        *id = record();
        // Adding an existing class name again points it to the new record; parts filed under the
        // old id keep that id.
        g_names.classes[std::string(name, static_cast<size_t>(length))] = *id;
        return 0;
    };
    p.abOpenPartFile = [](int32_t item) -> int32_t { return g_names.open = item, 0; };
    p.abCurrentPartFile = [] { return g_names.open; };
    p.abFindName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        const auto it = g_names.parts.find({g_names.open, std::string(name, static_cast<size_t>(length))});
        *id = it == g_names.parts.end() ? 0 : it->second;
        return 0;
    };
    p.abRegisterName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        const std::pair<int32_t, std::string> key{g_names.open, std::string(name, static_cast<size_t>(length))};
        // A duplicate is refused before a record is made, and *id is left untouched.
        if (g_names.parts.count(key)) return 2;
        *id = g_names.parts[key] = record();
        return 0;
    };
    p.abGetOwnerSet = [](int32_t cls, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
        *count = 0;
        // Count is the number stored, not the number owned: three parts with a capacity of 2 give
        // 2.
        for (const auto& [key, id] : g_names.parts)
            if (key.first == cls && *count < capacity) ids[(*count)++] = id;
    };
    p.abDeleteKey = [](int32_t part) -> int32_t {
        // Returns straight after the erase, since the loop must not advance an erased iterator.
        // Only the name entry goes, not the record.
        for (auto it = g_names.parts.begin(); it != g_names.parts.end(); ++it)
            if (it->second == part) return g_names.parts.erase(it), 0;
        return 2;
    };
    p.abRemoveCurrentName = [](const char* name, int32_t length) -> int32_t {
        return g_names.classes.erase(std::string(name, static_cast<size_t>(length))) ? 0 : 3;
    };
    p.abgboxTwin = [](int32_t) -> int32_t { return 0; };
    // A placement is a figure of its own.
    p.abWritePartInstance = [](int32_t, int32_t, const double*, int32_t, int32_t* figure) -> int32_t {
        double square[13] = {0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0};
        const int32_t head[2] = {8, 12};
        // The first word holds two 32-bit integers, not a double: 8, then 12 for the words that
        // follow (four points of three coordinates, the last equal to the first).
        std::memcpy(square, head, sizeof head);
        int32_t position = 0;
        *figure = 0;
        return a7WriteFigure(figure, square, 13, &position);
    };
    kv::lateTable<PartsApi>().install(&p);
}

// The figure store's geometric checks as the program binds them.
void bindChecks()
{
    FigureServices f = kv::db::figureServices();
    f.outlineArea2d = a6lgs2;
    f.outlineArea3d = a6lgs3;
    f.planeCheck = a8PlChk;
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    f.intOption = agGetIntOption;
    kv::db::setFigureServices(&f);
}

int32_t counted(int32_t (*nth)(int32_t))
{
    // Numbers run from 1 and the first 0 ends the count: ids for 1 to 3 and 0 for 4 give 3. The
    // cap bounds a lookup that never answers 0.
    int32_t n = 0;
    while (n < 100000 && nth(n + 1) != 0) ++n;
    return n;
}
int32_t modelLayer(int32_t n) { return b0GetLayerId(3, n); }

int32_t answerOk(const char*, int32_t, const unsigned char*, int32_t, const int32_t*, const int32_t*, const int32_t*,
                 const int32_t*, int32_t)
{
    return 0;
}

void removeTemporaryFiles() { m_aicdel((fuzzsupport::drawingFolder() + "/KLV*.TMP").c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        fuzzscene::setUpOnce("kvfuzz-gdsimport-XXXXXX");
        // Runs at process exit, not after each input, and before any exit handler that setUpOnce
        // registered.
        std::atexit(removeTemporaryFiles);
        return true;
    }();
    (void)once;
    if (size > (1u << 20)) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    agStartSolidGenerators();
    bindChecks();
    const std::string folder = fuzzsupport::drawingFolder() + "/";
    b1SetConfigValue("TEMPORARY", 9, folder.c_str(), static_cast<int32_t>(folder.size()));
    // Ids from the previous input belong to its scene, so the names start empty.
    g_names = Names{};
    bindParts();
    kv::sxf::setGdsChooser(answerOk);
    kv::sxf::setGdsMessageSink([](int32_t, int32_t) {});
    const std::string name = kvfuzz::writeTemp("kvfuzz-gdsimport", data, size);
    if (name.empty()) return 0;
    undo_on();
    const int32_t opened = undo_open();  // 1: undo_on opened it already
    // With any other status the import still runs, but leftovers are not judged and no journal is
    // closed.
    const bool journal = opened == 0 || opened == 1;
    const int32_t groupsBefore = counted(b0GetModelGroupId), layersBefore = counted(modelLayer);
    const std::map<std::string, int32_t> classesBefore = g_names.classes;
    int32_t warnings = -1;
    const int32_t code = bltxfi(name.c_str(), -1, &warnings);
    unlink(name.c_str());
    // Groups and layers are compared by count, classes by name and id.
    const bool traces = counted(b0GetModelGroupId) != groupsBefore || counted(modelLayer) != layersBefore ||
                        g_names.classes != classesBefore;
    if (journal) undo_close();
    // A negative status always aborts; a positive one only if a journal was open and something
    // stayed behind. With status 0, new layers or classes are the expected result.
    if (code < 0 || (code != 0 && journal && traces)) std::abort();
    kv::sxf::setGdsChooser(nullptr);
    kv::sxf::setGdsMessageSink(nullptr);
    kv::lateTable<PartsApi>().install(nullptr);
    return 0;
}
