// Fuzz entry point: arbitrary bytes as an .sfc file read by the SXF import
// command, silently, onto a new sheet of a fresh drawing of the layer model
// with its undo journal. Every input ends with 0 or a result code; after a
// code the drawing's sheets and sheet layers and the parts classes are as
// before the import, as the rollback promises.
#include <cstdlib>
#include <map>
#include <string>

#include "drawing_scene.h"
#include "graphics/shapes.h"
#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "layers/sheet.h"
#include "parts/api.h"
#include "shell/config.h"
#include "shell/undo.h"
#include "sxf/options.h"
#include "sxf/sxfimport.h"
#include "tempfile.h"
#include "view/paperframe.h"
#include "view/services.h"

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this hook by name; a leak whose stack passes through libfontconfig is
    // then left out of its report, so it does not end the run as a finding.
    return "leak:libfontconfig\n";
}

namespace {

// A parts database of names: classes and parts are records of the drawing.
struct Names {
    std::map<std::string, int32_t> classes;
    // Keyed by class id and name together, so two classes can each hold a part of the same name.
    std::map<std::pair<int32_t, std::string>, int32_t> parts;
    int32_t open = 0;
};
Names g_names;

// The finders below give 0 for "not found", so only a nonzero number can stand for an existing
// class or part.
int32_t record()
{
    int32_t r = 0;
    m_a4cd(&r);
    return r;
}

void bindParts()
{
    PartsApi p = kv::parts::api();
    p.abFindClass = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        const auto it = g_names.classes.find(std::string(name, static_cast<size_t>(length)));
        *id = it == g_names.classes.end() ? 0 : it->second;
        return 0;
    };
    p.abAddClassName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        *id = record();
        g_names.classes[std::string(name, static_cast<size_t>(length))] = *id;
        return 0;
    };
    p.abOpenPartFile = [](int32_t item) -> int32_t { return g_names.open = item, 0; };
    p.abCurrentPartFile = [] { return g_names.open; };
    // The search covers the class last passed to abOpenPartFile; a part of another class is not
    // found.
    p.abFindName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        const auto it = g_names.parts.find({g_names.open, std::string(name, static_cast<size_t>(length))});
        *id = it == g_names.parts.end() ? 0 : it->second;
        return 0;
    };
    p.abRegisterName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        const std::pair<int32_t, std::string> key{g_names.open, std::string(name, static_cast<size_t>(length))};
        // A duplicate is refused before record() is called, so it takes no record from the
        // drawing.
        if (g_names.parts.count(key)) return 2;
        *id = g_names.parts[key] = record();
        return 0;
    };
    // The count is what was stored, not what exists: with 5 parts and a capacity of 3 it is 3.
    p.abGetOwnerSet = [](int32_t cls, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
        *count = 0;
        for (const auto& [key, id] : g_names.parts)
            if (key.first == cls && *count < capacity) ids[(*count)++] = id;
    };
    // The map is ordered by class and name, so an id needs a scan; returning right after the erase
    // keeps the invalidated iterator from being advanced.
    p.abDeleteKey = [](int32_t part) -> int32_t {
        for (auto it = g_names.parts.begin(); it != g_names.parts.end(); ++it)
            if (it->second == part) return g_names.parts.erase(it), 0;
        return 2;
    };
    p.abRemoveCurrentName = [](const char* name, int32_t length) -> int32_t {
        return g_names.classes.erase(std::string(name, static_cast<size_t>(length))) ? 0 : 3;
    };
    kv::lateTable<PartsApi>().install(&p);
}

// Sheet numbers start at 1 and the first id of 0 ends the count: ids at 1 to 3 and 0 at 4 give 3.
// The limit of 10000 makes the loop end whatever the drawing returns.
int32_t sheets()
{
    int32_t n = 0;
    while (n < 10000 && b0GetSheetGroupId(n + 1) != 0) ++n;
    return n;
}
int32_t sheetLayers()
{
    int32_t n = 0;
    while (n < 10000 && b0GetLayerId(1, n + 1) != 0) ++n;
    return n;
}

void removeTemporaryFiles() { m_aicdel((fuzzsupport::drawingFolder() + "/KLV*.TMP").c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        fuzzscene::setUpOnce("kvfuzz-sxfimport-XXXXXX");
        std::atexit(removeTemporaryFiles);
        return true;
    }();
    (void)once;
    if (size > (1u << 20)) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    agStartSolidGenerators();
    SheetNoPaperFrame = 1;
    ViewServices v{};
    awSetViewServices(&v);
    const std::string folder = fuzzsupport::drawingFolder() + "/";
    b1SetConfigValue("TEMPORARY", 9, folder.c_str(), static_cast<int32_t>(folder.size()));
    // Classes and parts of the previous input are dropped, so each run starts with no names.
    g_names = Names{};
    bindParts();
    bkOptionSet(kv::sxf::kSxfInteractive, 0);
    bkOptionSet(kv::sxf::kSxfOpenSheetWindow, 0);
    const std::string name = kvfuzz::writeTemp("kvfuzz-sxfimport", data, size);
    if (name.empty()) return 0;
    undo_on();
    const int32_t opened = undo_open();  // 1: undo_on opened it already
    const bool journal = opened == 0 || opened == 1;
    // Taken after the journal is opened and before the import, as the state that a failed import
    // is compared with.
    const int32_t sheetsBefore = sheets(), layersBefore = sheetLayers();
    const std::map<std::string, int32_t> classesBefore = g_names.classes;
    int32_t sheet = -1;
    const int32_t code = bktxfi(name.c_str(), -1, 100, &sheet);
    unlink(name.c_str());
    // Evaluated before undo_close. Sheets and layers are compared by number only, classes by name
    // and id; parts are not compared.
    const bool traces = sheets() != sheetsBefore || sheetLayers() != layersBefore || g_names.classes != classesBefore;
    if (journal) undo_close();
    // With code 0 neither the sheet nor the traces matter. With code 5 the sheet must have been
    // set from -1 to 0, and with a journal open a count going from 1 sheet to 2 aborts.
    if (code < 0 || (code != 0 && (sheet != 0 || (journal && traces)))) std::abort();
    kv::lateTable<PartsApi>().install(nullptr);
    // The services are a local of this call, so they are unset before it returns.
    awSetViewServices(nullptr);
    SheetNoPaperFrame = 0;
    return 0;
}
