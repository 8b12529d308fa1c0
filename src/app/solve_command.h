// `tilefall solve`: reads a board on standard input, plays it with the solver and
// prints every move and the final score.
#pragma once
#include <iosfwd>

namespace tf {

// argv[0] is "solve". Returns 0, or 2 for bad options or a bad board (with a message on err).
int RunSolveCommand(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tf
