#include "assets/art/kept_pictures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

#if defined(__linux__) && !defined(__ANDROID__)
#include <elf.h>
#include <link.h>
#define TF_HAVE_BUILD_ID 1
#endif

#include "platform/core/log.h"
#include "platform/store/data_files.h"

namespace tf::art {
namespace {

// Change this whenever the file layout changes, so that Read rejects files in the old one.
constexpr char kMagic[8] = {'T', 'F', 'P', 'I', 'X', '1', '\n', '\0'};

// Guards folder and pruned. It is not recursive, so no function here may call another that locks
// it while holding it.
std::mutex mutex;
std::filesystem::path folder;  // this build's folder; empty when off
// Set after the first pruning, so the parent folder is scanned once for each KeepPicturesIn call
// and not at every write.
bool pruned = false;

// Passing an earlier result as h continues that hash over more data; with n = 0 it returns h
// unchanged.
std::uint64_t Fnv1a(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Sixteen digits, zero-padded, plus the terminator: 255 gives 00000000000000ff.
std::string Hex(std::uint64_t v) {
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
    return s;
}

#ifdef TF_HAVE_BUILD_ID
// The GNU build ID note of the program itself: it changes whenever the code that
// draws the pictures (or the compiler that built it) changes.
int FindBuildId(dl_phdr_info* info, std::size_t, void* out) {
    auto* id = static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            // Name and descriptor are each padded to a multiple of four bytes, so a length of 5
            // takes up 8. Without the rounding the next note would be read from the wrong place.
            const char* desc = name + ((note->n_namesz + 3) & ~3u);
            // The length of 4 counts the terminator of "GNU", which memcmp compares too.
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                for (unsigned k = 0; k < note->n_descsz; ++k) {
                    char b[3];
                    // The cast matters where char is signed: a byte such as 0xff would otherwise
                    // be widened to ffffffff.
                    std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(desc[k]));
                    *id += b;
                }
                // A non-zero return ends dl_iterate_phdr.
                return 1;
            }
            p = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return 1;  // only the program itself (the first object) is looked at
}
#endif

std::string ProgramBuildId() {
    std::string id;
#ifdef TF_HAVE_BUILD_ID
    dl_iterate_phdr(FindBuildId, &id);
#endif
    return id;
}

// Written and hashed as raw bytes: 8 + 4 * 4 = 24, with no padding whose content could vary. In
// the file the key, the pixels at four bytes each and an eight-byte checksum follow it.
struct Header {
    char magic[8];
    std::uint32_t width, height, keyLength, reserved;
};

// Over whole words, as a start reads megabytes of pictures: FNV-1a a byte at a
// time would cost more than the reading.
std::uint64_t Checksum(const Header& h, const std::string& key, const std::vector<std::uint32_t>& pixels) {
    std::uint64_t sum = Fnv1a(&h, sizeof h);
    sum = Fnv1a(key.data(), key.size(), sum);
    // The lanes start from different values, so the same pixels in another lane give another sum.
    std::uint64_t lanes[4] = {sum, sum ^ 0x9e3779b97f4a7c15ull, sum ^ 0xc2b2ae3d27d4eb4full, sum ^ 0x165667b19e3779f9ull};
    const std::size_t n = pixels.size();
    std::size_t i = 0;
    // Each round takes eight pixels, two to a lane; the up to seven left over go into lane 0.
    // Twenty pixels make two rounds and four single steps.
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 4; ++k) {
            const std::uint64_t word = (static_cast<std::uint64_t>(pixels[i + 2 * k]) << 32) | pixels[i + 2 * k + 1];
            lanes[k] = (lanes[k] ^ word) * 0x100000001b3ull;
            // Multiplying carries changes only towards the high bits; the shift brings them back
            // down.
            lanes[k] ^= lanes[k] >> 29;
        }
    for (; i < n; ++i) lanes[0] = ((lanes[0] ^ pixels[i]) * 0x100000001b3ull) ^ (lanes[0] >> 29);
    return Fnv1a(lanes, sizeof lanes, sum);
}

bool ReadExactly(int fd, void* into, std::size_t n) {
    auto* p = static_cast<char*>(into);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Empty (and the reason) unless the file holds exactly this picture. Only a regular file of
// the picture's exact size is read (a pipe or a link in its place is never opened or followed).
std::vector<std::uint32_t> Read(const std::filesystem::path& file, const std::string& key, int width, int height,
                                std::string& problem) {
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const std::size_t expected = sizeof(Header) + key.size() + pixelBytes + sizeof(std::uint64_t);
    std::uintmax_t size = 0;
    FileRead why;
    const int fd = OpenSmallFile(file, expected, LinkRule::kRefuse, size, why);
    if (fd < 0) {
        // Said as "kept picture F is ...": "a named pipe, not a file".
        if (!why.missing)
            problem = why.problem.rfind("it is larger", 0) == 0 ? "cut short or too long"
                      : why.problem.rfind("it is ", 0) == 0    ? why.problem.substr(6)
                                                               : "unreadable (" + why.problem + ")";
        return {};  // a missing file is not kept yet
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    Header h{};
    std::string storedKey;
    std::vector<std::uint32_t> pixels;
    std::uint64_t sum = 0;
    if (!ReadExactly(fd, &h, sizeof h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        problem = "not a kept picture";
        return {};
    }
    if (h.width != static_cast<std::uint32_t>(width) || h.height != static_cast<std::uint32_t>(height) ||
        h.keyLength != key.size()) {
        problem = "another picture";
        return {};
    }
    if (size != expected) {
        problem = "cut short or too long";
        return {};
    }
    storedKey.resize(h.keyLength);
    pixels.resize(static_cast<std::size_t>(width) * height);
    if (!ReadExactly(fd, storedKey.data(), storedKey.size()) || !ReadExactly(fd, pixels.data(), pixelBytes) ||
        !ReadExactly(fd, &sum, sizeof sum)) {
        problem = "cut short or too long";
        return {};
    }
    if (storedKey != key) {
        problem = "another picture";
        return {};
    }
    if (sum != Checksum(h, key, pixels)) {
        problem = "damaged";
        return {};
    }
    return pixels;
}

// Written through the data folder's one way of replacing a file, so a reader never sees half
// a file. A cache needs no sync: a file cut short by a crash fails its checksum and is redrawn.
void Write(const std::filesystem::path& file, const std::string& key, int width, int height,
           const std::vector<std::uint32_t>& pixels) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.width = static_cast<std::uint32_t>(width);
    h.height = static_cast<std::uint32_t>(height);
    h.keyLength = static_cast<std::uint32_t>(key.size());
    const std::uint64_t sum = Checksum(h, key, pixels);
    auto bytes = [](const void* p, std::size_t n) { return std::string_view(static_cast<const char*>(p), n); };
    // A full disk only costs the drawing at the next start.
    (void)WriteDataFile(file.parent_path(), file.filename().string(),
                        {bytes(&h, sizeof h), key, bytes(pixels.data(), pixels.size() * 4), bytes(&sum, sizeof sum)},
                        Durability::kCache);
}

// A file this program writes into a build's folder: "<16 hex digits>.px", or its temporary.
bool IsPictureFileName(const std::string& name) {
    if (name.size() < 19 || name.compare(16, 3, ".px") != 0) return false;
    for (std::size_t i = 0; i < 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return name.size() == 19 || name.compare(19, 5, ".tmp-") == 0;
}

// The folders other builds left are of no use to this one. Only what this program makes is
// removed: a real folder (never a link) named art-..., and in it only picture files; anything
// else there stays, and with it the folder.
void PruneOtherBuilds(const std::filesystem::path& mine) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(mine.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path() == mine || name.rfind("art-", 0) != 0) continue;
        struct stat st{};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        std::error_code inner;
        for (const auto& file : std::filesystem::directory_iterator(entry.path(), inner)) {
            struct stat fst{};
            if (IsPictureFileName(file.path().filename().string()) && ::lstat(file.path().c_str(), &fst) == 0 &&
                S_ISREG(fst.st_mode))
                ::unlink(file.path().c_str());
        }
        ::rmdir(entry.path().c_str());  // fails, leaving it, when anything else is in it
    }
    // This build's own temporaries of writes that died.
    for (const auto& file : std::filesystem::directory_iterator(mine, ec)) {
        const std::string name = file.path().filename().string();
        if (name.size() > 19 && IsPictureFileName(name))
            RemoveOldTemporaries(mine, name.substr(0, 19), kDeadTemporaryAge);
    }
}

}  // namespace

void KeepPicturesIn(const std::filesystem::path& root, const std::string& buildName) {
    std::lock_guard lock(mutex);
    folder.clear();
    pruned = false;
    if (root.empty() || buildName.empty()) return;
    // The cache folder is the program's own: a link in its place could lead the pruning of
    // old builds' pictures anywhere, so it is never followed.
    const std::filesystem::path parent = root.has_parent_path() ? root.parent_path() : std::filesystem::path(".");
    std::string problem = MakeDataFolder(parent);
    if (problem.empty()) problem = MakeDataSubfolder(parent, root.filename().string());
    if (problem.empty()) problem = MakeDataSubfolder(root, "art-" + buildName);
    if (!problem.empty()) {
        log::Warn(problem + "; pictures are drawn at every start");
        return;
    }
    folder = root / ("art-" + buildName);
}

void KeepPicturesIn(const std::filesystem::path& root) {
    // With an empty root the ID is not looked up, so switching off on purpose logs nothing.
    const std::string id = root.empty() ? std::string() : ProgramBuildId();
    if (!root.empty() && id.empty()) log::Info("pictures are drawn at every start: the program has no build ID");
    KeepPicturesIn(root, id);
}

std::filesystem::path KeptPicturesFolder() {
    std::lock_guard lock(mutex);
    return folder;
}

std::vector<std::uint32_t> DrawKept(const std::string& key, int width, int height,
                                    const std::function<std::vector<std::uint32_t>()>& draw) {
    std::filesystem::path dir = KeptPicturesFolder();
    if (dir.empty() || width <= 0 || height <= 0) return draw();
    const std::filesystem::path file = dir / (Hex(Fnv1a(key.data(), key.size())) + ".px");
    std::string problem;
    std::vector<std::uint32_t> pixels = Read(file, key, width, height, problem);
    if (!pixels.empty()) return pixels;
    if (!problem.empty()) log::Warn("kept picture " + file.string() + " is " + problem + "; drawing it again");
    pixels = draw();
    if (pixels.size() != static_cast<std::size_t>(width) * height) return pixels;
    {
        std::lock_guard lock(mutex);
        if (!pruned) {
            PruneOtherBuilds(dir);
            pruned = true;
        }
    }
    Write(file, key, width, height, pixels);
    return pixels;
}

}  // namespace tf::art
