// Platform log. Info lines are the game's diagnostics: always recorded in the
// trace, printed to stderr only while log output is on (the title scene turns it
// off, as a shipped game would). Warn lines tell the person running the program
// about a problem and its fallback (no audio device, a corrupt save file); they
// are always printed. Main thread only.
#pragma once
#include <string_view>

namespace tf::log {

void SetEnabled(bool enabled);  // engine log output on or off
bool IsEnabled();
void Info(std::string_view line);  // trace kind "log"
void Warn(std::string_view line);  // trace kind "warn"; prefix "tilefall: " on stderr
// An error diagnostic of the game (an SDK error): like Info, at error level.
void Error(std::string_view line);  // trace kind "error"
const char* Bool(bool value);      // "True" / "False", as diagnostics spell booleans

}  // namespace tf::log
