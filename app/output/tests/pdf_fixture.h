// Picture elements and document checks shared by the PDF writer's tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "output/pdf.h"

namespace pdf_fixture {

using Bytes = std::vector<uint8_t>;

// A picture element: header word, 40-byte bitmap header, then `body`.
inline std::vector<double> element(int32_t width, int32_t height, int32_t bits, int32_t compression, const Bytes& body)
{
    Bytes b(48, 0);
    const int32_t info[5] = {40, width, height, 0, compression};
    std::memcpy(b.data() + 8, info, 20);
    const uint16_t planes = 1, depth = static_cast<uint16_t>(bits);
    std::memcpy(b.data() + 20, &planes, 2);
    std::memcpy(b.data() + 22, &depth, 2);
    b.insert(b.end(), body.begin(), body.end());
    std::vector<double> words((b.size() + 7) / 8, 0.0);
    std::memcpy(words.data(), b.data(), b.size());
    const int32_t head[2] = {110, static_cast<int32_t>(words.size() - 1)};
    std::memcpy(words.data(), head, 8);
    return words;
}

// A JPEG-coded element holding these bytes.
inline std::vector<double> jpegElement(const Bytes& jpeg, int32_t width = 0, int32_t height = 0)
{
    Bytes body(8, 0);
    const auto n = static_cast<int32_t>(jpeg.size());
    std::memcpy(body.data(), &n, 4);
    body.insert(body.end(), jpeg.begin(), jpeg.end());
    return element(width, height, 24, -1, body);
}

// SOI, a baseline frame of the sides (three components), EOI: 23 bytes.
inline Bytes tinyJpeg(int32_t height, int32_t width)
{
    return {0xFF,
            0xD8,
            0xFF,
            0xC0,
            0x00,
            0x11,
            0x08,
            static_cast<uint8_t>(height >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(width),
            0x03,
            0x01,
            0x11,
            0x00,
            0x02,
            0x11,
            0x00,
            0x03,
            0x11,
            0x00,
            0xFF,
            0xD9};
}

inline std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Every cross-reference entry checked against the "n 0 obj" it names; the
// count of entries, or -1 when the table or an entry is wrong.
inline int32_t checkXref(const std::string& doc)
{
    const size_t start = doc.rfind("startxref\r\n");
    if (start == std::string::npos) return -1;
    const long at = std::stol(doc.substr(start + 11));
    if (at < 0 || doc.compare(static_cast<size_t>(at), 6, "xref\r\n") != 0) return -1;
    size_t p = static_cast<size_t>(at) + 6;
    if (doc.compare(p, 2, "0 ") != 0) return -1;
    const size_t eol = doc.find("\r\n", p);
    const int32_t count = std::stoi(doc.substr(p + 2, eol - p - 2));
    p = eol + 2;
    if (doc.compare(p, 20, "0000000000 65535 f\r\n") != 0) return -1;
    for (int32_t i = 1; i < count; ++i) {
        const std::string entry = doc.substr(p + 20 * static_cast<size_t>(i), 20);
        if (entry.size() != 20 || entry.compare(10, 10, " 00000 n\r\n") != 0) return -1;
        const size_t offset = std::stoul(entry.substr(0, 10));
        const std::string head = std::to_string(i) + " 0 obj";
        if (doc.compare(offset, head.size(), head) != 0) return -1;
    }
    if (doc.compare(p + 20 * static_cast<size_t>(count), 9, "trailer\r\n") != 0) return -1;
    return count;
}

// The mode-0 placement of the whole image.
inline int32_t place(const std::vector<double>& e, double x, double y, double w, double h)
{
    const int32_t whole[4] = {-1, -1, 2, 2};
    const double at[6] = {x, y, w, 0, 0, h};
    return brPdfPlaceImage(e.data(), static_cast<int32_t>(e.size()), 0, whole, at);
}

}  // namespace pdf_fixture
