// Shared by the hard tests: how many rounds to run, and the one figures line each prints.
// Invariant: the default rounds keep every hard test within seconds, so the test command stays
// short; TILEFALL_SOAK=N runs N times as many for a soak.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tf::store_test {

inline int SoakScale() {
    const char* env = std::getenv("TILEFALL_SOAK");
    if (!env || !*env) return 1;
    char* end = nullptr;
    const long n = std::strtol(env, &end, 10);
    return *end == '\0' && n >= 1 && n <= 100000 ? static_cast<int>(n) : 1;
}

inline int Rounds(int base) { return base * SoakScale(); }

// Tried and failed counts and the wall time, in the line hard_tests.sh collects.
class Figures {
public:
    explicit Figures(std::string name) : name_(std::move(name)), start_(std::chrono::steady_clock::now()) {}
    ~Figures() {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // A fatal assertion leaves the count behind; the line must still not read as clean.
        const std::string failures = failed == 0 && ::testing::Test::HasFailure() ? "at least 1 (stopped early)"
                                                                                  : std::to_string(failed);
        std::printf("hard-test | %s | tried %ld | failed %s | %.1f s\n", name_.c_str(), tried, failures.c_str(),
                    seconds);
        std::fflush(stdout);
    }
    long tried = 0;
    long failed = 0;

private:
    std::string name_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace tf::store_test
