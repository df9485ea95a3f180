// The TABLES readers, the layer naming rules of a run, the short names and
// the image definitions.
#include "dxf/tables.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "dxf/groups.h"
#include "dxf/state.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/namedset.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "internal.h"
#include "layers/lists.h"
#include "materials/api.h"
#include "parts/api.h"

using kv::dxf::copyCut;
using kv::dxf::equalsText;
using kv::dxf::kValueSize;

namespace {

bool readable(const std::string& path)
{
    FILE* f = nullptr;
    if (m_aifopn(&f, path.c_str(), "rb") != 0 || !f) return false;
    m_aifcls(f);
    return true;
}

// Names of this form could be confused with the ST1, ST2 and so on that bdclr1 hands out as layer
// prefixes, so formName treats them separately. The test is case-sensitive.
bool beginsST(const char* name) { return name[0] == 'S' && name[1] == 'T'; }

// The drawing name before shortening; false when it does not fit 256 bytes.
bool formName(const char* n, bool entity, std::string* out)
{
    const DxfImportState* st = bdImportState();
    // Depends on the names bdclr1 has chosen for the run. With targetKind 1 and the prefix ST1,
    // WALL becomes ST1_WALL. Otherwise, with the run name DXF1, WALL stays as it is and STAIR
    // becomes DXF1_STAIR.
    if (st->targetKind == 1) {
        if (!entity && beginsST(n)) *out = n;
        else *out = std::string(st->layerPrefix) + "_" + n;
    } else {
        if (beginsST(n)) *out = std::string(st->runName) + "_" + n;
        else *out = n;
    }
    // At most 255 bytes, which leaves room for the closing zero in a 256-byte field.
    return out->size() < 256;
}

// A name value as the tables keep it: backslash-U+ codes decoded, then cut
// to max bytes.
void takeName(char* value, char* field, int32_t max)
{
    // The decoding happens in value itself, so value must be the whole kValueSize reading buffer,
    // and its undecoded text is gone afterwards. field needs max + 1 bytes.
    int32_t length = 0;
    bdDecodeUnicodeEscapes(value, kValueSize, &length);
    copyCut(field, value, max);
}

// strtol skips the blanks that pad numbers in a DXF file, so "     7" gives 7. Text that is no
// number gives 0.
int32_t toInt(const char* v) { return static_cast<int32_t>(std::strtol(v, nullptr, 10)); }
double toDouble(const char* v) { return std::strtod(v, nullptr); }

// The entry a table reader is filling (none while a dropped one's groups
// pass) and the entries stored so far.
template <class Entry>
struct TableCursor {
    // While entry is set it points at table[stored - 1], the newest slot, which is already
    // counted.
    Entry* entry = nullptr;
    int32_t stored = 0;
    void drop()
    {
        // Giving the count back lets the next entry reuse the slot. With entry null, readTable
        // passes over the remaining groups, so a handler is not called again for this entry and
        // cannot drop it twice.
        --stored;
        entry = nullptr;
    }
};

// A group handler's answer when the table reads on.
constexpr int32_t kGoOn = -1;

// Whether an entry before e already holds name in field.
template <class Entry>
bool nameTaken(const Entry* table, const Entry* e, char (Entry::*field)[256], const char* name)
{
    // The search stops short of e, so an entry is not compared with itself.
    for (const Entry* p = table; p < e; ++p)
        if (equalsText(p->*field, name)) return true;
    return false;
}

// The entry takes name unless an earlier one has it; then it is dropped.
template <class Entry>
void keepName(TableCursor<Entry>& c, const Entry* table, const char (&name)[256])
{
    // May leave c.entry null, so a handler must not go through the cursor after this call.
    if (nameTaken(table, c.entry, &Entry::name, name)) c.drop();
    else std::memcpy(c.entry->name, name, sizeof name);
}

struct NoClose {
    template <class Entry>
    void operator()(Entry*) const
    {
    }
};

// One table's groups up to its ENDTAB, with the statuses of the readers. A
// group 0 closes the entry being read and opens one of kind, cleared and
// then set up by open; the other groups of a kept entry go to group, which
// answers kGoOn or the status to stop with.
template <class Entry, class Open, class Group, class Close = NoClose>
int32_t readTable(FILE* file, int32_t* count, const char* kind, Entry* table, int32_t capacity, Open open, Group group,
                  Close close = {})
{
    std::vector<char> value(kValueSize);
    // Counting goes on from *count, so a further table of the same kind adds to the entries
    // already stored.
    TableCursor<Entry> c{nullptr, *count};
    for (;;) {
        int32_t code = 0;
        int32_t r = kv::dxf::nextGroup(file, &code, value.data(), kValueSize);
        if (r != 0) {
            *count = c.stored;
            return r;
        }
        const char* v = value.data();
        if (code == 0) {
            // Closing comes before the ENDTAB test so that the last entry is finished as well. The
            // entry is null before the first one and after a drop, so a close handler has to
            // accept null.
            close(c.entry);
            *count = c.stored;
            if (equalsText(v, "ENDTAB")) return 0;
            if (!equalsText(v, kind)) return 11;
            // capacity is the number of entries the caller made room for; one more, or no table at
            // all, stops the reading with 1.
            if (!table || c.stored >= capacity) return 1;
            c.entry = &table[c.stored++];
            *c.entry = Entry{};
            // The slot may hold the remains of a dropped entry, so it is cleared first; open then
            // sets the defaults that are not zero.
            open(*c.entry);
            continue;
        }
        // Passes over both the groups of the table's head, which come before its first entry, and
        // the rest of a dropped entry.
        if (!c.entry) continue;
        r = group(code, value.data(), c);
        if (r != kGoOn) {
            *count = c.stored;
            return r;
        }
    }
}

// A path of this system's separators, for the picture readers that open it
// as it stands; a backslash that is the second byte of a character stays.
std::string withSlashes(std::string path)
{
    for (size_t i = 0; i < path.size(); ++i) {
        // A result of 3 marks the first byte of a two-byte character, and both bytes are stepped
        // over. In Shift-JIS the character 95 5C ends in the code of a backslash; changing that
        // byte would spoil the name.
        if (m_aaachk(path.c_str() + i) == 3) {
            ++i;
            continue;
        }
        if (path[i] == '\\') path[i] = '/';
    }
    return path;
}

// Where the picture of an image definition is read from: a relative path
// from the DXF file's folder; a path that names nothing there (the drive of
// the machine that wrote the file) by its name in that folder, where
// drawings and their pictures travel together.
std::string pictureAt(const std::string& path, const char* folder)
{
    // Absolute means a leading slash or backslash, or a drive such as C: in front. The cast
    // matters because isalpha is undefined for the negative values a plain char can have.
    const bool absolute = (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
                          (path.size() > 1 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])));
    // The two are joined as they stand, so folder must end with its separator.
    const std::string given = absolute ? path : folder + path;
    if (readable(given)) return withSlashes(given);
    int32_t separator = -1;
    if (m_aayen(path.c_str(), static_cast<int32_t>(path.size()), &separator) != 0) return given;
    // For C:\pics\a.png the separator is at index 7, so with the folder /work/ the file tried is
    // /work/a.png. If that cannot be opened either, the path first tried is returned unchanged.
    const std::string beside = folder + path.substr(static_cast<size_t>(separator) + 1);
    return readable(beside) ? withSlashes(beside) : given;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT void bdResetShortNames(void)
{
    // Clearing the two counters is enough, since the searches stop at count and new text is
    // written from poolUsed. Numbering starts again at 0, so short forms from before the reset may
    // be given out a second time.
    auto& t = kv::dxf::runTables().shortNames;
    t.count = 0;
    t.poolUsed = 0;
}

// Makes a new entry for a long name without looking for an earlier one: the same long name
// registered twice gets two different short forms. bdShortName is the call that finds an existing
// one. out needs 39 bytes.
KV_EXPORT int32_t bdRegisterShortName(const char* name, char* out, int32_t* length)
{
    auto n = static_cast<int32_t>(std::strlen(name));
    // A name of up to 35 bytes is its own short form and takes no entry.
    if (n <= 35) {
        std::memcpy(out, name, static_cast<size_t>(n) + 1);
        *length = n;
        return 0;
    }
    auto& t = kv::dxf::runTables().shortNames;
    // The pool needs the name and its closing zero. Both limits are tested before anything
    // changes, so a refusal leaves the table as it was.
    if (t.count >= kv::dxf::ShortNameTable::kEntries || kv::dxf::ShortNameTable::kPool - t.poolUsed < n + 1)
        return kv::fail(1);
    const int32_t k = t.count++;
    std::memcpy(t.pool + t.poolUsed, name, static_cast<size_t>(n) + 1);
    t.offset[k] = t.poolUsed;
    t.length[k] = n;
    t.poolUsed += n + 1;
    char* s = t.shortForm[k];
    // The short form is the first 35 bytes and the entry's number in three digits, so entry 7 ends
    // in 007. The number keeps apart long names that begin alike.
    std::memcpy(s, name, 35);
    int32_t cut = 0;
    m_aambcut(name, n, 35, &cut);
    // cut is below 35 when byte 35 is the first half of a two-byte character. An underscore takes
    // its place, as the half would otherwise join with the first digit.
    if (cut < 35) s[34] = '_';
    int32_t digits = 0;
    m_aaitoa0(k, 3, s + 35, &digits);
    s[38] = '\0';
    std::memcpy(out, s, 39);
    *length = 38;
    return 0;
}

KV_EXPORT int32_t bdShortName(const char* name, char* out, int32_t* length)
{
    auto n = static_cast<int32_t>(std::strlen(name));
    if (n > 35) {
        const auto& t = kv::dxf::runTables().shortNames;
        // Going up from 0 returns the earliest entry of a name. The lengths are compared first, so
        // memcmp runs only on names of equal size.
        for (int32_t k = 0; k < t.count; ++k) {
            if (t.length[k] == n && std::memcmp(t.pool + t.offset[k], name, static_cast<size_t>(n)) == 0) {
                std::memcpy(out, t.shortForm[k], 39);
                *length = 38;
                return 0;
            }
        }
    }
    // A long name not met before is registered here, so asking again gives the same short form.
    return bdRegisterShortName(name, out, length);
}

KV_EXPORT int32_t bdEntityLayerName(const char* dxfName, char* out, int32_t* length)
{
    std::string formed;
    if (!formName(dxfName, true, &formed)) return kv::fail(19);
    // Goes through the search, not straight to registering, so that an entity gets the short form
    // its layer was registered under.
    if (bdShortName(formed.c_str(), out, length) != 0) return kv::fail(19);
    return 0;
}

KV_EXPORT int32_t bdDxfLayerIndex(const char* name)
{
    const DxfImportState* st = bdImportState();
    if (!st->layers) return -1;
    for (int32_t i = 0; i < st->counts.layer; ++i)
        if (equalsText(st->layers[i].dxfName, name)) return i;
    return -1;
}

// Looks ahead through the ENTITIES section for layers that have no entry in the LAYER table and
// appends one for each that can be named. The file is set back afterwards. The layer array may be
// replaced, so pointers into it taken before the call must not be used after it.
KV_EXPORT int32_t bdLayersOfEntities(FILE* file)
{
    DxfImportState* st = bdImportState();
    if (!st->layers || st->noTables == 1) return 0;
    const int32_t at = m_aiftel(file);
    // Stays -1 unless the end of ENTITIES is reached with no OBJECTS section before it; then it is
    // the position just behind that ENDSEC.
    st->afterEntities = -1;
    std::vector<char> value(kValueSize);
    std::set<std::string> seen;
    std::vector<std::string> missing;
    bool entities = false, nameNext = false;
    // The sections as bdObjectsScan names them: any OBJECTS before the end
    // of the entities leaves that scan to read everything.
    bool objectsNameNext = false, objects = false;
    int32_t code = 0;
    while (kv::dxf::nextGroup(file, &code, value.data(), kValueSize) == 0) {
        const char* v = value.data();
        if (code == 2 && objectsNameNext) {
            objectsNameNext = false;
            objects = objects || equalsText(v, "OBJECTS");
        } else if (code == 0 && std::strncmp(v, "SECTION", 7) == 0) {
            objectsNameNext = true;
        }
        if (code == 0) {
            // The group 2 after SECTION is the section's name. Any other group 0 in between
            // cancels the wait, so a later group 2 is not mistaken for one.
            nameNext = equalsText(v, "SECTION");
            if (entities && equalsText(v, "ENDSEC") && !objects && !objectsNameNext) st->afterEntities = m_aiftel(file);
            if ((entities && equalsText(v, "ENDSEC")) || std::strncmp(v, "EOF", 3) == 0) break;
            continue;
        }
        if (code == 2 && nameNext) {
            nameNext = false;
            entities = equalsText(v, "ENTITIES");
            continue;
        }
        if (!entities || code != 8) continue;
        // The name as the entity's common groups will take it.
        int32_t length = 0;
        bdDecodeUnicodeEscapes(value.data(), kValueSize, &length);
        char name[256];
        copyCut(name, v, 255);
        // seen lets a layer used by thousands of entities be looked up once. missing keeps the
        // order of first appearance, which becomes the order of the new entries.
        if (name[0] != '\0' && seen.insert(name).second && bdDxfLayerIndex(name) < 0) missing.emplace_back(name);
    }
    if (at >= 0) m_aifsek(file, at, SEEK_SET);
    if (missing.empty()) return 0;
    const int32_t n = st->layerCount;
    auto* grown = new (std::nothrow) DxfLayerEntry[static_cast<size_t>(n) + missing.size() + 1]();
    if (!grown) return kv::fail(14);
    std::copy(st->layers, st->layers + n, grown);
    int32_t added = 0;
    for (const std::string& name : missing) {
        // added grows only when an entry is complete, so a refused name leaves its slot to the
        // next one. The short name is registered last of the three tests, so a name refused by the
        // others takes no room in that table.
        DxfLayerEntry& e = grown[n + added];
        std::string formed;
        int32_t length = 0;
        // A name the drawing cannot take leaves its entities out, with the
        // run's warning as every entity left out.
        if (!formName(name.c_str(), false, &formed) ||
            nameTaken(grown, &e, &DxfLayerEntry::drawingName, formed.c_str()) ||
            bdRegisterShortName(formed.c_str(), e.drawingName, &length) != 0) {
            e = DxfLayerEntry{};
            continue;
        }
        std::snprintf(e.dxfName, sizeof e.dxfName, "%s", name.c_str());
        std::snprintf(e.lineType, sizeof e.lineType, "CONTINUOUS");
        e.colour = 7;
        // The same value bdReadLayerTable gives a layer that has no group 370.
        e.lineWeight = -3;
        ++added;
    }
    // The old array goes only after its entries have been copied and the new ones filled in. Both
    // counts are then set, as bdDxfLayerIndex searches up to counts.layer.
    delete[] st->layers;
    st->layers = grown;
    st->layerCount = n + added;
    st->counts.layer = n + added;
    return 0;
}

KV_EXPORT void bdSetVersionClass(int32_t value) { bdImportState()->versionClass = value; }
KV_EXPORT int32_t bdGetVersionClass(void) { return bdImportState()->versionClass; }

KV_EXPORT int32_t bdReadLayerTable(FILE* file, int32_t* count)
{
    DxfImportState* st = bdImportState();
    // Writers put the flags before the colour: a frozen layer is made off
    // when its entry closes, whichever group came first.
    bool frozen = false;
    return readTable(
        file, count, "LAYER", st->layers, st->counts.layer,
        [&frozen](DxfLayerEntry& e) {
            e.lineWeight = -3;
            // The flag is shared by the three handlers and must not pass from one layer to the
            // next.
            frozen = false;
        },
        [st, &frozen](int32_t code, char* value, TableCursor<DxfLayerEntry>& c) {
            DxfLayerEntry* e = c.entry;
            const char* v = value;
            switch (code) {
            case 2: {
                char dxfName[256];
                takeName(value, dxfName, 255);
                if (dxfName[0] == '\0' || nameTaken(st->layers, e, &DxfLayerEntry::drawingName, dxfName)) {
                    c.drop();
                    break;
                }
                std::string formed;
                int32_t length = 0;
                if (!formName(dxfName, false, &formed)) {
                    // The entry is dropped before the error is returned, so the count the caller
                    // gets does not include a layer without a name.
                    c.drop();
                    return kv::fail(19);
                }
                if (bdRegisterShortName(formed.c_str(), e->drawingName, &length) != 0) {
                    c.drop();
                    return 1;
                }
                std::memcpy(e->dxfName, dxfName, sizeof dxfName);
                break;
            }
            case 6: copyCut(e->lineType, v, 127); break;
            case 62: e->colour = toInt(v); break;
            case 370: e->lineWeight = toInt(v); break;
            // Bit 1 alone decides: 5 is frozen, 4 is not.
            case 70: frozen = (toInt(v) & 1) != 0; break;
            default: break;
            }
            return kGoOn;
        },
        [&frozen](DxfLayerEntry* e) {
            // A negative colour marks a layer that is off, so 3 becomes -3. Testing for a positive
            // colour keeps a layer that is already off from being switched on again.
            if (e && frozen && e->colour > 0) e->colour = -e->colour;
        });
}

KV_EXPORT int32_t bdReadStyleTable(FILE* file, int32_t* count)
{
    DxfImportState* st = bdImportState();
    return readTable(
        file, count, "STYLE", st->styles, st->counts.style, [](DxfStyleEntry& e) { e.widthFactor = 1; },
        [st](int32_t code, char* value, TableCursor<DxfStyleEntry>& c) {
            DxfStyleEntry* e = c.entry;
            const char* v = value;
            switch (code) {
            case 2: {
                char name[256];
                takeName(value, name, 255);
                // On a repeated style name the first entry stands and the groups that follow for
                // the second are passed over.
                keepName(c, st->styles, name);
                break;
            }
            case 3: takeName(value, e->font, 255); break;
            case 4: takeName(value, e->bigFont, 255); break;
            case 40: e->height = toDouble(v); break;
            case 41: e->widthFactor = toDouble(v); break;
            case 50: e->oblique = toDouble(v); break;
            case 70: e->flags = toInt(v); break;
            case 71: e->mirrorFlags = toInt(v); break;
            default: break;
            }
            return kGoOn;
        });
}

KV_EXPORT int32_t bdReadDimStyleTable(FILE* file, int32_t* count)
{
    DxfImportState* st = bdImportState();
    return readTable(
        file, count, "DIMSTYLE", st->dimStyles, st->counts.dimStyle, [](DxfDimStyleEntry& e) { e.value = 1; },
        [st](int32_t code, char* value, TableCursor<DxfDimStyleEntry>& c) {
            if (code == 2) {
                char name[256];
                takeName(value, name, 255);
                keepName(c, st->dimStyles, name);
            } else if (code == 77) {
                c.entry->value = toInt(value);
            }
            return kGoOn;
        });
}

KV_EXPORT int32_t bdReadLineTypeTable(FILE* file, int32_t* count)
{
    static const struct {
        const char* name;
        int32_t number;
    } kBuiltIn[] = {{"CONTINUOUS", 1}, {"BORDER", 7}, {"CENTER", 4}, {"DASHDOT", 4}, {"DASHED", 2},
                    {"DIVIDE", 7},     {"DOT", 3},    {"HIDDEN", 2}, {"PHANTOM", 7}, {"DOT(ISO)", 3}};
    DxfImportState* st = bdImportState();
    bool taking = false;
    float dashes[50];
    int32_t dashCount = 0;
    int32_t last73 = 0;
    double last40 = 0;
    auto finish = [&](DxfLineTypeEntry* e) {
        // An entry that fails any of these conditions keeps the number 1 that start gave it. That
        // covers a continuous type, which has no dashes.
        if (!e || !taking || dashCount < 1 || last73 <= 0 || last40 <= 0) return;
        // The name goes before the pattern: "Dashed" gets 2 whatever its dashes are, as case is
        // ignored. Other names are matched by their dashes.
        for (const auto& b : kBuiltIn) {
            if (strcasecmp(e->name, b.name) == 0) {
                e->number = b.number;
                return;
            }
        }
        int32_t number = 0;
        kv::materials::api().m_bclchk(0, dashCount, dashes, &number);
        // An answer of 0 leaves the entry at 1.
        if (number != 0) e->number = number;
    };
    auto start = [&](DxfLineTypeEntry& e) {
        e.number = 1;
        taking = true;
        dashCount = 0;
    };
    auto group = [&](int32_t code, char* value, TableCursor<DxfLineTypeEntry>& c) {
        if (!taking) return kGoOn;
        const char* v = value;
        switch (code) {
        case 2: {
            char name[256];
            copyCut(name, v, 255);
            keepName(c, st->lineTypes, name);
            break;
        }
        case 73:
            last73 = toInt(v);
            // dashes holds 50 values. A larger announced count stops the table here with 1; dashes
            // beyond 50 that were not announced stop it below with 12.
            if (last73 > 50) return 1;
            break;
        case 74:
            if (toInt(v) != 0) {
                c.entry->number = 1;
                // A dash with a non-zero group 74 settles the type as number 1. The rest of the
                // entry is ignored, and finish leaves the number alone.
                taking = false;
            }
            break;
        case 40: last40 = toDouble(v); break;
        case 49:
            if (dashCount >= 50) return 12;
            dashes[dashCount++] = static_cast<float>(toDouble(v));
            break;
        default: break;
        }
        return kGoOn;
    };
    return readTable(file, count, "LTYPE", st->lineTypes, st->counts.lineType, start, group, finish);
}

KV_EXPORT DxfImageDefTable* bdImageDefs(void) { return &kv::dxf::runTables().images; }

KV_EXPORT int32_t bdReadImageDef(FILE* file)
{
    DxfImportState* st = bdImportState();
    DxfImageDefTable& t = kv::dxf::runTables().images;
    std::vector<char> value(kValueSize);
    std::string path;
    int32_t handle = 0;
    for (;;) {
        const int32_t at = m_aiftel(file);
        int32_t code = 0;
        int32_t r = kv::dxf::nextGroup(file, &code, value.data(), kValueSize);
        if (r != 0) return r;
        if (code == 5) {
            int32_t length = 0;
            m_aastrc(value.data(), static_cast<int32_t>(std::strlen(value.data())), &length);
            int32_t h = 0;
            // One to eight hexadecimal digits are taken, so 1F gives 31. Anything else leaves the
            // handle at 0.
            handle = length >= 1 && length <= 8 && m_aaxtoi(value.data(), length, &h) == 0 ? h : 0;
        } else if (code == 1) {
            path = value.data();
        } else if (code == 0) {
            const char* v = value.data();
            if (equalsText(v, "ENDBLK") || equalsText(v, "BLOCK")) return 0;
            // The group 0 that ends the definition belongs to the next object, so it is given
            // back. An ENDSEC stays consumed.
            if (!equalsText(v, "ENDSEC") && at >= 0) m_aifsek(file, at, SEEK_SET);
            path = pictureAt(path, st->fileFolder);
            if (path.size() >= 256 || t.count >= 256) {
                // A path too long for the field, or a full table, costs this one picture: the run
                // gets its warning and the import goes on.
                bdSetWarning(1);
                return 0;
            }
            DxfImageDef& d = t.entries[t.count++];
            std::memcpy(d.path, path.c_str(), path.size() + 1);
            d.handle = handle;
            return 0;
        }
    }
}

// Finds the first number whose names are still free and leaves them in runName and layerPrefix.
// formName builds on both, so this has to run before any layer is named.
KV_EXPORT int32_t bdclr1(void)
{
    DxfImportState* st = bdImportState();
    st->noTables = 0;
    st->runClass = 0;
    st->layerPrefix[0] = '\0';
    std::vector<char> name(256);
    for (int32_t n = 1; n < 100000; ++n) {
        int32_t id = 0;
        if (st->targetKind == 1) {
            std::snprintf(st->runName, sizeof st->runName, "STDXF%d", n);
            std::snprintf(st->layerPrefix, sizeof st->layerPrefix, "ST%d", n);
            kv::parts::api().abFindClass(st->runName, static_cast<int32_t>(std::strlen(st->runName)), &id);
            if (id != 0) continue;
            const size_t prefix = std::strlen(st->layerPrefix);
            bool taken = false;
            for (int32_t k = 0; !taken; ++k) {
                int32_t layer = b0GetLayerId(1, k);
                if (layer == 0) {
                    // Index 0 may have no layer without the list being at its end; from 1 on, a 0
                    // ends it.
                    if (k == 0) continue;
                    break;
                }
                int32_t length = 0;
                if (m_a5inqs(layer, name.data(), 255, &length) != 0) continue;
                // Just the beginning is compared, so ST10_WALL also counts against ST1, and the
                // search moves on to a number that no layer name begins with.
                taken =
                    length >= static_cast<int32_t>(prefix) && std::memcmp(name.data(), st->layerPrefix, prefix) == 0;
            }
            if (taken) continue;
            return 0;
        }
        std::snprintf(st->runName, sizeof st->runName, "DXF%d", n);
        const auto length = static_cast<int32_t>(std::strlen(st->runName));
        b0ggni(3, st->runName, length, &id);
        if (id != 0) continue;
        // The name has to be free in both places, as b0ggni knows it and as a class of the parts.
        kv::parts::api().abFindClass(st->runName, length, &id);
        if (id != 0) continue;
        return 0;
    }
    // All 99999 numbers are taken. Both names are emptied so that the last one tried is not used
    // by mistake.
    st->runName[0] = '\0';
    st->layerPrefix[0] = '\0';
    return kv::fail(14);
}

KV_END_C
