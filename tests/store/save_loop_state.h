// The state the crash-test child saves for a counter value, and its check. Invariant: the
// number of entries, and so the file size, changes from one save to the next, so a torn or
// mixed write could not pass CheckSaveLoopState by luck.
#pragma once
#include <cstdint>
#include <string>

#include "platform/store/store.h"

namespace tf::store_test {

inline constexpr const char* kSaveLoopKey = "crash-test-key";
inline constexpr int kSaveLoopPads = 48;

inline std::string SaveLoopPad(int i) { return "pad-" + std::to_string(i); }

inline void WriteSaveLoopState(Store& store, std::int32_t counter) {
    store.SetInt("counter", counter);
    for (int i = 0; i < kSaveLoopPads; ++i) {
        if (i < counter % kSaveLoopPads) store.SetInt(SaveLoopPad(i), counter * 31 + i);
        else store.DeleteKey(SaveLoopPad(i));
    }
}

// Empty when the store holds exactly the state written for its counter, else what is off.
inline std::string CheckSaveLoopState(const Store& store) {
    const std::int32_t counter = store.GetInt("counter");
    for (int i = 0; i < kSaveLoopPads; ++i) {
        const bool want = i < counter % kSaveLoopPads;
        if (store.HasKey(SaveLoopPad(i)) != want) return SaveLoopPad(i) + " presence wrong";
        if (want && store.GetInt(SaveLoopPad(i)) != counter * 31 + i) return SaveLoopPad(i) + " value wrong";
    }
    return {};
}

}  // namespace tf::store_test
