// Runs scenarios in-process and reads their traces: each line is
// "<frame> <time> <kind> <detail>".
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario_runner.h"

namespace tf::test {

struct TraceLine {
    long frame = 0;
    double time = 0;
    std::string kind;
    std::string detail;
};

struct Trace {
    std::vector<TraceLine> lines;
    std::string text;
    std::string errors;
    int exitCode = 0;

    std::vector<TraceLine> All(const std::string& kind, const std::string& contains = "") const {
        std::vector<TraceLine> out;
        for (const TraceLine& l : lines)
            if (l.kind == kind && l.detail.find(contains) != std::string::npos) out.push_back(l);
        return out;
    }
    // The first matching line; frame -1 when there is none.
    TraceLine First(const std::string& kind, const std::string& contains = "") const {
        for (const TraceLine& l : lines)
            if (l.kind == kind && l.detail.find(contains) != std::string::npos) return l;
        return TraceLine{-1, 0, "", ""};
    }
    TraceLine Last(const std::string& kind, const std::string& contains = "") const {
        auto all = All(kind, contains);
        return all.empty() ? TraceLine{-1, 0, "", ""} : all.back();
    }
    std::size_t Count(const std::string& kind, const std::string& contains = "") const { return All(kind, contains).size(); }
    // A field "name=value" of the last "state" dump.
    std::string State(const std::string& field, int nth = -1) const {
        auto states = All("state");
        if (states.empty()) return "";
        const std::string& d = nth < 0 ? states.back().detail : states.at(static_cast<std::size_t>(nth)).detail;
        std::string key = " " + field + "=";
        std::size_t at = (" " + d).find(key);
        if (at == std::string::npos) return "";
        std::size_t begin = at + key.size() - 1;
        if (begin < d.size() && d[begin] == '"') {
            std::size_t end = d.find('"', begin + 1);
            return d.substr(begin, end - begin + 1);
        }
        return d.substr(begin, d.find(' ', begin) - begin);
    }
    // The board rows of the last dump, top row first, as ten characters each.
    std::vector<std::string> Board() const {
        auto rows = All("board-row");
        std::vector<std::string> out;
        for (std::size_t i = rows.size() >= 10 ? rows.size() - 10 : 0; i < rows.size(); ++i)
            out.push_back(rows[i].detail.substr(rows[i].detail.find(' ') + 1));
        return out;
    }
};

// A fresh folder for a file store, removed with everything in it afterwards.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& name) {
        path = std::filesystem::temp_directory_path() / ("tilefall-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline Trace RunTrace(const std::string& scenario, const std::string& storeDir = "") {
    Trace t;
    std::ostringstream out, err;
    ScenarioOptions options;
    options.storeDirectory = storeDir;
    t.exitCode = RunScenario(scenario, options, out, err);
    t.text = out.str();
    t.errors = err.str();
    std::istringstream in(t.text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TraceLine l;
        fields >> l.frame >> l.time >> l.kind;
        std::getline(fields, l.detail);
        if (!l.detail.empty() && l.detail[0] == ' ') l.detail.erase(0, 1);
        t.lines.push_back(l);
    }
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
