#include "kvsys/prompt.h"

#include <deque>
#include <string>
#include <utility>

#include "kvsys/debugout.h"

namespace kvsys {
namespace {
struct PromptState {
    PromptHandler handler;
    std::deque<int> scripted;
    int asked = 0;
    int unattended = 0;
};

PromptState& state() {
    static PromptState s;
    return s;
}
}  // namespace

int unattendedAnswer(uint32_t style) {
    ++state().unattended;
    switch (style & kMbButtonMask) {
    case kMbOkCancel:
    case kMbYesNoCancel:
    case kMbRetryCancel:
        return kIdCancel;
    case kMbYesNo:
        return kIdNo;
    case kMbAbortRetryIgnore:
        return kIdAbort;
    default:
        return kIdOk;
    }
}

int prompt(std::string_view text, std::string_view caption, uint32_t style) {
    PromptState& s = state();
    ++s.asked;
    int answer;
    if (!s.scripted.empty()) {
        answer = s.scripted.front();
        s.scripted.pop_front();
    } else if (s.handler) {
        answer = s.handler(text, caption, style);
    } else {
        answer = unattendedAnswer(style);
    }
    std::string trace = "prompt [";
    trace.append(caption).append("] ").append(text).append(" -> ").append(std::to_string(answer)).append("\n");
    debugOutput(trace);
    return answer;
}

PromptHandler setPromptHandler(PromptHandler handler) { return std::exchange(state().handler, std::move(handler)); }
void pushScriptedAnswer(int answer) { state().scripted.push_back(answer); }
void clearScriptedAnswers() { state().scripted.clear(); }
int promptCount() { return state().asked; }
int unattendedCount() { return state().unattended; }

}  // namespace kvsys
