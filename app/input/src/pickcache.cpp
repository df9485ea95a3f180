// The element pick's kept shapes and the state they were derived under.
#include "pickcache.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <type_traits>

#include "db/coordsys.h"
#include "graphics/agoptions.h"
#include "hlwa4/database.h"
#include "input/pick.h"
#include "input/pickhooks.h"
#include "input/snapsearch.h"
#include "internal.h"
#include "view/boxcache.h"
#include "view/dispoptions.h"
#include "view/dispswitch.h"
#include "view/geometry.h"
#include "view/pickfeed.h"
#include "view/placeswitch.h"
#include "view/table.h"
#include "window/tables.h"

namespace kv::input {
namespace {

// Past this many words a window's shapes start again: a pick keeps only
// what lies under its clicks, not the drawing twice over.
constexpr size_t kMostWords = size_t{1} << 22;

// What a window's shapes were derived from, as bytes to compare.
class State {
public:
    template <class T>
    void add(const T& value)
    {
        // Padding bytes have no set value, so two equal structs could compare as different; such
        // types are refused at compile time. Floating types fail the assertion too, which is why
        // they have overloads that pass their bits on as integers.
        static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>);
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        bytes_.insert(bytes_.end(), p, p + sizeof value);
    }
    // Comparing bits lets a NaN equal itself, so it can't empty the shapes at every pick. Zero and
    // minus zero count as different, which costs a fresh reading at most.
    void add(double value) { add(bitsOfDouble(value)); }
    void add(float value) { add(bitsOfFloat(value)); }
    template <size_t N>
    void add(const std::array<double, N>& values)
    {
        for (const double v : values) add(v);
    }
    // The bytes carry no mark of which field they came from, so two states compare rightly only
    // when stateOf added the same fields in the same order.
    bool operator==(const State& o) const { return bytes_ == o.bytes_; }

private:
    static uint64_t bitsOfDouble(double v)
    {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }
    static uint32_t bitsOfFloat(float v)
    {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }
    std::vector<unsigned char> bytes_;
};

// Whatever a kept shape depends on must be added here: a setting left out could change and its old
// shapes would still be handed out.
State stateOf(int32_t w)
{
    State s;
    s.add(a2WriteStamp(0));
    s.add(currentCs());
    const kv::view::WindowTable& t = kv::view::table();
    // Window numbers start at 1 and the table's arrays at 0; pickShapesFor checks that w exists
    // before it calls this.
    const size_t i = static_cast<size_t>(w - 1);
    s.add(t.kind[i]);
    s.add(t.func[i]);
    s.add(t.drawingSlot[i]);
    s.add(t.viewOptions[i]);
    s.add(t.viewScale[i]);
    s.add(t.drawScaleRatio[i]);
    s.add(t.drawScale[i]);
    s.add(t.workPlane[i]);
    s.add(t.viewFrame[i]);
    s.add(t.viewFrameCs[i]);
    s.add(t.viewTarget[i]);
    s.add(t.perspDistance[i]);
    s.add(t.depthRange[i]);
    s.add(t.projMatrix[i]);
    s.add(t.viewExtents[i]);
    s.add(t.subViewPlacement[i]);
    s.add(t.subViewArea[i]);
    s.add(t.deviceFactors[i]);
    s.add(t.planHeight[i]);
    s.add(t.heightRange[i]);
    s.add(t.awWinDrawMode[i]);
    s.add(t.renderSwitches[i]);
    // The display's switches that the geometry it gives is read under.
    int32_t modes[8] = {};
    aoGetConvMode(&modes[0]);
    aoGetStoredForm(&modes[1]);
    aoGetHatchConv(&modes[2]);
    aoGetPartPlace(&modes[3]);
    aoGetEditPreview(&modes[4]);
    aoGetPartLimit(&modes[5]);
    aoGetCutSplit(&modes[6]);
    for (const int32_t m : modes) s.add(m);
    s.add(aoGetAllClassesShown());
    s.add(aoGetExpandWindow());
    s.add(AoDisplayMode);
    s.add(awGetPlaceFlag());
    double pixel[2] = {};
    myPixelSize(&pixel[0], &pixel[1]);
    s.add(pixel[0]);
    s.add(pixel[1]);
    // The expansion engine's settings that curves, texts and generated
    // elements are expanded under.
    const AgOptions& o = agOptions;
    for (const int32_t v : o.ints) s.add(v);
    for (const double v : o.reals) s.add(v);
    for (const double v : o.vector200) s.add(v);
    for (const double v : o.vector201) s.add(v);
    s.add(o.value300);
    s.add(o.scaleUnionFactor);
    s.add(o.attributeDepthLimit);
    s.add(o.dimLineType);
    s.add(AgArrowMode);
    s.add(AgNoArrowAttributes);
    s.add(AgArrowGroupMode);
    s.add(AgDimGroupMode);
    s.add(agHatchMode);
    s.add(PickWindowFlag);
    s.add(PickWindowNumber);
    return s;
}

// A new entry's state holds no bytes and so matches no result of stateOf; a window's first pick
// therefore takes the path that stores the state.
struct Kept {
    State state;
    PickShapes shapes;
};

// Map nodes stay put when other windows are added or erased, so a pointer to one window's shapes
// holds until that window's own node goes.
std::map<int32_t, Kept>& kept()
{
    static std::map<int32_t, Kept> windows;
    return windows;
}

}  // namespace

void PickShape::add(const double* element, size_t elementWords, const double* prims, size_t primWords,
                    const Member& member)
{
    Unit u;
    // Places are kept as offsets because the next insert may move the words.
    u.element = words.size();
    u.elementWords = elementWords;
    words.insert(words.end(), element, element + elementWords);
    u.prims = words.size();
    u.primWords = primWords;
    words.insert(words.end(), prims, prims + primWords);
    // A sub-id of 0 with a frame of twelve zeros means the element was read whole; it stores no
    // member and its unit keeps -1.
    const bool whole = member.subId == 0 &&
                       std::all_of(std::begin(member.frame), std::end(member.frame), [](double v) { return v == 0; });
    if (!whole) {
        u.member = static_cast<int32_t>(members.size());
        members.push_back(member);
    }
    units.push_back(u);
}

void PickShape::clear()
{
    words.clear();
    units.clear();
    members.clear();
    profile.clear();
    screenSize = solidClass = false;
}

size_t PickShapes::homeOf(int32_t key) const
{
    // The mask needs a power of two as table size, and the product wraps in 32 bits. With 1024
    // slots, key 1 starts at 433, key 2 at 866 and key 3 at 275.
    return (static_cast<uint32_t>(key) * 2654435761u) & (slots_.size() - 1);
}

// Linear probing, wrapping at the table's end. It needs a table that isn't empty, and it stops
// because keep leaves at least half the slots free. Keys are never removed singly, so an empty
// slot proves that the key is absent.
size_t PickShapes::slotOf(int32_t key) const
{
    const size_t mask = slots_.size() - 1;
    size_t s = homeOf(key);
    while (slots_[s].key != 0 && slots_[s].key != key) s = (s + 1) & mask;
    return s;
}

void PickShapes::grow()
{
    // Sizes run 1024, 2048, 4096, which keeps the power of two. After the swap the old slots are
    // placed anew, since a key's home depends on the size; the entry indexes they carry stay
    // right.
    std::vector<Slot> old(std::max<size_t>(1024, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.key != 0) slots_[slotOf(slot.key)] = slot;
}

bool PickShapes::find(int32_t key, KeptShape* out) const
{
    // Key 0 would match an empty slot, so it is turned away first. On a miss, out is left as it
    // was.
    if (key <= 0 || slots_.empty()) return false;
    const Slot& slot = slots_[slotOf(key)];
    if (slot.key != key) return false;
    const Entry& e = entries_[slot.at];
    // An inline shape's offsets count from its entry's own array, the others' from the shared
    // words; the caller adds them to this base either way.
    const double* words = e.inlined ? e.own : words_.data();
    out->units = e.inlined ? &e.unit : units_.data() + e.units;
    out->unitCount = e.unitCount;
    out->words = words;
    out->members = members_.data();
    out->profile = words + e.profile;
    out->profileWords = e.profileWords;
    out->screenSize = e.screenSize;
    out->solidClass = e.solidClass;
    return true;
}

void PickShapes::prefetch(int32_t key, int stage) const
{
    if (key <= 0 || slots_.empty()) return;
    if (stage == 0) {
        // Only the address is worked out here; the slot itself isn't read until stage 1.
        __builtin_prefetch(&slots_[homeOf(key)]);
        return;
    }
    const Slot& slot = slots_[slotOf(key)];
    if (slot.key != key) return;
    const Entry& e = entries_[slot.at];
    if (stage == 1) {
        // The entry spans a few lines; an inline one is read whole.
        const char* p = reinterpret_cast<const char*>(&e);
        for (size_t line = 0; line < sizeof(Entry); line += 64) __builtin_prefetch(p + line);
        return;
    }
    // An entry without units may point one past the end of units_, so it must not be followed.
    if (e.inlined || e.unitCount == 0) return;
    const PickShape::Unit& u = units_[e.units];
    if (stage == 2) {
        __builtin_prefetch(&u);
        return;
    }
    const double* w = words_.data();
    __builtin_prefetch(w + u.element);
    __builtin_prefetch(w + u.prims);
    if (u.primWords > 1) __builtin_prefetch(w + u.prims + u.primWords - 1);
}

void PickShapes::keep(int32_t key, const PickShape& shape)
{
    if (key <= 0) return;
    // Entries count in words too: an inline shape's words are its entry's.
    const size_t entryWords = (entries_.size() + 1) * (sizeof(Entry) / sizeof(double));
    // The limit is tested before anything is stored, and clearing drops this window's other shapes
    // too. A shape too large by itself is still kept afterwards.
    if (words_.size() + entryWords + shape.words.size() + shape.profile.size() > kMostWords) clear();
    // This must follow the clear, which leaves no slots, and precede the reference below, which
    // growing would invalidate. With 1024 slots, the 513th entry doubles the table.
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    Slot& slot = slots_[slotOf(key)];
    // A key kept again (read at another scale) takes a new entry; the old
    // one's words stay until the shapes start again.
    if (slot.key != key) {
        slot = {key, static_cast<uint32_t>(entries_.size())};
        entries_.emplace_back();
    }
    // A key kept before arrives at its existing entry, which is overwritten in place, so size()
    // counts distinct keys.
    Entry& e = entries_[slot.at];
    e.screenSize = shape.screenSize;
    e.solidClass = shape.solidClass;
    e.inlined =
        shape.units.size() == 1 && shape.members.empty() && shape.words.size() + shape.profile.size() <= kInlineWords;
    if (e.inlined) {
        // The words are copied to the start of own, so the unit's offsets hold unchanged. With 10
        // words, a profile starts at own[10] and may have up to 6.
        e.unit = shape.units[0];
        e.unitCount = 1;
        std::copy(shape.words.begin(), shape.words.end(), e.own);
        e.profile = shape.words.size();
        e.profileWords = shape.profile.size();
        std::copy(shape.profile.begin(), shape.profile.end(), e.own + e.profile);
        return;
    }
    e.units = units_.size();
    e.unitCount = shape.units.size();
    // Both bases are taken before the inserts. If words_ held 100 words, a unit with element 0 and
    // prims 7 becomes 100 and 107; a member of -1 stays -1.
    const size_t base = words_.size(), memberBase = members_.size();
    words_.insert(words_.end(), shape.words.begin(), shape.words.end());
    members_.insert(members_.end(), shape.members.begin(), shape.members.end());
    for (PickShape::Unit u : shape.units) {
        u.element += base;
        u.prims += base;
        if (u.member >= 0) u.member += static_cast<int32_t>(memberBase);
        units_.push_back(u);
    }
    e.profile = words_.size();
    e.profileWords = shape.profile.size();
    words_.insert(words_.end(), shape.profile.begin(), shape.profile.end());
}

void PickShapes::clear()
{
    slots_.clear();
    entries_.clear();
    units_.clear();
    members_.clear();
    words_.clear();
}

PickShapes* pickShapesFor(int32_t w)
{
    const InputPickHooks& hooks = pickHooks();
    // Returning null here leaves the shapes already kept untouched; a later pick may use them if
    // the state still matches.
    if (!kv::view::exists(w) || kvview::spatialIndexIsOff() || hooks.aoElemGeometry != aoElemGeomWin ||
        hooks.aoElemMember != memberPickRead || aoRegionGet(nullptr, nullptr) != 0)
        return nullptr;
    // A closed window's shapes go with it.
    for (auto it = kept().begin(); it != kept().end();)
        it = kv::view::exists(it->first) ? std::next(it) : kept().erase(it);
    Kept& k = kept()[w];
    State now = stateOf(w);
    // The old shapes go before the new state is stored, so the state always describes whatever
    // shapes lie beside it.
    if (!(now == k.state)) {
        k.shapes.clear();
        k.state = std::move(now);
    }
    return &k.shapes;
}

// Pointers given out by pickShapesFor are dead after this.
void resetPickShapes() { kept().clear(); }

size_t keptPickShapes(int32_t w)
{
    // Looked up with find so that asking about a window doesn't create an entry for it.
    const auto it = kept().find(w);
    return it == kept().end() ? 0 : it->second.shapes.size();
}

}  // namespace kv::input
