// The section walks before the entities.
#include "dxf/sections.h"

#include "dxf/blocks.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "dxf/groups.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/codepage.h"
#include "internal.h"
#include "parts/api.h"

using kv::dxf::equalsText;
using kv::dxf::kValueSize;

namespace {

// Reads one group at a time into code and value. It holds nothing back from the file, so other
// readers can take over the same FILE between two calls. The pointer from v() shows the next
// group's text after next().
struct Reader {
    FILE* file;
    std::vector<char> value = std::vector<char>(kValueSize);
    int32_t code = 0;
    int32_t next() { return kv::dxf::nextGroup(file, &code, value.data(), kValueSize); }
    const char* v() const { return value.data(); }
};

// Opens the section the reader expects: 0 with *mine 1 inside it, or with
// *mine 0 after going back to where the reader was called.
int32_t openSection(Reader& in, const char* expected, bool* mine)
{
    *mine = false;
    const int32_t at = m_aiftel(in.file);
    int32_t r = in.next();
    if (r != 0) return r;
    // A section can only begin with a 0 group; anything else means the walk is out of step, and
    // the caller gets 11.
    if (in.code != 0) return 11;
    if (equalsText(in.v(), "SECTION")) {
        while ((r = in.next()) == 0 && in.code != 2 && in.code != 0) {
        }
        if (r != 0) return r;
        if (in.code == 2 && equalsText(in.v(), expected)) {
            *mine = true;
            return 0;
        }
    }
    // Going back leaves the SECTION group for the next walk, so a section that is absent costs
    // nothing and is no error.
    if (at >= 0) m_aifsek(in.file, at, SEEK_SET);
    return 0;
}

// The index is an offset from appid in countAt, so the order of the names must be that of the
// members of DxfTableCounts.
int32_t tableIndex(const char* name)
{
    static const char* const kNames[9] = {"APPID", "BLOCK_RECORD", "DIMSTYLE", "LTYPE", "LAYER",
                                          "STYLE", "UCS",          "VIEW",     "VPORT"};
    for (int32_t i = 0; i < 9; ++i)
        if (equalsText(name, kNames[i])) return i;
    return -1;
}

int32_t* countAt(DxfTableCounts& c, int32_t i) { return &c.appid + i; }

// Takes a variable once all its groups are in. The name decides which of them counts: text for
// $ACADVER, text3 for $DWGCODEPAGE, v70 for $PDMODE, v40 for $PDSIZE. Other variables are passed
// over.
void applyVariable(FILE* file, const std::vector<char>& name, const std::vector<char>& text,
                   const std::vector<char>& text3, double v40, int32_t v70)
{
    DxfImportState* st = bdImportState();
    const char* n = name.data();
    if (equalsText(n, "$ACADVER")) {
        const char* t = text.data();
        bdSetVersionClass(equalsText(t, "AC1006") || equalsText(t, "AC1009") ? 12 : 2000);
        // AC1021 (R2007) and later are written in UTF-8 whatever their
        // $DWGCODEPAGE says, and whatever the classifier of the whole file
        // took a few high bytes for ("15°" for half-width kana). A file
        // that is no UTF-8 at all is read as classified, and so is one of
        // ASCII alone: it reads the same either way, and its texts stay
        // Shift-JIS, which a Shift-JIS exchange file carries unchanged.
        const bool unicode = std::strncmp(t, "AC", 2) == 0 && std::atoi(t + 2) >= 1021;
        // utf8Throughout stands last, so the file is looked through only when version and encoding
        // leave the question open.
        if (unicode && st->fileEncoding != AZ_TEXT_ASCII && st->fileEncoding != AZ_TEXT_UTF8 &&
            st->fileEncoding != AZ_TEXT_UTF8_BOM && kv::dxf::utf8Throughout(file)) {
            st->fileEncoding = AZ_TEXT_UTF8;
            st->codePage1252 = 0;
        }
    } else if (equalsText(n, "$PDMODE")) {
        st->pointMode = v70;
    } else if (equalsText(n, "$PDSIZE")) {
        st->pointSize = v40;
    } else if (equalsText(n, "$DWGCODEPAGE")) {
        // Depends on fileEncoding, which $ACADVER may have changed just before, so the order of
        // the two variables in the file matters.
        st->codePage1252 = strcasecmp(text3.data(), "ANSI_1252") == 0 && st->fileEncoding != 2 && st->fileEncoding != 3;
    }
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdPointStyle(int32_t pdmode)
{
    // The bits 32 and 64 are taken off first, and 64 wins over 32: 33 gives 4, 65 and 97 give 0,
    // 35 gives 5. A mode with no case, such as 34, comes back whole with its bits.
    const int32_t m = pdmode & ~(32 | 64);
    switch (m) {
    case 0: return 1;
    case 1: return (pdmode & 64) ? 0 : (pdmode & 32) ? 4 : 1;
    case 3: return 5;
    case 4: return 1;
    default: return pdmode;
    }
}

KV_EXPORT int32_t bdHeaderIn(FILE* file)
{
    DxfImportState* st = bdImportState();
    // -1 stands for a mode the file did not give; finish leaves it alone and translates any other
    // once, at the end.
    st->pointMode = -1;
    st->pointSize = 0;
    auto finish = [st]() {
        if (st->pointMode != -1) st->pointMode = bdPointStyle(st->pointMode);
        return 0;
    };
    Reader in{file};
    bool mine = false;
    int32_t r = openSection(in, "HEADER", &mine);
    if (r != 0) return r;
    if (!mine) return finish();
    std::vector<char> name(kValueSize), text(kValueSize), text3(kValueSize);
    double v40 = 0;
    int32_t v70 = 0;
    for (;;) {
        if ((r = in.next()) != 0) return r;
        switch (in.code) {
        case 0:
            if (!equalsText(in.v(), "ENDSEC")) return 11;
            applyVariable(file, name, text, text3, v40, v70);
            return finish();
        case 9:
            // Group 9 names the next variable, so the one before it is complete only now; the last
            // is applied at ENDSEC. The values are reset so that a number does not pass from one
            // variable to the next.
            applyVariable(file, name, text, text3, v40, v70);
            name = in.value;
            text3[0] = '\0';
            v40 = 0;
            v70 = 0;
            break;
        case 1: text = in.value; break;
        case 3: text3 = in.value; break;
        case 40: v40 = std::strtod(in.v(), nullptr); break;
        case 70: v70 = static_cast<int32_t>(std::strtol(in.v(), nullptr, 10)); break;
        default: break;
        }
    }
}

KV_EXPORT int32_t bdClassesSkip(FILE* file)
{
    Reader in{file};
    bool mine = false;
    int32_t r = openSection(in, "CLASSES", &mine);
    if (r != 0 || !mine) return r;
    while ((r = in.next()) == 0)
        if (in.code == 0 && equalsText(in.v(), "ENDSEC")) return 0;
    return r;
}

// Counts the table entries so that bdAllocTables can size its arrays, then goes back so that
// bdTablesIn can read the same section.
KV_EXPORT int32_t bdTablesCount(FILE* file)
{
    DxfImportState* st = bdImportState();
    st->counts = DxfTableCounts{};
    const int32_t at = m_aiftel(file);
    Reader in{file};
    bool mine = false;
    int32_t r = openSection(in, "TABLES", &mine);
    if (r != 0) return r;
    if (!mine) {
        st->noTables = 1;
        return 0;
    }
    while ((r = in.next()) == 0) {
        // Only 0 groups count. The name of a table itself comes in a group 2 after TABLE, so a
        // LAYER table with three entries gives 3, not 4.
        if (in.code != 0) continue;
        if (equalsText(in.v(), "ENDSEC")) break;
        int32_t i = tableIndex(in.v());
        if (i >= 0) ++*countAt(st->counts, i);
    }
    if (r != 0) return r;
    if (at >= 0) m_aifsek(file, at, SEEK_SET);
    return 0;
}

KV_EXPORT int32_t bdTablesIn(FILE* file)
{
    DxfImportState* st = bdImportState();
    Reader in{file};
    bool mine = false;
    int32_t r = openSection(in, "TABLES", &mine);
    if (r != 0 || !mine) return r;
    int32_t layers = 0, styles = 0, dimStyles = 0, lineTypes = 0;
    // Only the first group 2 after TABLE names the table. Starting at true passes over one that
    // comes before any TABLE.
    bool named = true;
    for (;;) {
        if ((r = in.next()) != 0) return r;
        if (in.code == 0) {
            if (equalsText(in.v(), "ENDSEC")) break;
            if (equalsText(in.v(), "TABLE")) named = false;
            continue;
        }
        // The table readers go on from here in the same file, and this loop continues where they
        // stop. Their failures become 22 to 25, one for each kind of table.
        if (in.code != 2 || named) continue;
        named = true;
        int32_t failed = 0;
        if (equalsText(in.v(), "DIMSTYLE")) {
            failed = bdReadDimStyleTable(file, &dimStyles) ? 22 : 0;
        } else if (equalsText(in.v(), "LTYPE")) {
            failed = bdReadLineTypeTable(file, &lineTypes) ? 23 : 0;
        } else if (equalsText(in.v(), "LAYER")) {
            failed = bdReadLayerTable(file, &layers) ? 24 : 0;
        } else if (equalsText(in.v(), "STYLE")) {
            failed = bdReadStyleTable(file, &styles) ? 25 : 0;
        } else {
            // A table without a reader is passed over up to its ENDTAB.
            while ((r = in.next()) == 0 && !(in.code == 0 && equalsText(in.v(), "ENDTAB"))) {
            }
            if (r != 0) return r;
        }
        if (failed) return failed;
    }
    // The entries really read replace the counts of bdTablesCount, but only after the whole
    // section went well; an early return leaves the old ones.
    st->counts.dimStyle = dimStyles;
    st->counts.lineType = lineTypes;
    st->counts.layer = layers;
    st->counts.style = styles;
    st->layerCount = layers;
    return 0;
}

KV_EXPORT int32_t bdObjectsScan(FILE* file)
{
    const int32_t at = m_aiftel(file);
    Reader in{file};
    bool collecting = false;
    bool nameNext = false;
    int32_t r = 0;
    while ((r = in.next()) == 0) {
        // The first group 2 after SECTION is its name; later ones belong to entries and must not
        // switch collecting.
        if (in.code == 2 && nameNext) {
            nameNext = false;
            if (equalsText(in.v(), "OBJECTS")) collecting = true;
            // Matters when OBJECTS had no ENDSEC, as collecting would otherwise run on into the
            // next section.
            if (equalsText(in.v(), "BLOCKS") || equalsText(in.v(), "ENTITIES")) collecting = false;
            continue;
        }
        if (in.code != 0) continue;
        if (std::strncmp(in.v(), "EOF", 3) == 0) {
            // No OBJECTS section was finished before the end of the file, so the caller gets its
            // place back.
            if (at >= 0) m_aifsek(file, at, SEEK_SET);
            return 0;
        }
        if (std::strncmp(in.v(), "SECTION", 7) == 0) {
            nameNext = true;
            continue;
        }
        if (!collecting) continue;
        if (equalsText(in.v(), "ENDSEC")) return 0;
        if (equalsText(in.v(), "IMAGEDEF")) {
            // The result 5 is passed on as 1, any other failure as 5.
            int32_t d = bdReadImageDef(file);
            if (d == 5) return 1;
            if (d != 0) return 5;
        }
    }
    return r;
}

namespace {

// The blocks of the model and paper spaces, which are no parts: "*" since
// R13, "$" in R12 files.
bool layoutBlock(const char* name)
{
    // Only the first 11 letters after the sign are compared, whatever their case, so *Paper_Space0
    // and its like are layouts too.
    for (const char* space : {"MODEL_SPACE", "PAPER_SPACE"})
        if ((name[0] == '*' || name[0] == '$') && strncasecmp(name + 1, space, 11) == 0) return true;
    return false;
}

}  // namespace

KV_EXPORT int32_t bdBlockNamesReg(FILE* file)
{
    Reader in{file};
    bool mine = false;
    int32_t r = openSection(in, "BLOCKS", &mine);
    if (r != 0 || !mine) return r;
    bool open = false;
    std::vector<char> name(kValueSize);
    while ((r = in.next()) == 0) {
        // Taken only between BLOCK and the next 0 group, so names inside the block's entities,
        // such as that of an INSERT, are not mistaken for its own.
        if (in.code == 2 && open) {
            name = in.value;
            continue;
        }
        if (in.code != 0) continue;
        const bool endsec = equalsText(in.v(), "ENDSEC");
        if (open) {
            open = false;
            int32_t length = 0;
            // The escapes are decoded before the cut, so that it falls on the final text; 255
            // bytes and the terminator fill field.
            bdDecodeUnicodeEscapes(name.data(), kValueSize, &length);
            kv::dxf::copyCut(name.data(), name.data(), 255);
            bool registered = false;
            if (!layoutBlock(name.data()) && name[0] != '\0') {
                char field[256];
                bdCopyName(name.data(), field, &length);
                int32_t id = 0;
                kv::parts::api().abRegisterName(field, length, &id);
                registered = true;
            }
            name[0] = '\0';
            if (endsec && registered) return 0;
        }
        if (equalsText(in.v(), "BLOCK")) {
            open = true;
            name[0] = '\0';
        } else if (endsec) {
            return 0;
        }
    }
    return r;
}

KV_EXPORT int32_t bdBlocksIn(FILE* file)
{
    DxfImportState* st = bdImportState();
    // Holds for as long as bdiBL may run. The loop leaves by break, not return, so that the flag
    // is cleared after an error as well.
    st->inBlocks = 1;
    Reader in{file};
    bool mine = false;
    int32_t r = openSection(in, "BLOCKS", &mine);
    if (r == 0 && mine) {
        while ((r = in.next()) == 0) {
            if (in.code != 0) continue;
            if (equalsText(in.v(), "ENDSEC")) break;
            if (!equalsText(in.v(), "BLOCK")) continue;
            if ((r = bdiBL(file)) != 0) break;
        }
    }
    st->inBlocks = 0;
    return r;
}

KV_EXPORT int32_t bdAllocTables(void)
{
    DxfImportState* st = bdImportState();
    // The old arrays go first, so a repeated call does not leak them. Their pointers in the state
    // must be null or come from this function.
    bdFreeTables();
    // Layers and styles have at least one entry even when the file has none, and layers one more
    // beyond its count. The other two stay null at a count of 0.
    const int32_t n = st->counts.layer < 1 ? 1 : st->counts.layer;
    const int32_t s = st->counts.style < 1 ? 1 : st->counts.style;
    st->layers = new (std::nothrow) DxfLayerEntry[static_cast<size_t>(n) + 1]();
    st->styles = new (std::nothrow) DxfStyleEntry[static_cast<size_t>(s)]();
    if (st->counts.dimStyle > 0) st->dimStyles = new (std::nothrow) DxfDimStyleEntry[st->counts.dimStyle]();
    if (st->counts.lineType > 0) st->lineTypes = new (std::nothrow) DxfLineTypeEntry[st->counts.lineType]();
    if (!st->layers || !st->styles || (st->counts.dimStyle > 0 && !st->dimStyles) ||
        (st->counts.lineType > 0 && !st->lineTypes)) {
        // All or nothing: if one array cannot be had, the others are released too and 14 is
        // returned.
        bdFreeTables();
        return 14;
    }
    return 0;
}

KV_EXPORT void bdFreeTables(void)
{
    DxfImportState* st = bdImportState();
    delete[] st->layers;
    delete[] st->styles;
    delete[] st->dimStyles;
    delete[] st->lineTypes;
    // Null pointers make a second call harmless, as delete[] of null does nothing.
    st->layers = nullptr;
    st->styles = nullptr;
    st->dimStyles = nullptr;
    st->lineTypes = nullptr;
}

KV_END_C
