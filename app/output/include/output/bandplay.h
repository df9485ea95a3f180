// The bands of a print job written, and its JPEG bands played back into a
// one-page PDF.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kvui/surface.h"

namespace kv::output {

// The band files of a print job, in steps so that bands are coded while
// the next tiles are drawn and captured: the rectangle of a window captured
// (here, where the GL context is), then coded as a file of the band kind
// (1 "jpg": JPEG of quality 100 as the image writer codes it; 2 "cpc", 3
// "acp" as brWriteCpcBand and brWriteAcpBand write them; else "bmp"). A
// band lives in the job's own folder only until the playback reads it, so
// it is created exclusively and written plainly, neither synced nor
// renamed into place. JPEG and BMP bands are coded two at a time, each on
// a thread of its own, and their files written in the order saved; the
// captures' memory is kept from band to band and from job to job.
//
// A JPEG or BMP band of one colour throughout is coded once: another of
// the same colour and size gets the same bytes. A tile the job knows to be
// blank (nothing drawn in it) need not be drawn or captured at all once a
// blank band has been: saveBlank writes that band's bytes again.
class BandWriter {
public:
    static constexpr size_t kCoders = 2;  // bands coded at once

    BandWriter();   // takes the memory the last writer's captures left
    ~BandWriter();  // waits for the bands being written, leaves its memory to the next
    BandWriter(const BandWriter&) = delete;
    BandWriter& operator=(const BandWriter&) = delete;
    // 0; 1 no memory; 10 capture failed. The bands being written go on.
    int32_t capture(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height);
    // Starts writing the last capture to path, after waiting for the oldest
    // band in flight while kCoders are: JPEG and BMP bands on a thread of
    // their own, the others (after every band in flight) before it returns;
    // either is in flight until finished.
    // blank: the tile was drawn with nothing in it; when its band is of one
    // colour it is the one saveBlank repeats, and when it is not, saveBlank
    // repeats none for the rest of the job.
    void save(int32_t kind, const std::string& path, bool blank = false);
    // Waits for every band in flight, then, when a blank band of this kind
    // was saved and came out of one colour, writes its bytes to path (a
    // band in flight until finished) and answers true; else false, nothing
    // written.
    bool saveBlank(int32_t kind, const std::string& path);
    // Bands saved and not yet finished, and the oldest of them waited for:
    // its status as wait's (0 when none is in flight).
    size_t inFlight() const { return writing_.size(); }
    int32_t finishOne();
    // Every band in flight waited for: the first failure among them and
    // the bands finished before, else 0: 1-4 memory; 5 not created; 6 write
    // failed (the file is removed); 7 coding failed or nothing captured
    // since the last save.
    int32_t wait();
    // Bands whose coding was saved, as one colour seen before (tests, bench).
    int32_t repeatedBands() const { return repeated_; }

    // Memory left as it is when grown: every word used is written first.
    template <class T>
    class Grown {
    public:
        T* data() { return p_.get(); }
        size_t size() const { return n_; }
        void grow(size_t n)
        {
            if (n > n_) p_.reset(new T[n]), n_ = n;
        }

    private:
        std::unique_ptr<T[]> p_;
        size_t n_ = 0;
    };
    struct CaptureMemory {
        Grown<double> words;  // the DIB (bottom-up, 24 bits)
        // A capture read as GL's RGBA rows, packed into words by the coder.
        Grown<uint32_t> rgba;
    };

private:
    struct Capture : CaptureMemory {
        size_t bytes = 0;  // of the DIB; 0 while nothing is captured
        int32_t width = 0, height = 0;
        bool packed = true;
        void pack();  // the RGBA rows into the DIB, when they came so
    };
    // A band of one colour, coded.
    struct Uniform {
        int32_t kind, width, height;
        uint32_t colour;
        bool blank;
        std::vector<uint8_t> file;
    };
    // A band in flight: the capture it reads (-1 none) and its status.
    struct Writing {
        int capture;
        std::shared_future<int32_t> done;
    };
    // The file of capture c (packed first when it came as RGBA): 0 and the
    // file, or a status as wait's.
    int32_t code(Capture& c, int32_t kind, bool blank, std::vector<uint8_t>& file);
    void settled(int32_t st);
    void finished(int32_t st);  // a band written here
    Capture captures_[kCoders + 1];
    int last_ = -1;  // the capture not yet saved
    std::deque<Writing> writing_;
    int32_t status_ = 0;
    // Shared by the coders.
    std::mutex lock_;
    std::vector<Uniform> uniforms_;
    bool blankRefused_ = false;
    std::atomic<int32_t> repeated_{0};
};

// The bands "tmp<n>.jpg" of folder, n = row x columns + column, placed
// from the top-left on a page of pageWidth x pageHeight mm, each band
// (pageWidth / columns) x (pageHeight / rows) whole millimetres. The
// document goes to target only when complete. 0 written; 1 target cannot
// be written; 9 a band is missing or unreadable, or the writer failed (an
// existing target is then left as it was).
int32_t brPdfFromBands(const std::string& folder, int32_t rows, int32_t columns, int32_t pageWidth, int32_t pageHeight,
                       const std::string& target);

// A page device's page as a one-page PDF of pageWidth x pageHeight mm, in
// JPEG strips of at most 1024 rows (quality 95); statuses as above.
int32_t brPdfFromPage(const kvui::Surface& page, int32_t pageWidth, int32_t pageHeight, const std::string& target);

// The sides of a JPEG's first frame; false when the marker chain holds none.
bool jpegFrameSize(const uint8_t* data, int64_t size, int32_t* width, int32_t* height);

}  // namespace kv::output
