// Runs scenarios in-process; their traces are read with trace_log.h.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario_runner.h"
#include "trace_log.h"

namespace tf::test {

// A scenario run: its trace, what it wrote on standard error, its exit status.
struct RunResult : Trace {
    std::string text;
    std::string errors;
    int exitCode = 0;
};

// A fresh folder for a test's data files, removed with everything in it afterwards.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& name) {
        path = std::filesystem::temp_directory_path() / ("tilefall-" + name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline RunResult RunTrace(const std::string& scenario, const std::string& storeDir = "") {
    std::ostringstream out, err;
    ScenarioOptions options;
    options.storeDirectory = storeDir;
    int code = RunScenario(scenario, options, out, err);
    RunResult t;
    static_cast<Trace&>(t) = Trace::Parse(out.str());
    t.text = out.str();
    t.errors = err.str();
    t.exitCode = code;
    return t;
}

// A board whose every block differs from its neighbours except where a test says.
inline std::string Checkerboard() {
    std::string rows;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) rows += static_cast<char>('0' + ((r + c) % 2 == 0 ? 0 : 1 + (c % 3)));
        rows += '\n';
    }
    return rows;
}

// Columns 0-4 one colour, 5-9 another: two pops of fifty clear the board.
inline std::string Halves() {
    std::string rows;
    for (int r = 0; r < 10; ++r) rows += "0000011111\n";
    return rows;
}

// The checkerboard as rows, top first.
inline std::vector<std::string> CheckerRows() {
    std::vector<std::string> rows;
    std::istringstream in(Checkerboard());
    std::string r;
    while (std::getline(in, r)) rows.push_back(r);
    return rows;
}

// The checkerboard (no group anywhere, no yellow) with its top `rows` rows and the
// first `extra` cells of the row below made yellow: one group that a single pop
// removes without anything falling, which ends a Classic or OneStage board.
inline std::string TopYellow(int rows, int extra = 0) {
    std::istringstream in(Checkerboard());
    std::string out, row;
    for (int r = 0; std::getline(in, row); ++r) {
        if (r < rows) row = std::string(10, '4');
        if (r == rows)
            for (int c = 0; c < extra; ++c) row[static_cast<std::size_t>(c)] = '4';
        out += row + "\n";
    }
    return out;
}

}  // namespace tf::test
