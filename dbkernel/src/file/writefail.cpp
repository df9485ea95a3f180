// The question after a failed write, and the disk-full message settings.
//
// The first box offers Retry or Cancel; Cancel leads to a second box that
// asks whether to give up (Yes) or write again (No). A run without an
// interactive prompt handler, or whose handler finds nobody to answer,
// answers Cancel and then No, which alone would repeat the write forever, so
// such a run gives up after a few rounds.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "file/internal.h"
#include "hlwa4/fileio.h"
#include "kvsys/prompt.h"

namespace kv::file {
namespace {

constexpr int32_t kDiskFull = 112;
constexpr int kUnattendedRounds = 8;
constexpr uint32_t kSetForeground = 0x10000;
constexpr uint32_t kDefaultSecond = 0x100;

constexpr const char* kCaption = "File I/O Error";
constexpr const char* kWriteError = "書き込みでエラーです。";
constexpr const char* kDiskShort = "ディスクが不足しています。ディスク領域を確保して再試行してください。";
constexpr const char* kDiskShortSized = "ディスクが不足しています。ディスク領域約      MBを確保して再試行してください。";
constexpr size_t kSizeOffset = 40;  // the six blanks and the M after 約
constexpr const char* kMayNotContinue = "ｱﾌﾟﾘｹｰｼｮﾝを継続できなくなる可能性があります。よろしいですか？";
constexpr const char* kWorkNotSaved = "今までの作業がＤＢに反映されません。よろしいですか？";
constexpr const char* kDbDamaged = "ＤＢが破損します。よろしいですか？";

struct FailureMode {
    int32_t mode = 0;
    int32_t kilobytes = 0;
};

FailureMode& failureMode() {
    static FailureMode m;
    return m;
}

// Seven characters: "  1234K" up to four digits (the second character of
// the six is still blank), else megabytes with two decimals cut
// (" 12.34M"); the B of the text follows.
std::string sizeText(int32_t kilobytes) {
    char s[16];
    std::snprintf(s, sizeof s, "%*d", 6, std::min(kilobytes, 999999));
    std::string t(s, 6);
    if (t[1] == ' ') return t + 'K';
    return t.substr(0, 3) + '.' + t.substr(3, 2) + 'M';
}

std::string firstText(int32_t code) {
    if (code != kDiskFull) return kWriteError;
    const FailureMode& m = failureMode();
    if (m.mode == 0 || m.mode == 1) return kDiskShort;
    std::string text = kDiskShortSized;
    text.replace(kSizeOffset, 7, sizeText(m.kilobytes));
    return text;
}

const char* secondText(int32_t code) {
    if (code != kDiskFull) return kMayNotContinue;
    switch (failureMode().mode) {
    case 0: return kMayNotContinue;
    case 1:
    case 2: return kWorkNotSaved;
    default: return kDbDamaged;
    }
}

bool interactive() {
    kvsys::PromptHandler h = kvsys::setPromptHandler({});
    bool installed = static_cast<bool>(h);
    kvsys::setPromptHandler(std::move(h));
    return installed;
}

}  // namespace

bool WriteFailureDialog::userGivesUp(int32_t code) {
    constexpr uint32_t common = kvsys::kMbIconWarning | kvsys::kMbTaskModal | kSetForeground;
    const int unattendedBefore = kvsys::unattendedCount();
    if (kvsys::prompt(firstText(code), kCaption, kvsys::kMbRetryCancel | common) == kvsys::kIdRetry)
        return false;
    int answer = kvsys::prompt(secondText(code), kCaption, kvsys::kMbYesNo | kDefaultSecond | common);
    if (answer != kvsys::kIdNo) return true;
    // An installed handler that found nobody to ask answers as no handler does.
    const bool unattended = !interactive() || kvsys::unattendedCount() != unattendedBefore;
    return unattended && ++rounds_ >= kUnattendedRounds;
}

}  // namespace kv::file

KV_BEGIN_C

KV_EXPORT int32_t m_aisdfg(int32_t mode, int32_t kilobytes) {
    kv::file::failureMode() = {mode, kilobytes};
    return kilobytes;
}

KV_END_C
