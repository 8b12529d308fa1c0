// Crash-test child: opens the file store in argv[1] and saves forever, each save a new
// consistent state derived from one counter, reporting every successful save's counter as 4
// raw bytes on stdout. Invariant: a reported counter is always already durable on disk.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/store/store.h"
#include "save_loop_state.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    auto store = tf::OpenFileStore({argv[1], tf::store_test::kSaveLoopKey});
    std::int32_t counter = store->GetInt("counter");
    for (;;) {
        ++counter;
        tf::store_test::WriteSaveLoopState(*store, counter);
        if (!store->Save()) return 3;
        if (::write(STDOUT_FILENO, &counter, sizeof counter) != sizeof counter) return 4;
    }
}
