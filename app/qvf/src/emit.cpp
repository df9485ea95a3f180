// The export emitters: one object with what it depends on, written so that
// every id a record names is already known to the reader. The work lists
// make each record appear once: 1 objects and sets, 2 figures and other
// related records, 3 layers, groups, cells, parts, textures and pending loop
// parents (minus their ids), 4 attribute items (minus their ids) and
// options with their (option, key) pairs.
#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "attributes/items.h"
#include "db/altsets.h"
#include "db/figureread.h"
#include "db/intfile.h"
#include "graphics/agoptions.h"
#include "db/readsettings.h"
#include "db/setcopy.h"
#include "db/setstore.h"
#include "db/stream.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"
#include "layers/current.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "parts/api.h"
#include "qvf/export.h"
#include "qvf/worklists.h"
#include "members.h"
#include "view/dispswitch.h"
#include "view/override.h"

namespace kv::qvf {
namespace {

// Ids from here up are accepted by nameOf without the valid() test, and ceoCell takes such an id
// as a layer instead of looking up a cell's owner.
constexpr int32_t kNamedSet = 10000000;
// Index of the export switch read through ceExportOptionGet. While it is 0, emitGroup writes no
// group records and only moves the stream state to the group.
constexpr int32_t kGroupRecords = 3;
constexpr int32_t kNoCell = -1;  // the stream state's cell: the stream has made none current

// Zero and negative ids are turned away before the database is asked, so results of relation reads
// and words taken from figures can be passed in directly.
bool valid(int32_t id) { return id > 0 && m_a4vc(id) != 0; }

// The lookup leaves its status in azerr, and a key that is not listed is an ordinary answer here.
// The caller's azerr is put back because several failure codes are built from it later, as azerr *
// 10000 + 1.
bool inList(int32_t list, int32_t key)
{
    const int32_t saved = azerr;
    int32_t value = 0;
    const bool found = ceWorkListGet(list, key, &value) == 0;
    azerr = saved;
    return found;
}

// True when the entry was stored. Most callers need only the key as a mark that the record has
// been written, so the value defaults to 0.
bool note(int32_t list, int32_t key, int32_t value = 0) { return cekput(list, key, value) == 0; }

// Collects the whole relation in batches of 256 and keeps the order in which the ids arrive. An
// empty batch ends the loop even if the cursor is not 0, so a stuck cursor cannot keep it running;
// an invalid record gives an empty list.
std::vector<int32_t> related(int32_t a, int32_t rel)
{
    std::vector<int32_t> out;
    if (!valid(a)) return out;
    int32_t cursor = 0;
    do {
        int32_t ids[256] = {}, n = 0;
        m_a4sf(a, rel, ids, 256, &n, &cursor);
        if (n <= 0) break;
        out.insert(out.end(), ids, ids + std::min(n, 256));
    } while (cursor != 0);
    return out;
}

// Gives 0 for an invalid record, so calls can be chained: in first(first(group, 10), 5) an absent
// relation-10 record makes the whole expression 0.
int32_t first(int32_t a, int32_t rel) { return valid(a) ? m_a4sf1(a, rel) : 0; }

int32_t setOwner(int32_t record)
{
    int32_t owner = 0;
    if (valid(record)) m_a4ss(record, &owner);
    return owner;
}

// The record's first name; its length (0 none).
int32_t nameOf(int32_t record, char* buffer, int32_t max)
{
    int32_t length = 0;
    const int32_t saved = azerr;
    if (valid(record) || record >= kNamedSet) m_a5gnamx(record, 1, buffer, max, &length);
    azerr = saved;
    // A negative length is returned as max, so the caller takes the whole buffer; callers clamp
    // the result again before building a string from it.
    return length < 0 ? max : length;
}

// The kind in the stream state wins when it is 1 to 3; any other value falls back to the kind
// currently being edited. Group and layer names are looked up by this kind.
int32_t kindOfStream()
{
    const int32_t k = importState().kind;
    return k >= 1 && k <= 3 ? k : b0CurKind();
}

// Asks for the name under the stream's kind first and falls back to the record's own name. The
// buffer has one byte more than the 256 offered, and the clamp keeps the string inside it whatever
// length comes back.
std::string groupName(int32_t group)
{
    char buffer[257] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    b0GroupName(kindOfStream(), group, buffer, 256, &length);
    azerr = saved;
    if (length <= 0) length = nameOf(group, buffer, 256);
    return std::string(buffer, static_cast<size_t>(std::clamp(length, 0, 256)));
}

// Trailing blanks are cut, so a name made of blanks only becomes empty, which callers treat as
// having no name.
std::string recordName(int32_t record)
{
    char buffer[257] = {};
    const int32_t length = nameOf(record, buffer, 256);
    std::string s(buffer, static_cast<size_t>(std::clamp(length, 0, 256)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The group's coordinate-system figure: its relation 10 then 5 record.
int32_t groupFrame(int32_t group) { return first(first(group, 10), 5); }

// A group without a name counts as success and nothing is written for it; a failed write gives 2.
int32_t setCurrentGroup(int32_t group)
{
    const std::string name = groupName(group);
    if (name.empty()) return 0;
    return m_cdogrs(name.data(), static_cast<int32_t>(name.size())) == 0 ? 0 : kv::fail(2);
}

// Changes the state only and writes nothing. The frame must be set before figures are read,
// because ceodpr hands it to the figure store as the frame to read in.
void makeGroupCurrent(int32_t group)
{
    ExchangeImportState& st = importState();
    st.group = group;
    st.frame = groupFrame(group);
}

// Writes the group's creation records when it is new to the stream.
int32_t emitGroup(int32_t group)
{
    const bool groups = ceExportOptionGet(kGroupRecords) != 0;
    // A group already in the stream is not created again, only made current. With the group switch
    // off, a group never enters list 3 through this function, so later calls pass through the
    // lookups below again.
    if (inList(3, group)) {
        if (groups && setCurrentGroup(group) != 0) return 2;
        makeGroupCurrent(group);
        return 0;
    }
    const int32_t frame = groupFrame(group);
    if (frame == 0) return kv::fail(azerr * 10000 + 1);
    // The system is twelve doubles, read as 24 four-byte words starting at word 7 of the frame
    // record. The memcpy joins the halves bit for bit; converting the integers would destroy the
    // values.
    double system[12] = {};
    int32_t raw[24] = {}, got = 0;
    m_a4gdn(frame, 7, 24, raw, &got);
    std::memcpy(system, raw, sizeof raw);
    int32_t attributes = 0;
    // The first valid relation-6 record whose first type field is 0 supplies the group's
    // attributes; records with another type there are left to ceomem.
    for (const int32_t r : related(group, 6))
        if (valid(r) && m_a4gci1(r) == 0) {
            attributes = r;
            break;
        }
    const int32_t kind = kindOfStream();
    double value = 0;
    int32_t ints[7] = {}, intCount = 0;
    // A model group carries one double and a sheet group seven integers. A drawing group, or one
    // without an attribute record, goes out with value 0 and no integers.
    if (kind == 3 && attributes != 0) {
        value = m_a4gdd(attributes, 1);
    } else if (kind == 1 && attributes != 0) {
        m_a4gdn(attributes, 1, 7, ints, &got);
        intCount = 7;
    }
    if (groups) {
        const std::string name = groupName(group);
        if (m_cdogrc(group, name.data(), static_cast<int32_t>(name.size()), value, system, ints, intCount) != 0)
            return kv::fail(2);
        if (!note(3, group)) return kv::fail(2);
        // The creation record comes first, because the attribute items and the sheet group links
        // name the group by its id. The group is made current after them, ready for the records
        // that follow.
        ceomem(0, group, 1);
        if (kind == 1) ceoSheetGroup(group);
        if (setCurrentGroup(group) != 0) return 2;
    }
    makeGroupCurrent(group);
    return 0;
}

int32_t emitLayer(int32_t layer)
{
    ExchangeImportState& st = importState();
    // The state holds the layer the stream has current, so a run of objects on one layer costs a
    // single layer record. Code that may have changed the reader's layer must set st.layer to 0 to
    // force a new one, as ceoker does after a part.
    if (layer == st.layer) return 0;
    char buffer[257] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    const int32_t kind = kindOfStream();
    if (kind == 1) b0SheetLayerName(layer, buffer, 256, &length);
    else if (kind == 2) b0DrawLayerName(layer, buffer, 256, &length);
    else b0ModelLayerName(layer, buffer, 256, &length);
    azerr = saved;
    if (length <= 0) length = nameOf(layer, buffer, 256);
    if (length <= 0) return kv::fail(azerr * 10000 + 1);
    length = std::min(length, 256);
    // Creation happens once per layer, selection at each change. For objects on layers A, B, A the
    // stream gets create A, select A, create B, select B, select A. The state moves only after the
    // selection was written.
    if (!inList(3, layer)) {
        if (m_cdoskc(buffer, length, nullptr, 0, layer) != 0) return kv::fail(2);
        if (!note(3, layer)) return kv::fail(2);
    }
    if (m_cdosks(buffer, length, layer) != 0) return kv::fail(2);
    st.layer = layer;
    return 0;
}

// The save-set-restore bracket of the figure store's read settings around
// one related record.
class ReadBracket {
public:
    // Both settings are fetched before either is changed. The attribute setting is handed back
    // unaltered together with the new frame, since the store takes the two in one call.
    explicit ReadBracket(int32_t frame)
    {
        a7GetReadFrame(&target_, &attributes_);
        a7GetNoAttrText(&noText_);
        a7SetReadFrame(frame, attributes_);
        a7SetNoAttrText(1);
    }
    ~ReadBracket()
    {
        a7SetReadFrame(target_, attributes_);
        a7SetNoAttrText(noText_);
    }
    ReadBracket(const ReadBracket&) = delete;
    ReadBracket& operator=(const ReadBracket&) = delete;

private:
    int32_t target_ = 0, attributes_ = 0, noText_ = 0;
};

// The expansion options and display conversion switches a figure is read
// for the stream with, each given its previous value back.
class ConversionScope {
public:
    // The five old values are all fetched before the first is set, and the destructor returns them
    // on every way out of the scope, early returns included.
    ConversionScope()
    {
        agGetIntOption(6, &option6_);
        agGetIntOption(22, &option22_);
        aoGetConvMode(&mode_);
        aoGetStoredForm(&stored_);
        aoGetEditPreview(&preview_);
        agSetIntOption(6, 1);
        agSetIntOption(22, 1);
        aoSetConvMode(1);
        aoSetStoredForm(1);
        aoSetEditPreview(1);
    }
    ~ConversionScope()
    {
        agSetIntOption(6, option6_);
        agSetIntOption(22, option22_);
        aoSetConvMode(mode_);
        aoSetStoredForm(stored_);
        aoSetEditPreview(preview_);
    }
    ConversionScope(const ConversionScope&) = delete;
    ConversionScope& operator=(const ConversionScope&) = delete;

private:
    int32_t option6_ = 0, option22_ = 0, mode_ = 0, stored_ = 0, preview_ = 0;
};

// The figure of record into buf from word head, growing by 10000 words; its
// length, or -1 when it cannot be read.
int32_t readFigure(int32_t record, std::vector<double>& buf, int32_t head)
{
    // Each round starts again from the beginning with a fresh cursor and a zeroed buffer, so no
    // partial read is carried over. A figure of 65000 words is tried at 50000 and 60000 and fits
    // at 70000. Status 1, or 0 with a cursor left over, means retry; any other status gives -1, as
    // does a capacity past 16777216 words. The head words in front stay zero.
    for (int32_t capacity = 50000;; capacity += 10000) {
        buf.assign(static_cast<size_t>(capacity + head), 0.0);
        int32_t length = 0, cursor = 0;
        const int32_t r = a7ReadFigure(record, buf.data() + head, capacity, &length, &cursor);
        if (r == 0 && cursor == 0) return length;
        if (r != 1 && !(r == 0 && cursor != 0)) return -1;
        if (capacity > (1 << 24)) return -1;
    }
}

// The internal file a texture's bitmap keeps its picture in (a bitmap
// whose word 3.a is -5: word 6.a its bytes, 7.a the file number), written
// before the texture so that the reader has it when the texture comes.
int32_t emitInternalBitmap(const double* t, int32_t length, const std::string& name)
{
    // Any other figure is no error: 0 lets emitTextures go on and write the texture alone.
    if (length < 8 || kv::db::lowInt(t) != 110 || kv::db::lowInt(t + 3) != -5) return 0;
    const int32_t bytes = kv::db::lowInt(t + 6), number = kv::db::lowInt(t + 7);
    // The byte count comes from the record, so it is bounded before it sizes a buffer.
    if (bytes < 0 || bytes > (1 << 28)) return kv::fail(7);
    // Both sizes round up to whole 8-byte words: a name of 9 bytes takes 2 words and a picture of
    // 20 bytes takes 3. The picture starts behind the name words and three more, which stay free
    // in front of the pointer given to the writer.
    const int32_t nameWords = static_cast<int32_t>(name.size() + 7) / 8;
    const int32_t dataWords = (bytes + 7) / 8;
    std::vector<double> area;
    try {
        area.assign(static_cast<size_t>(nameWords + 3 + dataWords + 22), 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(6);
    }
    double* data = area.data() + nameWords + 3;
    int32_t size = 0;
    const int32_t saved = azerr;
    const int32_t r = b4IntFileRead(number, reinterpret_cast<int32_t*>(data), (dataWords + 22) * 2, &size);
    azerr = saved;
    // The capacity passed and the size returned count 4-byte units. For 20 bytes the capacity is
    // (3 + 22) * 2 = 50 and at least 5 units must have been read. The product is formed in 64 bits
    // so that it cannot overflow.
    if (r != 0 || size < 0 || int64_t{size} * 4 < bytes) return kv::fail(7);
    if (m_cdoifl(number, name.data(), static_cast<int32_t>(name.size()), data, bytes) != 0) return kv::fail(7);
    return 0;
}

// Textures the figure names through its texture attributes (82 with one
// word), each with the textures its bitmap reference leads to.
int32_t emitTextures(const double* s, int32_t n)
{
    for (int32_t pos = 0; pos < n;) {
        // The low half of an element's head is its code, the high half the number of words behind
        // it. A count that runs past the figure ends the walk without an error, keeping the
        // textures already written.
        const int32_t raw = kv::db::lowInt(s + pos), count = kv::db::highInt(s + pos);
        if (count < 0 || count > n - pos - 1) break;
        // Codes above 10000 are treated as the code without that offset, so 10082 is handled as
        // 82.
        const int32_t code = raw > 10000 ? raw - 10000 : raw;
        // For these codes only the head word is stepped over, whatever its count says, so the
        // words behind it are themselves walked as elements.
        if (code == 35 || code == 38 || code == 39) {
            ++pos;
            continue;
        }
        if (code == 82 && count == 1) {
            int32_t texture = kv::db::lowInt(s + pos + 1);
            // Follows the chain of references from one texture to the next. It stops at id 0, at a
            // texture already in list 3 or after 100 steps; as each texture is noted before its
            // reference is followed, a chain leading back to itself ends.
            for (int guard = 0; texture > 0 && guard < 100 && !inList(3, texture); ++guard) {
                const int32_t figure = first(texture, 5);
                if (figure == 0) return kv::fail(4);
                std::vector<double> t;
                const int32_t length = readFigure(figure, t, 0);
                if (length <= 0) return kv::fail(4);
                const std::string name = recordName(texture);
                if (name.empty()) return kv::fail(4);
                if (const int32_t f = emitInternalBitmap(t.data(), length, name); f != 0) return f;
                const int32_t words = static_cast<int32_t>(name.size() + 7) / 8;
                // The figure is copied behind room for the name and two more words, and the writer
                // gets the address of the figure, not of the block.
                std::vector<double> rec(static_cast<size_t>(words + 2 + length), 0.0);
                std::memcpy(rec.data() + words + 2, t.data(), sizeof(double) * static_cast<size_t>(length));
                if (name.empty() ||
                    m_cdotxz(texture, name.data(), static_cast<int32_t>(name.size()), rec.data() + words + 2) != 0)
                    return kv::fail(4);
                note(3, texture);
                // A figure that starts with code 189 names the next texture in the low half of its
                // second word; anything else ends the chain.
                texture = kv::db::lowInt(t.data()) == 189 && length >= 2 ? kv::db::lowInt(t.data() + 1) : 0;
            }
        }
        pos += count + 1;
    }
    return 0;
}

// The parts a figure's members place, in the order they name them, added
// to those seen. A member inside a part need not be related to what it
// places: its figure is what the reader resolves.
void addPlacedParts(int32_t figure, std::vector<int32_t>* parts, std::set<int32_t>* seen)
{
    // One buffer for every figure of an export, grown as a figure needs.
    static std::vector<double> s(4096);
    // The shared buffer stays in use during the walk below, so the callback must not call this
    // function again: a nested read would overwrite or move the words being walked.
    int32_t length = -1;
    for (;;) {
        int32_t got = 0, cursor = 0;
        const int32_t r = a7ReadFigure(figure, s.data(), static_cast<int32_t>(s.size()), &got, &cursor);
        if (r == 0 && cursor == 0) {
            length = std::clamp(got, 0, static_cast<int32_t>(s.size()));
            break;
        }
        // The buffer grows fourfold, from 4096 to 16384 and so on up to 16777216 words. A figure
        // that cannot be read, or does not fit even then, adds no parts and reports nothing.
        if ((r != 1 && !(r == 0 && cursor != 0)) || s.size() >= (1u << 24)) return;
        s.resize(s.size() * 4);
    }
    // Elements of code 134 are passed over. From the others, the low half of each member word is
    // taken as a part id; the insert into seen lets a part through once, so the vector keeps the
    // order of first mention without duplicates.
    walkElements(s.data(), length, [&](double* e, int32_t code, int32_t count) {
        std::vector<double*> words;
        if (code != 134 && memberWords(e, code, count, &words) == 0)
            for (const double* w : words)
                if (const int32_t part = kv::db::lowInt(w); valid(part) && seen->insert(part).second)
                    parts->push_back(part);
        return 0;
    });
}

}  // namespace
}  // namespace kv::qvf

using kv::qvf::importState;

extern "C" {

// Makes the cell of an object current in the stream, creating its layer, group and cell records on
// first use. A positive x is an object whose cell is its relation-1 record; otherwise -x is itself
// the cell or layer.
int32_t ceoCell(int32_t x)
{
    using namespace kv::qvf;
    ExchangeImportState& st = importState();
    int32_t cell = 0, layer = 0;
    if (x > 0) {
        cell = first(x, 1);
        if (cell == 0) {
            // An object without a cell still has a layer, found through the set that owns it.
            // There is no group either, so the frame is cleared and figures that follow are read
            // with frame 0.
            layer = first(setOwner(x), 8);
            if (layer == 0) return kv::fail(azerr * 10000 + 1);
            st.frame = 0;
            if (const int32_t r = emitLayer(layer); r != 0) return r;
            // The reader keeps the cell it had before a part's records: only
            // an empty cell record tells it that the objects have none.
            if (st.cell == kNoCell) return 0;
            if (m_cdolyc(nullptr, 0, 0) != 0) return kv::fail(2);
            st.cell = kNoCell;
            return 0;
        }
    } else {
        cell = -x;
    }
    if (cell == st.cell) return 0;
    // Below the limit the id is a cell and its owner set is the layer. From the limit up it is
    // already the layer, and the function ends once emitLayer has written it.
    if (cell < kNamedSet) {
        layer = setOwner(cell);
        // A cell already in the stream is only selected again. Its group is selected first when it
        // differs from the current one and the group switch is on; the state follows the group in
        // either case.
        if (inList(3, cell)) {
            // The frame too: a part written since may have left it at none.
            const int32_t group = first(cell, 7);
            if (group != 0) {
                if (group != st.group && ceExportOptionGet(kGroupRecords) != 0 && setCurrentGroup(group) != 0) return 2;
                makeGroupCurrent(group);
            }
            if (m_cdolys(cell) != 0) return kv::fail(2);
            st.layer = layer;
            st.cell = cell;
            return 0;
        }
    } else {
        layer = cell;
    }
    // For a new cell the order matters: layer and group are made current first, then the cell is
    // created, then its attribute items name it, and last it is selected. It enters list 3 only
    // after the creation record was written.
    if (const int32_t r = emitLayer(layer); r != 0) return r;
    if (layer == cell) return 0;
    const int32_t group = first(cell, 7);
    if (group == 0) return kv::fail(azerr * 10000 + 1);
    if (group != st.group) {
        if (const int32_t r = emitGroup(group); r != 0) return r;
    } else {
        makeGroupCurrent(group);
    }
    int32_t attributeRecord = 0, words = 0;
    // The limits are one size in two units: 250 words of 8 bytes are the 500 integers offered. If
    // the colours cannot be read or the count is out of range, the cell is still written, with
    // none.
    std::vector<int32_t> colours(502, 0);
    const int32_t saved = azerr;
    // words: 8-byte words of attribute element records.
    if (aoElemColour(cell, &attributeRecord, colours.data(), 500, &words) != 0 || words < 0 || words > 250) {
        azerr = saved;
        words = 0;
    }
    azerr = saved;
    if (m_cdolyc(colours.data(), words, cell) != 0) return kv::fail(2);
    if (!note(3, cell)) return kv::fail(2);
    ceomem(0, cell, 1);
    if (m_cdolys(cell) != 0) return kv::fail(2);
    st.cell = cell;
    st.layer = layer;
    return 0;
}

// Walks the sheet group tree through relation 15, writing each group new to the stream and its
// link to the parent before going deeper. Noting the group before the recursion ends the walk if
// the relation leads back to it.
int32_t ceoSheetGroup(int32_t sheet)
{
    using namespace kv::qvf;
    for (const int32_t g : related(sheet, 15)) {
        if (inList(3, g)) continue;
        const std::string name = recordName(g);
        if (!name.empty()) m_cdosgc(g, name.data(), static_cast<int32_t>(name.size()));
        if (!note(3, g)) return kv::fail(2);
        m_cdosg(g, sheet);
        if (const int32_t r = ceoSheetGroup(g); r != 0) return r;
    }
    return 0;
}

// Chooses which relation-6 records go to ceomem0 by their first type field. With flag 0, or with
// mode 0, only those of type 3 pass; mode 7 with a flag takes all the others instead. A failing
// record does not stop the rest, and the first failure is returned.
int32_t ceomem(int32_t mode, int32_t record, int32_t flag)
{
    using namespace kv::qvf;
    kv::WorkLevel level("ceomem");
    int32_t status = 0;
    for (const int32_t r : related(record, 6)) {
        if (!valid(r)) continue;
        const int32_t field = m_a4gci1(r);
        if (flag == 0 && field != 3) continue;
        if (flag != 0) {
            if (field == 3 && mode == 7) continue;
            if (field != 3 && mode == 0) continue;
        }
        if (const int32_t s = ceomem0(mode, record, r); s != 0 && status == 0) status = s;
    }
    return status;
}

// Writes one attribute record, in mode 0 after the definitions of the items it uses. A negative
// attributeRecord means the same record, but when it is written as a record of its own, no
// relation to the owner is added.
int32_t ceomem0(int32_t mode, int32_t owner, int32_t attributeRecord)
{
    using namespace kv::qvf;
    kv::WorkLevel level("ceomem0");
    const int32_t r = attributeRecord < 0 ? -attributeRecord : attributeRecord;
    if (!valid(r)) return 0;
    // Mode 7 leaves out the first seven words of the record and takes the items from word 8 on.
    const int32_t from = mode == 7 ? 8 : 1;
    // The data words: read in pieces until the record ends.
    std::vector<int32_t> data;
    // A short piece marks the end of the record. With 2500 words the reads start at 1, 1025 and
    // 2049, and the last brings 452.
    for (int32_t i = from;; i += 1024) {
        int32_t piece[1024] = {}, got = 0;
        m_a4gdn(r, i, 1024, piece, &got);
        if (got <= 0) break;
        data.insert(data.end(), piece, piece + got);
        if (got < 1024) break;
    }
    if (data.empty()) return 0;
    std::vector<int32_t> kept;
    bool builtin = false;
    // Entries: item, byte count, ceil(bytes / 4) words.
    for (size_t p = 0; p + 2 <= data.size();) {
        const int32_t item = data[p], bytes = data[p + 1];
        // Text lengths are in bytes but entries are stored in whole 4-byte words: 5 bytes take (5
        // + 3) / 4 = 2 words, so with its two head words the entry is 4 long.
        const int64_t words = bytes < 0 ? -1 : (int64_t{bytes} + 3) / 4;
        // When an entry's length is negative or runs past the data, the rest is copied unchanged
        // and the walk ends, since the start of the next entry is unknown.
        if (words < 0 || p + 2 + static_cast<size_t>(words) > data.size()) {
            kept.insert(kept.end(), data.begin() + static_cast<long>(p), data.end());
            break;
        }
        if (item >= 49001 && item <= 49031) builtin = true;
        // An item's definition goes out the first time the item is met. Items share list 4 with
        // options, so they are kept under minus their number. The note is made even when no name
        // was found, which spares looking it up again for the next record.
        if (mode == 0 && (item < 49001 || item > 49031) && item > 0 && !inList(4, -item)) {
            char name[257] = {};
            int32_t length = 0, type = 0;
            const int32_t saved = azerr;
            arItemName(item, name, 256, &length, &type);
            azerr = saved;
            note(4, -item, item);
            if (length > 0) {
                m_cdomem(item, type, name, std::min(length, 256));
                // Items of type 21 have sub-items, whose definitions must follow that of the item
                // they belong to. At most 256 of them are fetched.
                if (type == 21) {
                    int32_t numbers[256] = {}, n = 0, cursor = 0;
                    arSubItemList(item, numbers, 256, &n, &cursor);
                    azerr = saved;
                    for (int32_t k = 0; k < std::min(n, 256); ++k) {
                        char sub[257] = {};
                        int32_t subLength = 0, subType = 0, size = 0;
                        if (arSubItemGet(item, numbers[k], sub, 256, &subLength, &subType, &size) == 0 && subLength > 0)
                            m_cdomems(item, subType, size, sub, std::min(subLength, 256));
                        azerr = saved;
                    }
                }
            }
        }
        // Well-formed entries of items 49007 to 49031 are left out of the stream, while 49001 to
        // 49006 are kept. If nothing remains, no record is written at all.
        const bool windowItem = item >= 49007 && item <= 49031;
        if (!(builtin && windowItem))
            kept.insert(kept.end(), data.begin() + static_cast<long>(p),
                        data.begin() + static_cast<long>(p + 2 + static_cast<size_t>(words)));
        p += 2 + static_cast<size_t>(words);
    }
    if (kept.empty()) return 0;
    // Six integers, which are three 8-byte words, stay free in front of the data passed to the
    // writers.
    std::vector<int32_t> area(kept.size() + 6 + 1, 0);
    std::copy(kept.begin(), kept.end(), area.begin() + 6);
    const int32_t c = static_cast<int32_t>(kept.size());
    if (mode == 0) {
        // A record that belongs to no set is written as one of its own, with type fields and data,
        // and then tied to its owner by relation 6. One that belongs to a set goes out in a single
        // call together with the owner.
        if (setOwner(r) == 0) {
            m_cdoinf(10, r);
            const int32_t f1 = m_a4gci1(r), f2 = m_a4gci2(r);
            if (f1 != 0) m_cdoscd(r, 1, f1);
            if (f2 != 0) m_cdoscd(r, 2, f2);
            m_cdopdn(r, 1, c, area.data() + 6);
            if (attributeRecord > 0) m_cdol(owner, 6, r, 0);
        } else {
            m_cdozst(owner, attributeRecord, m_a4gci2(r), area.data() + 6, c);
        }
    } else {
        m_cdoszk(owner, attributeRecord, area.data() + 6, c);
    }
    return 0;
}

// The option itself is written once, but its key at every call, so the caller has to keep pairs
// from repeating; ceodpr does this with the pairs in list 4. The option must come first, as the
// key record names it.
int32_t ceoOption(int32_t option, int32_t key)
{
    using namespace kv::qvf;
    if (!inList(4, option)) {
        const std::string text = recordName(option);
        if (text.empty()) return kv::fail(1);
        if (m_cdoop(text.data(), static_cast<int32_t>(text.size()), option) != 0) return kv::fail(11);
        if (!note(4, option)) return kv::fail(11);
    }
    const std::string keyText = recordName(key);
    if (keyText.empty()) return kv::fail(3);
    if (m_cdoopk(option, keyText.data(), static_cast<int32_t>(keyText.size()), key) != 0) return kv::fail(12);
    // The option's relation-17 record is its current key; the key can be marked as such only now
    // that it is in the stream.
    if (first(option, 17) == key) m_cdoopcur(option, key);
    return 0;
}

namespace kv::qvf {
namespace {

// The parameters of a part: each definition, then a record for every
// figure the parameter drives.
void emitPartParams(int32_t part)
{
    const PartsApi& parts = kv::parts::api();
    std::vector<int32_t> numbers;
    int32_t cursor = 0;
    do {
        int32_t batch[256] = {}, n = 0;
        parts.abPartParamNumbers(part, batch, 256, &n, &cursor);
        if (n <= 0) break;
        numbers.insert(numbers.end(), batch, batch + std::min(n, 256));
    } while (cursor != 0 && numbers.size() < 65536);
    // The numbers are gathered completely before any definition is asked for, so the listing
    // cursor is finished with by then. A parameter without a readable name is passed over together
    // with its figures.
    for (const int32_t number : numbers) {
        char name[41] = {};
        int32_t length = 0, kind = 0;
        if (parts.abPartParamDef(part, number, name, 40, &length, &kind) != 0 || length <= 0) continue;
        m_cdobpst(part, number, kind, name, std::min(length, 40));
        int32_t state = 0;
        for (int32_t guard = 0; guard < 100000; ++guard) {
            int32_t figure = 0, relation = 0;
            if (parts.abParamFigureNext(part, number, &figure, &relation, &state) != 0 || figure <= 0) break;
            // The object the figure belongs to.
            const int32_t holder = m_a4gokk(figure);
            if (valid(holder) && relation >= 1 && relation <= 48) m_cdobzpst(part, holder, relation, number, kind);
            // The iteration state is tested after the record is written, because the call that
            // returns the last figure is also the one that sets it to 0.
            if (state == 0) break;
        }
    }
}

// A part's coordinate-system record: its data words (at most 1000), type
// fields and the relation to the part. 2 a record of more words.
int32_t emitFrameRecord(int32_t part, int32_t record)
{
    const int32_t n = m_a4gdsz(record);
    if (n > 1000) return kv::fail(2);
    // Three free words before the data for the writer's head.
    std::vector<int32_t> area(static_cast<size_t>(std::max(n, 0)) + 7, 0);
    int32_t got = 0;
    if (n > 0) m_a4gdn(record, 1, n, area.data() + 6, &got);
    m_cdoinf(10, record);
    if (got > 0) m_cdopdn(record, 1, got, area.data() + 6);
    if (const int32_t f1 = m_a4gci1(record); f1 != 0) m_cdoscd(record, 1, f1);
    if (const int32_t f2 = m_a4gci2(record); f2 != 0) m_cdoscd(record, 2, f2);
    m_cdol(part, 11, record, 0);
    note(2, record);
    return 0;
}

}  // namespace
}  // namespace kv::qvf

// Writes a part as a bracket of start and end records with its contents between them. An invalid
// part, or one already written, is success without output.
int32_t ceobux(int32_t part)
{
    using namespace kv::qvf;
    if (!valid(part) || inList(1, part)) return 0;
    kv::WorkLevel level("ceobux");
    // Noted before its contents are written, so a part that reaches itself through the parts it
    // places returns at the test above instead of recursing without end.
    if (!note(1, part)) return kv::fail(2);
    std::string cls = recordName(first(part, 15));
    if (cls.size() > 40) cls.resize(40);
    if (!cls.empty()) m_cdobks(cls.data(), static_cast<int32_t>(cls.size()));
    std::string name = recordName(part);
    if (name.size() > 40) name.resize(40);
    // The start and end records both carry the name, so a part without one gets a placeholder.
    if (name.empty()) name = "_";
    m_cdobstart(name.data(), static_cast<int32_t>(name.size()), part);
    if (const int32_t f = m_a4gci1(part); f != 0) m_cdoscd(part, 1, f);
    int32_t status = 0;
    // A part placed by its own coordinate system (not a figure-parameter
    // part) carries that system as its relation-11 record.
    const int32_t frame = m_a4gci3(part) != 1 ? first(part, 11) : 0;
    if (frame == 0) {
        // The part's own records come first, then its relation-8 members in reverse order. Each
        // member is written as an object and then moved into the part by m_cdobux, which needs the
        // member's id in the stream already.
        status = ceoker(1, part, 0);
        if (status == 0) {
            std::vector<int32_t> keys = related(part, 8);
            for (auto it = keys.rbegin(); it != keys.rend() && status == 0; ++it) {
                status = ceoker(2, *it, 0);
                if (status == 0) m_cdobux(part, *it);
            }
            if (status != 0) status = kv::fail(2);
        }
        if (status == 0 && m_a4gci3(part) != 0) emitPartParams(part);
    } else {
        status = ceoker(-1, part, 0);
        if (status == 0) status = emitFrameRecord(part, frame);
    }
    // Written after a failure too, so the start record above does not stay open.
    m_cdobend(name.data(), static_cast<int32_t>(name.size()), part);
    // The reader keeps its cell through the part only when nothing in it
    // changed the cell; what follows names its cell anew.
    importState().cell = 0;
    if (status != 0) ceWorkListDelete(3, part);
    return status;
}

// Writes one record of an owner: the figure is read first, then the textures and options it needs
// go out, and the record itself last. The first record of an owner also creates the owner; later
// ones are added by relation or by keys.
int32_t ceodpr(int32_t owner, int32_t relation, int32_t keyMode, const int32_t* keys, int32_t keyCount, int32_t record)
{
    using namespace kv::qvf;
    kv::WorkLevel level("ceodpr");
    std::vector<double> buf;
    int32_t length = 0;
    {
        ReadBracket bracket(importState().frame);
        ConversionScope conversion;
        length = readFigure(record, buf, 3);
    }
    if (length < 0) return kv::fail(3);
    if (const int32_t t = emitTextures(buf.data() + 3, length); t != 0) return t;
    // In key mode 3 the keys are pairs of option and key. A result of 0 from ceWorkListHasPair
    // means the pair has been written already; a new pair is added only after ceoOption succeeded.
    if (keyCount > 0 && keyMode == 3 && keys)
        for (int32_t i = 0; i + 1 < keyCount; i += 2) {
            if (keys[i] == 0 || ceWorkListHasPair(4, keys[i], keys[i + 1]) == 0) continue;
            if (ceoOption(keys[i], keys[i + 1]) == 0) ceWorkListAdd(4, keys[i], keys[i + 1]);
        }
    auto keyRecord = [&] {
        if (keyCount <= 0 || !keys) return;
        // The keys are copied behind eight free integers, and the writer gets the address of the
        // first key.
        std::vector<int32_t> k(8 + static_cast<size_t>(keyCount), 0);
        std::copy(keys, keys + keyCount, k.begin() + 8);
        m_cdoopd(owner, record, relation, keyMode, k.data() + 8, keyCount);
    };
    if (inList(1, owner)) {
        // A record whose second type field is 131 goes out without its figure, as an empty record
        // carrying the type fields 1 and 131.
        if (valid(record) && m_a4gci2(record) == 131) {
            m_cdoinf(10, record);
            m_cdopdn(record, 1, 0, nullptr);
            m_cdoscd(record, 1, 1);
            m_cdoscd(record, 2, 131);
        } else if (m_cdozki(buf.data() + 3, length, record) != 0) {
            return kv::fail(3);
        }
        note(2, record);
        if (keyCount <= 0) m_cdol(owner, relation, record, 0);
        else keyRecord();
    } else {
        // An owner not yet in the stream is created together with this figure in one call. Noting
        // it in list 1 sends its next records down the branch above.
        if (m_cdodat(buf.data() + 3, length, owner, record) != 0) return kv::fail(3);
        note(1, owner);
        note(2, record);
        if (keyCount > 0) keyRecord();
    }
    if (valid(record)) {
        const int32_t priority = m_a4gc(record, 8);
        if (priority != 0) {
            float f = 0;
            // The priority is a float kept in an integer field, so its bits are copied, not its
            // value: the integer 1065353216 is the float 1.0. A field of 0 writes no priority
            // record.
            std::memcpy(&f, &priority, 4);
            m_cdopro(record, f);
        }
    }
    return 0;
}

void ceoPartAttr(int32_t owner, int32_t record)
{
    using namespace kv::qvf;
    // Several owners may share such a record: its data and name are written once, while the
    // relation-30 link below is written for each owner.
    if (!inList(2, record)) {
        m_cdoinf(10, record);
        std::vector<int32_t> data;
        for (int32_t i = 1;; i += 1024) {
            int32_t piece[1024] = {}, got = 0;
            m_a4gdn(record, i, 1024, piece, &got);
            if (got <= 0) break;
            data.insert(data.end(), piece, piece + got);
            if (got < 1024) break;
        }
        // The area grows to the record: a longer record is not cut.
        std::vector<int32_t> area(data.size() + 7, 0);
        std::copy(data.begin(), data.end(), area.begin() + 6);
        if (!data.empty()) m_cdopdn(record, 1, static_cast<int32_t>(data.size()), area.data() + 6);
        const std::string name = recordName(record);
        if (!name.empty()) m_cdoname(name.data(), static_cast<int32_t>(name.size()), record);
        note(2, record);
    }
    m_cdol(owner, 30, record, 0);
}

namespace kv::qvf {
namespace {

// The members of a keyed set of the object's relation, each with its two
// keys: its record, the options the keys name and the keyed relation.
int32_t emitKeyedEntries(int32_t object, int32_t relation, int32_t set, bool* written)
{
    const int32_t size = m_a4gdsz(set);
    if (size <= 0) return 0;
    std::vector<int32_t> w(static_cast<size_t>(size));
    int32_t got = 0;
    m_a4gdn(set, 1, size, w.data(), &got);
    w.resize(static_cast<size_t>(std::clamp(got, 0, size)));
    // Entries [c, c condition words, link word]; a damaged one ends the walk.
    for (size_t p = 0; p < w.size();) {
        const int32_t c = w[p];
        // The link word has to lie inside the data as well, hence >=. In the words 2, 11, 12, 5
        // the count is 2, the keys are 11 and 12, the link is 5 and the next entry starts at 4.
        if (c < 0 || p + 1 + static_cast<size_t>(c) >= w.size()) break;
        const int32_t link = w[p + 1 + static_cast<size_t>(c)];
        // Only entries with exactly two condition words, taken as an option and its key, and a
        // link other than 0 are written; others are stepped over by their length.
        if (c == 2 && link != 0) {
            const int32_t keys[2] = {w[p + 1], w[p + 2]};
            int32_t ids[100], n = 0, cursor = 0;
            do {
                n = 0;
                kv::db::linkMembers(set, link, ids, 100, &n, &cursor);
                for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i) {
                    if (!valid(ids[i])) continue;
                    if (const int32_t r = ceodpr(object, relation, 3, keys, 2, ids[i]); r != 0) return r;
                    *written = true;
                }
            } while (cursor != 0 && n > 0);
        }
        p += static_cast<size_t>(c) + 2;
    }
    return 0;
}

}  // namespace
}  // namespace kv::qvf

// Writes an object with what it depends on: first the parts it places and the objects it refers
// to, then its cell, its records, its name and finally its links. Mode 0 is a plain object and 2 a
// member of a part; 1 and -1 are the part itself, called from ceobux. A figure of 0 means all its
// records.
int32_t ceoker(int32_t mode, int32_t object, int32_t figure)
{
    using namespace kv::qvf;
    kv::WorkLevel level("ceoker");
    // The test leaves out modes 1 and -1 because ceobux has already noted the part in list 1;
    // testing there would drop the part's contents.
    if ((mode == 0 || mode == 2) && inList(1, object)) return 0;
    if (!valid(object)) return kv::fail(1);
    ExchangeImportState& st = importState();
    std::vector<int32_t> parts = related(object, 21);
    std::set<int32_t> seen(parts.begin(), parts.end());
    // The figures the object's records carry: the one given and a second
    // it has, or all of them.
    const std::vector<int32_t> figures = related(object, 5);
    if (figure == 0 || figures.size() == 2) {
        for (const int32_t f : figures) addPlacedParts(f, &parts, &seen);
    } else {
        addPlacedParts(figure, &parts, &seen);
    }
    for (const int32_t part : parts) {
        if (inList(1, part)) continue;
        const std::string cls = recordName(first(part, 15));
        if (cls == "テクスチャー") continue;
        if (const int32_t r = ceobux(part); r != 0) return r;
        // The part's records may have left the reader on another layer, so the next emitLayer has
        // to write its layer again. ceobux itself does the same for the cell.
        st.layer = 0;
    }
    // These objects go first because the links of relations 37 and 43 further down are written
    // without asking whether the other end is in the stream.
    for (const int32_t rel : {37, 43})
        for (const int32_t other : related(object, rel))
            if (other != object)
                if (const int32_t r = ceoker(0, other, 0); r != 0) return r;
    // A part itself lies in no cell, so its figures are read with frame 0, and with the cell at 0
    // the first member names its own anew.
    if (mode == 1 || mode == -1) {
        st.frame = 0;
        st.cell = 0;
    } else if (const int32_t r = ceoCell(object); r != 0) {
        return r;
    }
    if (figure != 0) {
        if (const int32_t r = ceodpr(object, 5, 0, nullptr, 0, figure); r != 0) return r;
        if (figures.size() == 2) {
            const int32_t other = figures[0] == figure ? figures[1] : figures[0];
            if (other != figure)
                if (const int32_t r = ceodpr(object, 5, 0, nullptr, 0, other); r != 0) return r;
        }
        const int32_t openings = frameCache().openings;
        // When a figure was given, only the first record of each of these relations goes along.
        // One that is already in the stream is just linked to this object; relation 14 is left out
        // for objects of the openings set.
        for (const int32_t rel : {14, 41}) {
            if (rel == 14 && openings != 0 && setOwner(object) == openings) continue;
            const int32_t r = first(object, rel);
            if (r == 0) continue;
            if (inList(2, r)) m_cdol(object, rel, r, 0);
            else if (const int32_t s = ceodpr(object, rel, 0, nullptr, 0, r); s != 0) return s;
        }
    } else {
        bool written = false;
        // The relations whose records travel with an object.
        for (const int32_t rel : {5, 14, 17, 30, 41}) {
            for (const int32_t r : related(object, rel)) {
                if (!valid(r)) continue;
                if (rel == 30) {
                    ceoPartAttr(object, r);
                    written = true;
                    continue;
                }
                // The type fields decide the treatment: a first field of 3 ends this relation,
                // fields 2 and 3 together mark a keyed set whose entries are unpacked, and any
                // other record of type 1 or 2 is written as it stands.
                const int32_t f1 = m_a4gci1(r);
                if (f1 == 3) break;
                if (f1 == 2 && m_a4gci2(r) == 3) {
                    if (const int32_t s = emitKeyedEntries(object, rel, r, &written); s != 0) return s;
                    continue;
                }
                if (f1 == 1 || f1 == 2) {
                    if (const int32_t s = ceodpr(object, rel, 0, nullptr, 0, r); s != 0) return s;
                    written = true;
                }
            }
        }
        // An object from which no record went out would not exist for the reader, so it is created
        // with an empty figure and can then be named and linked. Mode 1 needs none, as the part's
        // start record stands for it.
        if (!written && mode != 1) {
            double head[3] = {};
            if (m_cdodat(head + 2, 0, object, 0) != 0) return kv::fail(2);
            note(1, object);
        }
    }
    ceomem(0, object, 0);
    if (mode == 0 || mode == 2) {
        const std::string name = recordName(object);
        if (!name.empty()) m_cdoname(name.data(), static_cast<int32_t>(name.size()), object);
        if (const int32_t f = m_a4gci1(object); f != 0) m_cdoscd(object, 1, f);
    }
    struct Back {
        int32_t rel, back;
        bool written;  // only to records already written
    };
    static constexpr Back kAll[] = {{21, 20, false}, {37, 36, false}, {43, 42, false}};
    for (const Back& b : kAll)
        for (const int32_t r : related(object, b.rel)) m_cdol(object, b.rel, r, b.back);
    // For an ordinary object these links are limited to ends already in list 1. Relation 7 also
    // leaves out records owned by the parts set.
    if (mode != 1 && mode != -1) {
        for (const int32_t r : related(object, 8))
            if (inList(1, r)) m_cdol(object, 8, r, 7);
        // A part's members go into it by their make-part records.
        const int32_t parts = frameCache().parts;
        for (const int32_t r : related(object, 7))
            if (inList(1, r) && (parts == 0 || setOwner(r) != parts)) m_cdol(object, 7, r, 8);
    }
    // A link is written only if its other end is already in the stream. If A is written before B,
    // A finds B absent and writes nothing; B then finds A and writes the link. That is why both
    // directions of a relation stand in the table.
    static constexpr Back kWritten[] = {{19, 18, true}, {18, 19, true}, {23, 22, true}, {22, 23, true}, {25, 24, true}};
    for (const Back& b : kWritten)
        for (const int32_t r : related(object, b.rel))
            if (inList(1, r)) m_cdol(object, b.rel, r, b.back);
    // Relation-24 records not written so far are remembered under minus their id, which keeps them
    // apart from the layers, groups and cells in the same list.
    for (const int32_t r : related(object, 24))
        if (!inList(1, r) && !inList(3, -r)) note(3, -r, 0);
    static constexpr Back kSystems[] = {{10, 9, true},  {9, 10, true},  {45, 44, true},
                                        {44, 45, true}, {47, 46, true}, {46, 47, true}};
    for (const Back& b : kSystems)
        for (const int32_t r : related(object, b.rel))
            if (inList(1, r)) m_cdol(object, b.rel, r, b.back);
    for (const int32_t r : related(object, 38)) {
        m_cdoinf(10, r);
        m_cdol(object, 38, r, 0);
    }
    return 0;
}

// Writes the sets that the exported objects belong to. It works from the finished list 1, so it
// has to run after the objects have been written.
int32_t ceoUni(void)
{
    using namespace kv::qvf;
    kv::WorkLevel level("ceoUni");
    int32_t counts[5] = {};
    ceWorkListCounts(counts);
    std::vector<int32_t> keys(static_cast<size_t>(counts[0]) + 1), values(keys.size());
    int32_t n = 0;
    if (ceWorkListDump(1, keys.data(), values.data(), static_cast<int32_t>(keys.size()), &n) != 0) return kv::fail(1);
    std::vector<int32_t> objects;
    // List 1 also holds sets, whose ids are below 1; only the positive keys are objects to search
    // with.
    for (int32_t i = 0; i < n; ++i)
        if (keys[static_cast<size_t>(i)] > 0) objects.push_back(keys[static_cast<size_t>(i)]);
    if (objects.empty()) return 0;
    std::vector<int32_t> sets;
    for (int32_t size = 100;; size += 100) {
        sets.assign(static_cast<size_t>(size), 0);
        int32_t count = 0;
        const int32_t saved = azerr;
        const int32_t r = b5fid(0, objects.data(), static_cast<int32_t>(objects.size()), sets.data(), size, &count);
        azerr = saved;
        // Status 1 means the buffer was too small and the search is repeated with room for 100
        // more. Any other failure counts as having no sets, and the export goes on.
        if (r == 1) continue;
        if (r != 0) return 0;
        sets.resize(static_cast<size_t>(std::max(count, 0)));
        break;
    }
    std::vector<bool> done(sets.size(), false);
    // Rounds repeat until one writes nothing, so that inner sets precede outer ones. If set -5
    // contains set -6 and stands first, round one postpones -5 and writes -6, round two writes -5
    // and round three ends the loop. Sets still waiting then are left out.
    for (bool wrote = true; wrote;) {
        wrote = false;
        for (size_t i = 0; i < sets.size(); ++i) {
            if (done[i] || sets[i] >= 1) continue;
            std::vector<int32_t> members(100);
            int32_t count = 0;
            for (;;) {
                const int32_t saved = azerr;
                const int32_t r = b5Members(sets[i], members.data(), static_cast<int32_t>(members.size()), &count);
                azerr = saved;
                if (r == 1) {
                    members.resize(members.size() + 100);
                    continue;
                }
                if (r != 0) count = 0;
                break;
            }
            // Eight free integers lie in front of the members; the count given to the writer
            // leaves them out.
            std::vector<int32_t> kept(4 * 2, 0);
            bool postponed = false;
            for (int32_t k = 0; k < count; ++k) {
                const int32_t m = members[static_cast<size_t>(k)];
                // Members that are plain objects outside the export are dropped from the set. A
                // member that is itself a set not yet written holds the whole set back for a later
                // round.
                if (inList(1, m)) kept.push_back(m);
                else if (m < 1) postponed = true;
            }
            if (postponed) continue;
            // A set travels under minus its id, as its members name it.
            m_cdoUnion(-sets[i], kept.data() + 8, static_cast<int32_t>(kept.size()) - 8);
            note(1, sets[i]);
            done[i] = true;
            wrote = true;
        }
    }
    return 0;
}

}  // extern "C"
