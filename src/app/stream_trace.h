// A trace sink that writes "<frame> <time> <kind> <detail>" lines to a stream,
// the format of every trace the programs print (docs/scenario.md).
#pragma once
#include <cstdio>
#include <ostream>

#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

class StreamTraceSink : public trace::Sink {
public:
    // flushEachLine: for files read while the game runs (a window run's trace).
    StreamTraceSink(std::ostream& out, Engine& engine, bool flushEachLine = false)
        : out_(out), engine_(&engine), flush_(flushEachLine) {}
    // Lines written before an engine is attached (while the services are made) show frame 0.
    explicit StreamTraceSink(std::ostream& out) : out_(out), engine_(nullptr), flush_(false) {}
    void Attach(Engine& engine) { engine_ = &engine; }
    void Record(std::string_view kind, std::string_view detail) override {
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "%llu %.4f ",
                      static_cast<unsigned long long>(engine_ ? engine_->frameCount() : 0),
                      engine_ ? engine_->clock().time : 0.0);
        out_ << prefix << kind;
        if (!detail.empty()) out_ << ' ' << detail;
        out_ << '\n';
        if (flush_) out_.flush();
    }

private:
    std::ostream& out_;
    Engine* engine_;
    bool flush_;
};

}  // namespace tf
