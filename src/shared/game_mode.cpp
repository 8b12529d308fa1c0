// Names of the play modes, for command lines and scenarios.
#include "shared/game_mode.h"

#include <cstring>
#include <strings.h>

namespace tf {

// Turns play modes into names and back from two separate lists, a switch with one name per mode
// and a table of aliases, so a new mode needs an entry in both.
const char* ModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Classic: return "Classic";
        case GameMode::Timed: return "Timed";
        case GameMode::Move: return "Move";
        case GameMode::OneStage: return "OneStage";
    }
    return "?";
}

// Ignores case and takes the first match, so "moves" and "3" both give Move. Without a match, mode
// keeps the caller's value. text must not be null, because strcasecmp reads it.
bool ParseMode(const char* text, GameMode& mode) {
    struct Alias { const char* name; GameMode mode; };
    static const Alias aliases[] = {{"Classic", GameMode::Classic}, {"Timed", GameMode::Timed},
                                    {"Move", GameMode::Move},       {"Moves", GameMode::Move},
                                    {"OneStage", GameMode::OneStage}, {"1stage", GameMode::OneStage},
                                    {"1", GameMode::Classic},       {"2", GameMode::Timed},
                                    {"3", GameMode::Move},          {"4", GameMode::OneStage}};
    for (const Alias& a : aliases)
        if (strcasecmp(text, a.name) == 0) {
            mode = a.mode;
            return true;
        }
    return false;
}

}  // namespace tf
