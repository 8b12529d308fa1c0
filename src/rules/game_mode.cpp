// Names of the play modes, for command lines and scenarios (any letter case).
#include "rules/game_mode.h"

#include <cctype>

namespace tf {
namespace {

// Walks both strings in step, comparing each pair of letters in lower case. The unsigned char cast
// is needed because tolower is undefined for negative values other than EOF.
bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // At least one string has ended here, so they match only if both have: "Move" against "Moves"
    // compares the terminator with 's' and gives false.
    return *a == *b;
}

}  // namespace

const char* ModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Classic: return "Classic";
        case GameMode::Timed: return "Timed";
        case GameMode::Move: return "Move";
        case GameMode::OneStage: return "OneStage";
    }
    // Reached only by a value outside the four enumerators, such as an integer cast to GameMode.
    return "?";
}

bool ParseMode(const char* text, GameMode& mode) {
    struct Alias { const char* name; GameMode mode; };
    // The digits are the enumerators' own values, so "3" and GameMode::Move agree; keep them in
    // step.
    static const Alias aliases[] = {{"Classic", GameMode::Classic}, {"Timed", GameMode::Timed},
                                    {"Move", GameMode::Move},       {"Moves", GameMode::Move},
                                    {"OneStage", GameMode::OneStage}, {"1stage", GameMode::OneStage},
                                    {"1", GameMode::Classic},       {"2", GameMode::Timed},
                                    {"3", GameMode::Move},          {"4", GameMode::OneStage}};
    for (const Alias& a : aliases)
        if (SameIgnoringCase(text, a.name)) {
            mode = a.mode;
            return true;
        }
    // `mode` is left as it was when no alias matches.
    return false;
}

}  // namespace tf
