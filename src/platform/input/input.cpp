// Key names for scripts and tests.
#include "platform/input/input.h"

namespace tf {

bool AddNamedKey(std::string_view name, FrameInput& input) {
    int mods = 0;
    // Strips prefixes in any order until none matches: "ctrl+shift+q" leaves "q" with mods 2 | 1 =
    // 3.
    for (;;) {
        auto strip = [&](std::string_view prefix, int flag) {
            if (name.substr(0, prefix.size()) != prefix) return false;
            name.remove_prefix(prefix.size());
            mods |= flag;
            return true;
        };
        if (!strip("shift+", KeyMod::Shift) && !strip("ctrl+", KeyMod::Ctrl) && !strip("alt+", KeyMod::Alt)) break;
    }
    struct Named {
        std::string_view name;
        int code;
    };
    static constexpr Named kKeys[] = {{"back", KeyCode::Escape}, {"escape", KeyCode::Escape}, {"enter", KeyCode::Return},
                                      {"space", KeyCode::Space},  {"tab", KeyCode::Tab},       {"up", KeyCode::UpArrow},
                                      {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
                                      {"right", KeyCode::RightArrow}, {"f2", KeyCode::F2}};
    int code = 0;
    for (const Named& k : kKeys)
        if (k.name == name) code = k.code;
    // A letter's code is its lower-case ASCII value, so "q" gives 113, while "Q" is refused.
    if (!code && name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') code = name[0];
    // Returns before input is touched, so an unknown or empty name leaves the frame as it was.
    if (!code) return false;
    input.keysDown.push_back(code);
    // Modifiers belong to the frame, not to one key, so flags from several added keys combine.
    input.modifiers |= mods;
    return true;
}

}  // namespace tf
