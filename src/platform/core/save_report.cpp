// SaveReport: one tally of failed saves, kept with atomics.
#include "platform/core/save_report.h"

#include <atomic>

namespace tf::save_report {
namespace {

std::atomic<std::uint64_t> failures{0};
std::atomic<unsigned> failing{0};  // a bit per file kind whose latest save failed

}  // namespace

void Record(File file, bool ok) {
    const unsigned bit = 1u << static_cast<unsigned>(file);
    if (ok) {
        failing.fetch_and(~bit);
        return;
    }
    failures.fetch_add(1);
    failing.fetch_or(bit);
}

Tally Current() { return {failures.load(), failing.load() != 0}; }

}  // namespace tf::save_report
