// Process-wide trace sink.
#include "platform/core/trace.h"

#include <cmath>
#include <cstdio>

namespace tf::trace {
namespace {
// Not owned here: Emit calls through this pointer, so a sink must be unset before it is destroyed.
Sink* g_sink = nullptr;
}

void SetSink(Sink* sink) { g_sink = sink; }
Sink* CurrentSink() { return g_sink; }
bool Enabled() { return g_sink != nullptr; }

void Emit(std::string_view kind, std::string_view detail) {
    if (g_sink) g_sink->Record(kind, detail);
}

std::string Quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (char c : text) {
        // A line break becomes a backslash and the letter n, so one event stays on one line.
        if (c == '\n') {
            out.push_back('\\');
            out.push_back('n');
            continue;
        }
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string Num(double value) {
    if (std::isnan(value)) return "nan";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", value);
    std::string s(buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point ends the zero stripping above: 100.000000 becomes "100." and then "100", not "1".
    if (!s.empty() && s.back() == '.') s.pop_back();
    // -0.0000001 prints as -0.000000 and strips down to "-0"; dropping the sign leaves "0".
    if (s.size() == 2 && s[0] == '-' && s[1] == '0') s.erase(0, 1);
    return s;
}

}  // namespace tf::trace
