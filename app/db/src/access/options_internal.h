// The option store's memory copy, shared by loading, editing and saving.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kv::db {

struct OptionKey {
    int32_t number = 0;
    std::string text;   // empty: no text
};
struct Option {
    int32_t number = 0;
    std::string name;
    int32_t keyCapacity = 0;
    std::vector<OptionKey> keys;
};
// One bank's copy.
struct OptionBank {
    int32_t loadedDb = 0;
    int32_t keyRecord = 0;
    std::vector<int32_t> currentKeys;   // [option, key] pairs, ascending by option
    bool hasKeyTable = false;
    int32_t keyCapacity = 0;            // words
    int32_t optionRecord = 0;
    bool hasOptionTable = false;
    int32_t optionCapacity = 0;
    std::vector<Option> options;
};
OptionBank& liveBank();
int32_t currentBankNumber();   // 0 until one is chosen
// The option with the number, nullptr when none.
Option* findOption(int32_t number);
void resetOptionBanks();

}  // namespace kv::db
