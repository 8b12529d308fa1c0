// The system calls the file store makes, behind one small interface so a test can fail any
// single write, sync, rename or link and watch what the store does about it.
// Invariant: every method behaves exactly like the POSIX call of the same name - same return
// value, errno set on failure - and the default implementation is that call and nothing more.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace tf {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual int Open(const std::string& path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* buffer, std::size_t size);
    virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
    virtual int Fsync(int fd);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Fstat(int fd, struct stat* st);
    virtual int Close(int fd);
    virtual int Flock(int fd, int operation);
    virtual int Lstat(const std::string& path, struct stat* st);
    virtual int Stat(const std::string& path, struct stat* st);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Link(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
};

// The real file system; lives for the whole process.
FileSystem& SystemFileSystem();

}  // namespace tf
