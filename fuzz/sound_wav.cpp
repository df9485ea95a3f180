// Fuzz entry point: arbitrary bytes as a sound file. The WAV header check
// must keep its data inside the bytes; what it accepts is then decoded from
// memory as the desktop's sound device does, every frame read.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "kvui/sound.h"

#if KV_HAVE_SNDFILE
#include <sndfile.h>

namespace {
// Cursor over bytes it does not own. seek and read keep at between 0 and the size, which the
// pointer arithmetic in read relies on.
struct Memory {
    const std::vector<uint8_t>* bytes;
    sf_count_t at = 0;
};
sf_count_t length(void* m) { return sf_count_t(static_cast<Memory*>(m)->bytes->size()); }
sf_count_t seek(sf_count_t offset, int whence, void* p)
{
    Memory* m = static_cast<Memory*>(p);
    const sf_count_t size = sf_count_t(m->bytes->size());
    // With 100 bytes and at 40, SEEK_CUR by -50 gives -10, which is refused and leaves at
    // unchanged. The size itself is a valid position.
    const sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : size + offset;
    if (to < 0 || to > size) return -1;
    return m->at = to;
}
sf_count_t read(void* out, sf_count_t count, void* p)
{
    Memory* m = static_cast<Memory*>(p);
    // With 100 bytes and at 90, a request for 256 yields 10, and the next one 0, the end of data.
    const sf_count_t n = count < 0 ? 0 : std::min(count, sf_count_t(m->bytes->size()) - m->at);
    if (n > 0) std::memcpy(out, m->bytes->data() + m->at, size_t(n));
    m->at += n > 0 ? n : 0;
    return n > 0 ? n : 0;
}
sf_count_t write(const void*, sf_count_t, void*) { return 0; }
sf_count_t tell(void* p) { return static_cast<Memory*>(p)->at; }
}  // namespace
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> file(data, data + size);
    kvui::WavInfo info;
    if (!kvui::soundWavInfo(file.data(), file.size(), &info)) return 0;
    // The offset is tested first so that the subtraction cannot wrap: of 100 bytes, offset 44
    // leaves at most 56 for data.
    if (info.dataOffset > size || info.dataBytes > size - info.dataOffset || info.channels < 1 || info.rate < 1)
        std::abort();
#if KV_HAVE_SNDFILE
    // Filled by position, so the order must match the library's struct.
    SF_VIRTUAL_IO io{length, seek, read, write, tell};
    Memory memory{&file};
    // libsndfile wants format zero when opening for reading.
    SF_INFO sf{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &sf, &memory);
    if (!f) return 0;
    if (sf.channels >= 1 && sf.channels <= 8) {
        // sf_readf_float counts frames, not samples: 256 stereo frames need 512 floats.
        std::vector<float> block(size_t(256) * size_t(sf.channels));
        // The cap stops decoding after 1048576 frames, whatever length the header claims.
        for (int i = 0; i < 4096 && sf_readf_float(f, block.data(), 256) > 0; ++i) {
        }
    }
    sf_close(f);
#endif
    return 0;
}
