// A file system for tests that passes every call through to the real one, writes down what it
// was asked (operation and file name), and can make chosen calls fail with a chosen errno.
// Invariant: a call that is made to fail never reaches the real file system, so a failed write
// has written nothing and a failed rename has moved nothing - exactly what the store must expect.
#pragma once
#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/store/file_system.h"

namespace tf::store_test {

enum class Op { kOpen, kRead, kWrite, kFsync, kClose, kRename, kLink, kUnlink, kFlock };

inline const char* OpName(Op op) {
    switch (op) {
        case Op::kOpen: return "open";
        case Op::kRead: return "read";
        case Op::kWrite: return "write";
        case Op::kFsync: return "fsync";
        case Op::kClose: return "close";
        case Op::kRename: return "rename";
        case Op::kLink: return "link";
        case Op::kUnlink: return "unlink";
        case Op::kFlock: return "flock";
    }
    return "?";
}

class FaultyFileSystem : public FileSystem {
public:
    struct Call {
        Op op;
        std::string name;  // file name (last path component) the call was about
        bool failed;
        int err = 0;  // what it failed with
    };

    // The nth call (counted from 1) of op fails with err; 0 switches the fault off.
    void FailNth(Op op, int nth, int err) {
        fail_op_ = op;
        fail_nth_ = nth;
        fail_err_ = err;
        seen_ = 0;
    }
    // Every call of op fails with err from now on (err 0: no longer).
    void FailAll(Op op, int err) { fail_all_[op] = err; }
    // Asked before every call that no other rule fails: the errno to fail it with, or 0.
    std::function<int(Op, const std::string& name)> decide;
    // Writes move at most this many bytes per call (0: no limit).
    std::size_t maxWrite = 0;

    bool fired() const { return fired_; }
    std::vector<Call> calls;

    // Acts like a read-only filesystem, for root too: creating, renaming, linking and removing
    // fail with EROFS; reading still works.
    bool readOnly = false;

    // Whether the open being decided is for reading only (for `decide`).
    bool nextOpenReadOnly = false;

    int Open(const std::string& path, int flags, mode_t mode) override {
        const std::string name = flags & O_DIRECTORY ? "<folder>" : Name(path);
        nextOpenReadOnly = (flags & O_ACCMODE) == O_RDONLY;
        if (readOnly && (flags & O_CREAT)) return Refuse(Op::kOpen, name);
        if (Fails(Op::kOpen, name)) return -1;
        const int fd = FileSystem::Open(path, flags, mode);
        if (fd >= 0) names_[fd] = name;
        return fd;
    }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        if (Fails(Op::kRead, names_[fd])) return -1;
        return FileSystem::Read(fd, buffer, size);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        if (Fails(Op::kWrite, names_[fd])) return -1;
        return FileSystem::Write(fd, buffer, maxWrite && size > maxWrite ? maxWrite : size);
    }
    int Fsync(int fd) override {
        if (Fails(Op::kFsync, names_[fd])) return -1;
        return FileSystem::Fsync(fd);
    }
    int Close(int fd) override {
        const std::string name = names_[fd];
        names_.erase(fd);
        if (Fails(Op::kClose, name)) {
            FileSystem::Close(fd);  // a close that reports an error has still released the descriptor
            return -1;
        }
        return FileSystem::Close(fd);
    }
    int Flock(int fd, int operation) override {
        if (Fails(Op::kFlock, names_[fd])) return -1;
        return FileSystem::Flock(fd, operation);
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (readOnly) return Refuse(Op::kRename, Name(from) + " -> " + Name(to));
        if (Fails(Op::kRename, Name(from) + " -> " + Name(to))) return -1;
        return FileSystem::Rename(from, to);
    }
    int Link(const std::string& from, const std::string& to) override {
        if (readOnly) return Refuse(Op::kLink, Name(from) + " -> " + Name(to));
        if (Fails(Op::kLink, Name(from) + " -> " + Name(to))) return -1;
        return FileSystem::Link(from, to);
    }
    int Unlink(const std::string& path) override {
        if (readOnly) return Refuse(Op::kUnlink, Name(path));
        if (Fails(Op::kUnlink, Name(path))) return -1;
        return FileSystem::Unlink(path);
    }

private:
    static std::string Name(const std::string& path) {
        const std::string name = std::filesystem::path(path).filename().string();
        return name.empty() ? std::filesystem::path(path).parent_path().filename().string() + "/" : name;
    }
    bool Fails(Op op, const std::string& name) {
        int err = 0;
        if (auto it = fail_all_.find(op); it != fail_all_.end()) err = it->second;
        if (!err && fail_nth_ > 0 && op == fail_op_ && ++seen_ == fail_nth_) err = fail_err_;
        if (!err && decide) err = decide(op, name);
        calls.push_back({op, name, err != 0, err});
        if (!err) return false;
        fired_ = true;
        errno = err;
        return true;
    }

    int Refuse(Op op, const std::string& name) {
        calls.push_back({op, name, true, EROFS});
        errno = EROFS;
        return -1;
    }

    std::map<int, std::string> names_;
    std::map<Op, int> fail_all_;
    Op fail_op_ = Op::kOpen;
    int fail_nth_ = 0;
    int fail_err_ = 0;
    int seen_ = 0;
    bool fired_ = false;
};

}  // namespace tf::store_test
