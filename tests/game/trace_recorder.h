// Collects the trace lines of a fixture's engine while it lives, with the frame
// each was written in; the previous sink comes back when it goes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf::test {

struct Recorder : trace::Sink {
    struct Event {
        long frame;
        std::string kind, detail;
    };
    Engine& engine;
    trace::Sink* previous;
    std::vector<Event> events;
    explicit Recorder(Engine& e) : engine(e), previous(trace::CurrentSink()) { trace::SetSink(this); }
    ~Recorder() override { trace::SetSink(previous); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    void Record(std::string_view kind, std::string_view detail) override {
        events.push_back({static_cast<long>(engine.frameCount()), std::string(kind), std::string(detail)});
    }
    std::vector<Event> All(const std::string& kind, const std::string& contains = "") const {
        std::vector<Event> out;
        for (auto& e : events)
            if (e.kind == kind && e.detail.find(contains) != std::string::npos) out.push_back(e);
        return out;
    }
    std::size_t Count(const std::string& kind, const std::string& contains = "") const { return All(kind, contains).size(); }
    // Frame of the first matching line, -1 when there is none.
    long First(const std::string& kind, const std::string& contains = "") const {
        auto all = All(kind, contains);
        return all.empty() ? -1 : all.front().frame;
    }
};

}  // namespace tf::test
