// The scenario runner's entry points: a scenario's text or file read with its
// bounds checked, a replay watched, and how each run ended as an exit status.
#include "app/scenario_runner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/scenario_run.h"
#include "platform/store/data_files.h"

namespace tf {

namespace {
// How a run ended: 2 for a bad line (its message after `where`), 1 for a replay that
// did not reproduce, 0 otherwise (a watcher who left included).
template <class Play, class Where>
int Outcome(std::ostream& out, std::ostream& err, Play play, Where where) {
    try {
        play();
    } catch (const BadLine& bad) {
        out.flush();
        err << where() << bad.message << "\n";
        return 2;
    } catch (const NotReproduced& n) {
        out.flush();
        err << kReplayMismatch << ": " << n.message << "\n";
        return 1;
    } catch (const Stopped&) {
    }
    out.flush();
    return 0;
}
}  // namespace

int RunScenario(const std::string& text, const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        // Refused before anything runs, so a bad file never half-plays.
        const char* problem = line.size() > kMaxScenarioLine            ? "the line is longer than 1 MiB"
                              : line.find('\0') != std::string::npos ? "the line holds a NUL byte"
                                                                      : nullptr;
        if (problem) {
            err << "scenario line " << lines.size() << ": " << problem << "\n";
            return 2;
        }
    }
    ScenarioRun runner(options, out);
    return Outcome(out, err, [&] { runner.Run(lines); },
                   [&] { return "scenario line " + std::to_string(runner.lineNumber()) + ": "; });
}

int WatchReplay(const std::string& path, const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
    ScenarioRun runner(options, out);
    return Outcome(out, err, [&] { runner.Watch(path); }, [] { return std::string(); });
}

int RunScenarioFile(const std::string& path, const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        err << "cannot read scenario file " << path << ": it is a directory\n";
        return 2;
    }
    // Only a regular file is read: a pipe or a device handed as a scenario would block the run.
    std::uintmax_t size = 0;
    FileRead why;
    const int fd = OpenSmallFile(path, std::numeric_limits<std::size_t>::max(), LinkRule::kFollow, size, why);
    if (fd < 0) {
        err << "cannot read scenario file " << path << ": " << why.problem << "\n";
        return 2;
    }
    // Read at most one byte past the limit: enough to know the file is too large
    // without holding all of it.
    std::string text;
    std::vector<char> chunk(1 << 16);
    bool failed = false;
    while (text.size() <= kMaxScenarioFile) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        text.append(chunk.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (failed) {
        err << "cannot read scenario file " << path << "\n";
        return 2;
    }
    if (text.size() > kMaxScenarioFile) {
        auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kMaxScenarioFile), '\n') + 1;
        err << "scenario line " << line << ": the scenario is larger than 64 MiB\n";
        return 2;
    }
    return RunScenario(text, options, out, err);
}

}  // namespace tf
