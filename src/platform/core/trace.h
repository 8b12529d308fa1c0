// Trace: one process-wide sink for the events a scenario run prints
// (sounds, diagnostics, labels, store writes, scene loads, routines, SDK calls).
// With no sink installed, Emit costs one pointer test. Main thread only.
#pragma once
#include <string>
#include <string_view>

namespace tf::trace {

class Sink {
public:
    virtual ~Sink() = default;
    // kind is a short word ("sound", "log", "text", ...); detail is the rest of the line.
    virtual void Record(std::string_view kind, std::string_view detail) = 0;
};

void SetSink(Sink* sink);  // nullptr switches tracing off
Sink* CurrentSink();
bool Enabled();
void Emit(std::string_view kind, std::string_view detail);

// Quotes a text for a trace line: "..." with \" and \\ escaped.
std::string Quote(std::string_view text);
// Formats a float the way every trace line does: shortest form that reads back equal, at most 6 decimals.
std::string Num(double value);

}  // namespace tf::trace
