// Platform log: stderr output plus trace records.
#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/trace.h"

namespace tf::log {
namespace {
// One process-wide flag, on at the start, decides whether Info and Error reach stderr, while the
// trace record is emitted first in either case.
bool g_enabled = true;
}

void SetEnabled(bool enabled) { g_enabled = enabled; }
bool IsEnabled() { return g_enabled; }

void Info(std::string_view line) {
    trace::Emit("log", trace::Quote(line));
    // A string_view need not end in a null character, so the length is passed as the precision.
    if (g_enabled) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Error(std::string_view line) {
    trace::Emit("error", trace::Quote(line));
    if (g_enabled) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Warn(std::string_view line) {
    trace::Emit("warn", trace::Quote(line));
    std::fprintf(stderr, "tilefall: %.*s\n", static_cast<int>(line.size()), line.data());
}

const char* Bool(bool value) { return value ? "True" : "False"; }

}  // namespace tf::log
