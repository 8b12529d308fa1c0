// Atomic small-file replacement: temporary, fsync, rename, folder fsync.
#include "platform/core/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tf {

// Carries one problem string through write, sync, close and rename. An earlier problem skips the
// later steps, except close, which still has to give the descriptor back. The first problem is the
// one reported, after the temporary is removed.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    auto failed = [](const std::string& what) { return what + ": " + std::strerror(errno); };
    const auto dir = file.parent_path();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);  // a failure shows at open()
    // Staying in the same folder keeps the temporary on the same file system, which rename
    // requires.
    auto tmp = file;
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("cannot create " + tmp.string());
    std::string problem;
    while (!bytes.empty() && problem.empty()) {
        // write may take only part: if 4 of 10 bytes go out, the loop continues with the remaining
        // 6.
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            problem = failed("write failed");
        else
            bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // Syncing must precede the rename, or a crash could leave the new name on incomplete content.
    if (problem.empty() && ::fsync(fd) != 0) problem = failed("fsync failed");
    if (::close(fd) != 0 && problem.empty()) problem = failed("close failed");
    if (problem.empty() && ::rename(tmp.c_str(), file.c_str()) != 0) problem = failed("rename failed");
    if (!problem.empty()) {
        ::unlink(tmp.c_str());
        return problem;
    }
    // The rename is durable once the folder is synced; the data is safe either way.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

}  // namespace tf
