// Fuzz entry point: stored composite figures as the database holds them
// (a drawing file is outside data), read back through every path that
// trusts nothing of them: the composite reader under each attribute and
// compose mode and in pieces, the references walks, wrapping, anchor moves,
// id translation, the size-value test, and the check-and-store of the
// stream as a new figure.
//
// Input: byte 0 attribute mode, byte 1 compose mode, byte 2 capacity, byte 3
// flags, bytes 4-7 attribute mask, bytes 8-11 the words of the figure's own
// attribute record; then those words and the stored stream.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "attributes/api.h"
#include "db/attrstack.h"
#include "db/figureread.h"
#include "db/figurerefs.h"
#include "db/figurewrite.h"
#include "db/helpers.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/streamcheck.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "scratch_drawing.h"

namespace {

// Passes an element through unchanged; setUp installs it for both old texts and old dimensions.
// The count sits in bytes 4 to 7 of the element and leaves out the 8-byte header word, so a count
// of 3 means 4 words, or 32 bytes. With capacity 4 that fits, while a count of 4 returns 2 and
// leaves out and words untouched.
int32_t copyConverter(const double* element, double* out, int32_t capacity, int32_t* words)
{
    int32_t count;
    std::memcpy(&count, reinterpret_cast<const char*>(element) + 4, 4);
    if (count < 0 || count + 1 > capacity) return 2;
    // memmove, since the two areas may overlap if a caller converts in place.
    std::memmove(out, element, static_cast<size_t>(count + 1) * 8);
    *words = count + 1;
    return 0;
}
int32_t itemText(int32_t element, int32_t, int32_t, void* buffer, int32_t capacity, int32_t* length)
{
    // The low four bits give a length of 0 to 15, so an element number yields the same text each
    // time: 0x23 gives "xxx". No terminator is written.
    const int32_t n = element & 15;
    if (n > capacity) return 2;
    std::memset(buffer, 'x', static_cast<size_t>(n));
    *length = n;
    return 0;
}

// Runs once per process through the static in the entry point; after a failure every later input
// returns at once.
bool setUp()
{
    m_adinit();
    if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return false;
    if (!fuzzsupport::openScratchDrawing("kvfuzz-figures-XXXXXX")) return false;
    FigureServices s{};
    s.convertOldText = copyConverter;
    s.convertOldDimension = copyConverter;
    kv::db::setFigureServices(&s);
    AttributesApi attributes{};
    attributes.ARGIDAT = itemText;
    kv::lateTable<AttributesApi>().install(&attributes);
    return true;
}

// Returns 0 when no record could be created, which callers take as "no record". Data positions
// count from 1.
int32_t storeWords(int32_t code, const std::vector<int32_t>& data)
{
    int32_t id = 0;
    if (m_a4cd(&id) != 0) return 0;
    m_a4pci1(id, 1);
    m_a4pci2(id, code);
    if (!data.empty()) m_a4pdn(id, 1, static_cast<int32_t>(data.size()), data.data());
    return id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12 || size > 400000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    // Ranges from -1 to 3.
    const int32_t attrMode = data[0] % 5 - 1;
    const int32_t compose = data[1] % 4;
    const int32_t capacity = 1 + data[2] * 8;
    const uint8_t flags = data[3];
    int32_t mask = 0, ownWords = 0;
    std::memcpy(&mask, data + 4, 4);
    std::memcpy(&ownWords, data + 8, 4);
    const size_t words = (size - 12) / 8;
    // A negative count becomes a huge size_t and fails the comparison, so it counts as no
    // attribute record, as does one larger than the input.
    const size_t own = static_cast<size_t>(ownWords) <= words ? static_cast<size_t>(ownWords) : 0;
    const int32_t* raw = reinterpret_cast<const int32_t*>(data + 12);
    // Four zero words precede the stream. With 52 input bytes there are 5 double words; ownWords 2
    // leaves 3 for the stream, so stored holds 4 + 6 = 10 words.
    std::vector<int32_t> ownData(2 * own), stored(4 + 2 * (words - own), 0);
    if (own > 0) std::memcpy(ownData.data(), raw, own * 8);
    if (words > own) std::memcpy(stored.data() + 4, reinterpret_cast<const char*>(raw) + own * 8, (words - own) * 8);

    int32_t lookup = 0, link = 0;
    m_a4qmod(&lookup, &link);
    m_a4smod(0, 2);
    const int32_t figure = storeWords((flags & 4) ? 10048 : 48, stored);
    const int32_t attr = own > 0 ? storeWords(74, ownData) : 0;
    if (figure && attr) m_a4l(figure, 4, attr, 0);
    // The saved modes go back before the early return, so a failed creation does not leave the
    // changed ones behind.
    m_a4smod(lookup, link);
    if (figure == 0) return 0;

    kv::db::ReadSettings settings;
    settings.attrMode = attrMode;
    settings.attrMask = mask;
    settings.composeMode = compose;
    settings.noAttrText = flags & 1;
    kv::db::setReadSettings(settings);
    a7SetSkipOldTextConversion(flags & 2);
    a7AttrReset();
    std::vector<double> out(static_cast<size_t>(capacity) + 1);
    int32_t length = 0, cursor = 0;
    // The cursor carries the reading position between calls, and 0 ends the loop; 64 rounds bound
    // a stream that needs many small pieces.
    for (int i = 0; i < 64; ++i) {
        if (a7ReadFigure(figure, out.data(), capacity, &length, &cursor) != 0 || cursor == 0) break;
    }
    a7cksi(figure);

    std::vector<int32_t> ints(16);
    int32_t count = 0, resume = 0;
    for (int32_t mode = 1; mode <= 3; ++mode) a7arzg(mode, figure, ints.data(), 16, &count, &resume);
    const double displacement[3] = {0.5, 0.25, 0};
    a7cesmnt(figure, 3, displacement);
    a7arzr(0, figure);
    const int32_t ids[3] = {5, 6, 7};
    if (a7ceschg(figure, 1, ids, 3) == 0) a7ceschg(figure, 0, nullptr, 0);

    // Taken from stored, not from the figure, which the calls above may have altered.
    std::vector<double> stream((stored.size() - 4) / 2);
    if (!stream.empty()) std::memcpy(stream.data(), stored.data() + 4, stream.size() * 8);
    int32_t created = 0;
    if (!stream.empty() && a7CheckStream(&created, stream.data(), static_cast<int32_t>(stream.size())) == 0)
        m_a4finf(created);

    // Settings outlive this call, so defaults are restored to keep one input from affecting the
    // next.
    kv::db::setReadSettings(kv::db::ReadSettings{});
    a7SetSkipOldTextConversion(0);
    a7AttrReset();
    m_a4finf(figure);
    if (attr) m_a4finf(attr);
    m_a4aclr();
    return 0;
}
