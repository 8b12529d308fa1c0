// The real file system behind the store's seam: each call straight through to the kernel.
#include "platform/store/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace tf {

// Hands every operation to the libc call with its arguments unchanged and returns the result as it
// comes, with errno left as that call set it. Nothing is retried or looped here, so short reads
// and writes, EINTR and the closing of descriptors stay with the caller.
int FileSystem::Open(const std::string& path, int flags, mode_t mode) { return ::open(path.c_str(), flags, mode); }
ssize_t FileSystem::Read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t FileSystem::Write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }
int FileSystem::Fsync(int fd) { return ::fsync(fd); }
int FileSystem::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileSystem::Fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int FileSystem::Close(int fd) { return ::close(fd); }
int FileSystem::Flock(int fd, int operation) { return ::flock(fd, operation); }
int FileSystem::Lstat(const std::string& path, struct stat* st) { return ::lstat(path.c_str(), st); }
int FileSystem::Stat(const std::string& path, struct stat* st) { return ::stat(path.c_str(), st); }
int FileSystem::Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()); }
int FileSystem::Link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
int FileSystem::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

// The object is built on the first call, which C++ makes thread-safe, and later calls return the
// same one. It has no data members, so sharing it needs no lock.
FileSystem& SystemFileSystem() {
    static FileSystem real;
    return real;
}

}  // namespace tf
