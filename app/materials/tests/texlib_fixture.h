// A scratch drawing with the parts slots bound to it, the undo journal open
// and the parts library started: the texture library's home. Pictures are
// made as plain image elements (110) of known pixels.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kvimage/pixels.h"
#include "kvtest/layerfixture.h"
#include "materials/teximage.h"
#include "materials/texlib.h"
#include "output/api.h"
#include "kvimage/codec.h"
#include "parts/start.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"

namespace mattest {

// Packs two integers into one 8-byte word by their bytes, lo first. In an element header lo is the
// type and hi the number of words that follow, as in word(110, n). The result is a bit pattern and
// not a number to calculate with.
inline double word(int32_t lo, int32_t hi)
{
    const int32_t v[2] = {lo, hi};
    double w = 0;
    std::memcpy(&w, v, sizeof v);
    return w;
}
// The offset counts from the element's header word, so a DIB field lies 8 bytes further on than in
// the DIB: width at 12, height at 16, bit count at 22, compression at 24.
inline int32_t i32(const double* element, size_t byte)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(element) + byte, 4);
    return v;
}

// A 24-bit picture whose pixel (x, y from the top) is (x, y, 7) as R, G, B.
inline std::vector<double> picture(int32_t w, int32_t h, int32_t bits = 24)
{
    kvimage::Bytes dib = kvimage::newDib(w, h, bits);
    kvimage::DibLayout l;
    kvimage::dibLayout(dib.data(), dib.size(), &l);
    const int32_t px = bits / 8;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // DIB rows run from the bottom up, so the top row y = 0 goes to stored row h - 1. The
            // stride includes each row's padding.
            uint8_t* p = dib.data() + l.pixelsAt + size_t(h - 1 - y) * l.stride + size_t(x) * px;
            // Bytes are in the order blue, green, red. The casts keep the low 8 bits, so x = 299
            // is stored as 43.
            p[0] = 7;
            p[1] = uint8_t(y);
            p[2] = uint8_t(x);
            if (px == 4) p[3] = 255;
        }
    // Rounds the bytes up to whole words and adds the header word: a 2 x 2 picture at 24 bits is
    // 40 + 16 = 56 bytes, so 7 + 1 = 8 words.
    std::vector<double> e(1 + (dib.size() + 7) / 8, 0.0);
    e[0] = word(110, int32_t(e.size() - 1));
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    return e;
}

// Pixel (x, y from the top) of an image element as R, G, B.
inline std::array<int, 3> pixel(const std::vector<double>& e, int32_t x, int32_t y)
{
    const auto* dib = reinterpret_cast<const uint8_t*>(e.data() + 1);
    kvimage::DibLayout l;
    // No real pixel has a channel of -1, so an element without a readable DIB fails any comparison
    // with one.
    if (!kvimage::dibLayout(dib, (e.size() - 1) * 8, &l)) return {-1, -1, -1};
    const kvimage::Bgra c = kvimage::pixelAt(dib, l, x, y);
    return {c.r, c.g, c.b};
}

// The base class opens the drawing; SetUp then binds slot 1 to it, opens undo and starts the parts
// library, in that order, before the texture library is selected. The helpers work at level 1, and
// the static lists and counters outlast a test, so they are cleared before use.
class TexLibrary : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        const std::string temp = dir_.file("TMP") + "/";
        std::filesystem::create_directory(dir_.file("TMP"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        kv::parts::start();
        kv::materials::setTexMessageSink([](const char*, int32_t number, int32_t) { messages().push_back(number); });
        messages().clear();
        ASSERT_EQ(bcSelectTexDb(), 0);
    }
    void TearDown() override
    {
        kv::materials::setTexMessageSink(nullptr);
        // Undo is off only while the slots are reset and is switched on again for the next test.
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        kvtest::LayerDrawing::TearDown();
    }
    static std::vector<int32_t>& messages()
    {
        static std::vector<int32_t> m;
        return m;
    }
    static int32_t add(const std::string& name)
    {
        // Checked with EXPECT because gtest's ASSERT macros need a function that returns void. A
        // refused name returns 0.
        int32_t id = 0;
        EXPECT_EQ(bcAddTexName(1, name.data(), int32_t(name.size()), &id), 0) << name;
        return id;
    }
    static int32_t find(const std::string& name)
    {
        int32_t id = 0;
        bcFindTexName(1, name.data(), int32_t(name.size()), &id);
        return id;
    }
    static std::string nameOf(int32_t id)
    {
        // 24 bytes is the longest name and leaves no room for a terminator, so the string is built
        // from the length n.
        char b[24];
        int32_t n = 0;
        bcTexName(1, id, b, 24, &n);
        return std::string(b, size_t(n));
    }
    static std::vector<double> image(int32_t id)
    {
        int32_t size = 0, got = 0;
        bcTexImageSize(1, id, &size);
        // Holds at least one word, so the call gets a real buffer even for a texture without an
        // image.
        std::vector<double> out(size_t(std::max(size, 1)));
        if (bcGetTexImage(1, id, out.data(), int32_t(out.size()), &got) != 0) return {};
        out.resize(size_t(got));
        return out;
    }
    // A JPEG coder and decoder of kind -1 elements in the output table: the
    // DIB's 40-byte header with compression -1 and the JPEG file behind it.
    static void withJpeg()
    {
        // Works on a copy of the current table and replaces two entries, so the other output calls
        // stay in place.
        OutputApi o = kv::output::api();
        o.biBmpToJpeg = [](const double* source, int32_t* sourceWords, double* out, int32_t capacity,
                           int32_t* words) -> int32_t {
            ++jpegCodes();
            const auto* dib = reinterpret_cast<const uint8_t*>(source + 1);
            kvimage::Bytes file;
            if (kvimage::encodeJpeg(dib, size_t(*sourceWords - 1) * 8, 90, &file) != kvimage::Status::ok) return 5;
            const size_t bytes = 40 + file.size();
            const int32_t need = int32_t(1 + (bytes + 7) / 8);
            // Checked before the first write, so a short buffer is left untouched.
            if (need > capacity) return 1;
            std::memset(out, 0, size_t(need) * 8);
            out[0] = word(110, need - 1);
            std::memcpy(out + 1, dib, 40);
            const int32_t kind = -1, length = int32_t(file.size());
            std::memcpy(reinterpret_cast<uint8_t*>(out) + 24, &kind, 4);
            std::memcpy(reinterpret_cast<uint8_t*>(out) + 28, &length, 4);
            std::memcpy(reinterpret_cast<uint8_t*>(out) + 48, file.data(), file.size());
            *words = need;
            return 0;
        };
        o.biJpegToBmp2 = [](const double* source, int32_t sourceWords, double* out, int32_t capacity,
                            int32_t* words) -> int32_t {
            ++jpegDecodes();
            if (i32(source, 24) != -1) return 2;
            const int32_t length = i32(source, 28);
            // Added up in 64 bits, since a damaged length near the 32-bit limit would overflow and
            // pass the check.
            if (length <= 0 || 48 + int64_t{length} > int64_t{sourceWords} * 8) return 1;
            kvimage::Bytes dib;
            if (kvimage::decode(reinterpret_cast<const uint8_t*>(source) + 48, size_t(length), &dib) !=
                kvimage::Status::ok)
                return 1;
            const kvimage::Bytes plain = kvimage::to24(dib.data(), dib.size());
            const int32_t need = int32_t(1 + (plain.size() + 7) / 8);
            if (plain.empty() || need > capacity) return 1;
            std::memset(out, 0, size_t(need) * 8);
            out[0] = word(110, need - 1);
            std::memcpy(out + 1, plain.data(), plain.size());
            *words = need;
            return 0;
        };
        kv::lateTable<OutputApi>().install(&o);
        // The counters are static, so each installation starts them from 0.
        jpegCodes() = jpegDecodes() = 0;
    }
    static int32_t& jpegCodes()
    {
        static int32_t n = 0;
        return n;
    }
    static int32_t& jpegDecodes()
    {
        static int32_t n = 0;
        return n;
    }
};

}  // namespace mattest
