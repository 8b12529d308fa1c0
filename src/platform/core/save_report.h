// SaveReport: saves that are not the game's stores — the sound settings, the window's
// place — tell of how they went here, so the save notice the player sees can show a
// failure of any of them as it shows the stores' own. Safe from any thread.
#pragma once
#include <cstdint>

namespace tf::save_report {

struct Tally {
    std::uint64_t failures = 0;  // failed saves since the program started
    bool lastFailed = false;     // the latest save of some file failed (a later success of it clears it)
};

// `what` names the file kind, so one's success does not clear another's failure.
enum class File { SoundSettings, Window };
void Record(File file, bool ok);
Tally Current();

}  // namespace tf::save_report
