// One reader for traces in tests, whether parsed from a scenario run's output or
// recorded live from a fixture's engine: lines of "<frame> <time> <kind> <detail>"
// and the questions tests ask of them.
#pragma once
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf::test {

// A numeric field "name=value" of an `object` or `state` line (NaN when it has none).
inline double Field(const std::string& detail, const std::string& name) {
    std::size_t at = detail.find(" " + name + "=");
    if (at == std::string::npos) return NAN;
    return std::stod(detail.substr(at + name.size() + 2));
}

struct TraceLine {
    long frame = 0;
    double time = 0;
    std::string kind;
    std::string detail;
};

struct Trace {
    std::vector<TraceLine> lines;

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
    long FirstFrame(const std::string& kind, const std::string& contains = "") const {
        return First(kind, contains).frame;
    }
    TraceLine Last(const std::string& kind, const std::string& contains = "") const {
        auto all = All(kind, contains);
        return all.empty() ? TraceLine{-1, 0, "", ""} : all.back();
    }
    std::size_t Count(const std::string& kind, const std::string& contains = "") const { return All(kind, contains).size(); }
    // A field "name=value" of the last "state" dump (or of the nth).
    std::string State(const std::string& field, int nth = -1) const { return Field("state", field, nth); }
    // A field "name=value" of the last dump of this kind (or of the nth).
    std::string Field(const std::string& kind, const std::string& field, int nth = -1) const {
        auto states = All(kind);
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

    // Reads a trace as the programs print it.
    static Trace Parse(const std::string& text) {
        Trace t;
        std::istringstream in(text);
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
};

// Records the trace of a fixture's engine while it lives; the previous sink comes
// back when it goes.
struct Recorder : Trace, trace::Sink {
    Engine& engine;
    trace::Sink* previous;
    explicit Recorder(Engine& e) : engine(e), previous(trace::CurrentSink()) { trace::SetSink(this); }
    ~Recorder() override { trace::SetSink(previous); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    void Record(std::string_view kind, std::string_view detail) override {
        lines.push_back({static_cast<long>(engine.frameCount()), engine.clock().time, std::string(kind), std::string(detail)});
    }
};

}  // namespace tf::test
