// The SXF import command, silent, on writer files read into a drawing with
// its undo journal: the new sheet and its layers, the scale, the log lines,
// the failures that leave the drawing, the parts and the temporary folder
// as they were, and the dialogs' cancels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <algorithm>
#include <cstdio>

#include "graphics/shapes.h"
#include "hlwa4/database.h"
#include "importfixture.h"
#include "hlwa4/record.h"
#include "layers/sheet.h"
#include "materials/api.h"
#include "output/api.h"
#include "partsdouble.h"
#include "planfile.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "streamwords.h"
#include "jww/frame.h"
#include "sxf/options.h"
#include "sxf/sxfimport.h"

namespace sxf_import_test {

using namespace sxftest;

int32_t g_textures = 0;

class SxfImport : public SxfDrawing {
protected:
    void SetUp() override
    {
        SxfDrawing::SetUp();
        agStartSolidGenerators();
        installPartsNames();
        PartsApi p = kv::parts::api();
        p.abGetOwnerSet = [](int32_t cls, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
            *count = 0;
            for (const auto& [part, owner] : g_names.classOfPart)
                if (owner == cls && *count < capacity) ids[(*count)++] = part;
        };
        p.abDeleteKey = [](int32_t part) -> int32_t {
            for (auto it = g_names.parts.begin(); it != g_names.parts.end(); ++it)
                if (it->second == part) {
                    g_names.parts.erase(it);
                    g_names.classOfPart.erase(part);
                    return 0;
                }
            return 2;
        };
        p.abRemoveCurrentName = [](const char* name, int32_t length) -> int32_t {
            return g_names.classes.erase(std::string(name, static_cast<size_t>(length))) ? 0 : 3;
        };
        kv::lateTable<PartsApi>().install(&p);
        MaterialsApi m = kv::materials::api();
        m.m_bclchk = [](int32_t, int32_t n, const float*, int32_t* out) -> int32_t {
            *out = n < 1 ? 0 : 60 + n;
            return n < 1 ? 2 : 0;
        };
        m.bcSelectTexDb = [] { return int32_t{0}; };
        kv::lateTable<MaterialsApi>().install(&m);
        OutputApi o = kv::output::api();
        g_textures = 0;
        o.biImageToTexture = [](int32_t, const char*, const char*, const double* frame, double width, double height,
                                double* stream, int32_t capacity, int32_t* words, int32_t*, int32_t,
                                int32_t* idCount) -> int32_t {
            ++g_textures;
            *idCount = 0;
            if (capacity < 5) return 1002;
            const int32_t h[2] = {10005, 4};
            std::memcpy(stream, h, 8);
            stream[1] = frame[0], stream[2] = frame[1];
            stream[3] = frame[0] + width, stream[4] = frame[1] + height;
            *words = 5;
            return 0;
        };
        kv::lateTable<OutputApi>().install(&o);
        temp = dir_.file("TMP");
        std::filesystem::create_directory(temp);
        const std::string folder = temp + "/";
        b1SetConfigValue("TEMPORARY", 9, folder.data(), static_cast<int32_t>(folder.size()));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        bkOptionSet(kv::sxf::kSxfInteractive, 0);
        bkOptionSet(kv::sxf::kSxfOpenSheetWindow, 0);
    }
    void TearDown() override
    {
        undo_close();
        kv::sxf::bkiOptionsReset();
        kv::lateTable<PartsApi>().install(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::lateTable<OutputApi>().install(nullptr);
        SxfDrawing::TearDown();
    }
    // Imports w as plan.sfc; the log written meanwhile in log.
    int32_t import(const Writer& w, int32_t* made = nullptr)
    {
        const std::string path = dir_.file("plan.sfc");
        EXPECT_TRUE(w.save(path));
        int32_t sheetOut = -1, r = -1;
        log = logOf([&] { r = bktxfi(path.c_str(), -1, 100, &sheetOut); });
        if (made) *made = sheetOut;
        return r;
    }
    // Every figure filed in a cell, oldest first.
    static std::vector<std::vector<double>> cellFigures(int32_t cell)
    {
        std::vector<std::vector<double>> out;
        int32_t ids[200] = {}, n = 0, cursor = 0;
        if (cell > 0) m_a4sfh(cell, 4, ids, 200, 1, &n, &cursor);
        for (int32_t i = 0; i < n && i < 200; ++i) out.push_back(figureOfEntry(ids[i]));
        return out;
    }
    static int32_t sheetNamed(const std::string& name)
    {
        int32_t id = 0;
        cwgSheetNametoKer(name.data(), static_cast<int32_t>(name.size()), &id);
        return id;
    }
    int32_t undoSteps()
    {
        int32_t canUndo = 0, canRedo = 0;
        undo_state(&canUndo, &canRedo);
        return canUndo;
    }
    // The files of the temporary folder (the undo journal keeps its own there).
    std::vector<std::string> temporaryFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(temp)) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool importClassLeft() const
    {
        for (const auto& [name, id] : g_names.classes)
            if (name.rfind("SXF0", 0) == 0) return true;
        return false;
    }

    std::string temp, log;
};

TEST_F(SxfImport, AWholeFileBecomesANewSheetInOneUndoStep)
{
    const int32_t before = undoSteps();
    const std::vector<std::string> journalFiles = temporaryFiles();
    int32_t made = 0;
    ASSERT_EQ(import(planFile(), &made), 0) << log;
    ASSERT_NE(made, 0);
    EXPECT_EQ(made, sheetNamed(kPlanSheet));
    int32_t current = 0;
    b0GetCurGroupId(1, &current);
    EXPECT_EQ(current, made);
    EXPECT_EQ(azerr, 0);
    // The sheet's layers, with the wall's figures of every kind.
    int32_t wallCell = 0, axisCell = 0, layer = 0;
    b0FindLayerByName(1, ("ST" + kPlanWall).c_str(), -1, &layer);
    b0FindCell(1, layer, made, &wallCell);
    b0FindLayerByName(1, "STAXIS", -1, &layer);
    b0FindCell(1, layer, made, &axisCell);
    ASSERT_NE(wallCell, 0);
    ASSERT_NE(axisCell, 0);
    std::vector<int32_t> codes;
    for (const auto& f : cellFigures(wallCell)) {
        size_t k = 0;
        while (k < f.size() && (halves(f[k]).a == 137 || halves(f[k]).a < 100))
            k += 1 + static_cast<size_t>(halves(f[k]).b);
        if (k < f.size()) codes.push_back(halves(f[k]).a);
    }
    for (const int32_t code : {10005, 10010, 10044, 10130, 10149})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 1) << code;
    // The part, its placement and the symbol's on the second layer.
    EXPECT_GE(cellFigures(axisCell).size(), 2u);
    EXPECT_EQ(g_textures, 1);
    // The log section.
    EXPECT_NE(log.find("--< SXF\x93\xfc\x97\xcd >--"), std::string::npos) << log;
    // "入力ファイル名【 " and " 】", as the log holds them (Shift-JIS).
    const std::string fileLine =
        "\x93\xfc\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x81\x79 " + dir_.file("plan.sfc") + " \x81\x7a";
    EXPECT_NE(log.find(fileLine), std::string::npos) << log;
    EXPECT_EQ(log.find("KLV_CODE"), std::string::npos) << log;
    EXPECT_EQ(log.find("Err ="), std::string::npos) << log;
    EXPECT_EQ(temporaryFiles(), journalFiles);
    // One step takes it all back.
    EXPECT_EQ(undoSteps(), before + 1);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(sheetNamed(kPlanSheet), 0);
}

TEST_F(SxfImport, ASheetWithoutAScaleTakesTheCallersAndItsFiguresGrowToIt)
{
    int32_t made = 0;
    ASSERT_EQ(import(planFile(), &made), 0) << log;
    int32_t view[7] = {};
    ASSERT_EQ(cwReadSheetView(made, view), 0);
    EXPECT_EQ(view[0], 100);
    int32_t layer = 0, cell = 0;
    b0FindLayerByName(1, ("ST" + kPlanWall).c_str(), -1, &layer);
    b0FindCell(1, layer, made, &cell);
    bool found = false;
    for (const auto& f : cellFigures(cell))
        if (const std::vector<double> line = firstLine(f); !line.empty()) {
            EXPECT_EQ(line, (std::vector<double>{100, 200, 300, 400}));
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(SxfImport, ASecondImportMakesItsOwnSheetAndClassesAndFindsTheSymbolPart)
{
    int32_t first = 0, second = 0;
    ASSERT_EQ(import(planFile(), &first), 0) << log;
    const int32_t registered = g_names.registered;
    ASSERT_EQ(import(planFile(), &second), 0) << log;
    EXPECT_NE(second, first);
    EXPECT_EQ(second, sheetNamed(kPlanSheet + "_001"));
    // The sub-figure becomes a part of the next import's class; the
    // predefined symbol's part is found, not built again.
    EXPECT_EQ(g_names.registered, registered + 1);
    EXPECT_EQ(g_names.classes.count("SXF1\x95\x94\x95\xaa\x90\x7d"), 1u);
}

TEST_F(SxfImport, OnlyWarningsStillMakeTheSheet)
{
    PlanOptions o;
    o.layers = false;
    int32_t made = 0;
    ASSERT_EQ(import(planFile(o), &made), 0) << log;
    EXPECT_NE(made, 0);
    EXPECT_NE(log.find("KLV_CODE =  0  2  0  0 / SXF_CODE = 20041"), std::string::npos) << log;
}

TEST_F(SxfImport, AFailureLeavesNothingBehind)
{
    struct Case {
        const char* what;
        PlanOptions options;
        bool partFileFails;
        int32_t result;
    };
    PlanOptions tooManyWidths;
    tooManyWidths.widths = 17;
    const Case cases[] = {
        {"a 17th width", tooManyWidths, false, 8},
        {"the sub-figure's part file", PlanOptions{}, true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t before = undoSteps();
        const std::vector<std::string> journalFiles = temporaryFiles();
        if (c.partFileFails) {
            PartsApi p = kv::parts::api();
            p.abOpenPartFile = [](int32_t item) -> int32_t {
                for (const auto& [name, id] : g_names.classes)
                    if (id == item && name.rfind("SXF0", 0) == 0) return 1005;
                g_names.openFile = item;
                return 0;
            };
            kv::lateTable<PartsApi>().install(&p);
        }
        int32_t made = -1;
        EXPECT_EQ(import(planFile(c.options), &made), c.result) << log;
        EXPECT_EQ(azerr, c.result);
        EXPECT_EQ(made, 0);
        EXPECT_EQ(sheetNamed(kPlanSheet), 0);
        char err[32];
        std::snprintf(err, sizeof err, "( Err = %2d )", c.result);
        EXPECT_NE(log.find(err), std::string::npos) << log;
        EXPECT_EQ(undoSteps(), before);
        EXPECT_FALSE(importClassLeft());
        EXPECT_EQ(temporaryFiles(), journalFiles);
        int32_t layer = 0;
        b0FindLayerByName(1, ("ST" + kPlanWall).c_str(), -1, &layer);
        EXPECT_EQ(layer, 0);
    }
}

TEST_F(SxfImport, CancelsAndRefusedNamesChangeNothing)
{
    const int32_t before = undoSteps();
    // The file dialog cancelled; then the option dialog not ended by O K
    // (it cannot show here).
    const FileDialogBackend kept = setFileDialogBackend([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    int32_t made = -1;
    std::string text = logOf([&] { EXPECT_EQ(bktxfi("", 0, 100, &made), 0); });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(text.find("--<"), std::string::npos) << text;
    setFileDialogBackend(kept);
    bkOptionSet(kv::sxf::kSxfInteractive, 1);
    const std::string path = dir_.file("plan.sfc");
    ASSERT_TRUE(planFile().save(path));
    text = logOf([&] { EXPECT_EQ(bktxfi(path.c_str(), -1, 100, &made), 0); });
    bkOptionSet(kv::sxf::kSxfInteractive, 0);
    EXPECT_EQ(text.find("--<"), std::string::npos) << text;
    // A name of 260 bytes.
    const std::string longName(260, 'a');
    text = logOf([&] { EXPECT_EQ(bktxfi(longName.c_str(), 260, 100, &made), 0); });
    EXPECT_EQ(text.find("--<"), std::string::npos) << text;
    EXPECT_EQ(made, 0);
    EXPECT_EQ(sheetNamed(kPlanSheet), 0);
    EXPECT_EQ(undoSteps(), before);
}

}  // namespace sxf_import_test
