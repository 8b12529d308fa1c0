/*
 * Keeps generated pixel pictures on disk, so that a later start can read them instead of drawing
 * them. KeepPicturesIn chooses a folder named after the build; until it has, DrawKept simply
 * draws. DrawKept looks for a file named by the key's hash, has Read check it, and on a miss draws
 * the picture and hands it to Write. The folder and the pruning flag are shared between threads
 * under one mutex, which is not held while a picture is read, drawn or written.
 */
#include "assets/art/kept_pictures.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

#include <unistd.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <elf.h>
#include <link.h>
// Without this ProgramBuildId returns an empty string, and pictures are kept only if the caller
// supplies a build name.
#define TF_HAVE_BUILD_ID 1
#endif

#include "platform/core/log.h"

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

// Empty (and the reason) unless the file holds exactly this picture.
std::vector<std::uint32_t> Read(const std::filesystem::path& file, const std::string& key, int width, int height,
                                std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    // The problem text stays empty here, so DrawKept draws without a warning.
    if (!in) return {};  // not kept yet
    Header h{};
    std::string storedKey;
    std::vector<std::uint32_t> pixels;
    std::uint64_t sum = 0;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        problem = "not a kept picture";
        return {};
    }
    // Comes before the resizes, so the buffers are sized from what the caller expects and never
    // from a damaged header.
    if (h.width != static_cast<std::uint32_t>(width) || h.height != static_cast<std::uint32_t>(height) ||
        h.keyLength != key.size()) {
        problem = "another picture";
        return {};
    }
    storedKey.resize(h.keyLength);
    pixels.resize(static_cast<std::size_t>(width) * height);
    // The peek makes sure the file ends right after the checksum.
    if (!in.read(storedKey.data(), static_cast<std::streamsize>(storedKey.size())) ||
        !in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4)) ||
        !in.read(reinterpret_cast<char*>(&sum), sizeof sum) || in.peek() != std::char_traits<char>::eof()) {
        problem = "cut short or too long";
        return {};
    }
    // The file name is only a hash of the key, so two keys could share a file; comparing the whole
    // key tells them apart.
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

// Written beside and renamed over, so a reader never sees half a file. A cache
// needs no sync: a file cut short by a crash fails its checksum and is redrawn.
void Write(const std::filesystem::path& file, const std::string& key, int width, int height,
           const std::vector<std::uint32_t>& pixels) {
    // Zeroes reserved as well, which is part of the checksum.
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.width = static_cast<std::uint32_t>(width);
    h.height = static_cast<std::uint32_t>(height);
    h.keyLength = static_cast<std::uint32_t>(key.size());
    const std::uint64_t sum = Checksum(h, key, pixels);
    std::filesystem::path temp = file;
    // The process ID keeps two running programs from writing to the same temporary file.
    temp += ".tmp-" + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
        // A stream that failed in an earlier write stays failed, so this one test covers them all.
        // The block's end closes the file before the rename.
        if (!out.flush()) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return;  // a full disk only costs the drawing at the next start
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

// The folders other builds left are of no use to this one.
void PruneOtherBuilds(const std::filesystem::path& mine) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(mine.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // Anything beside this folder whose name starts with "art-" is deleted with its contents,
        // so nothing else may be stored in the root under that prefix.
        if (entry.path() != mine && name.rfind("art-", 0) == 0) std::filesystem::remove_all(entry.path(), ec);
    }
}

}  // namespace

void KeepPicturesIn(const std::filesystem::path& root, const std::string& buildName) {
    std::lock_guard lock(mutex);
    // Clearing first means that an empty root or build name switches keeping off, even if it was
    // on before.
    folder.clear();
    pruned = false;
    if (root.empty() || buildName.empty()) return;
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
    // Read reports a miss as an empty vector, so a picture with no pixels could never be found
    // again.
    if (dir.empty() || width <= 0 || height <= 0) return draw();
    const std::filesystem::path file = dir / (Hex(Fnv1a(key.data(), key.size())) + ".px");
    std::string problem;
    std::vector<std::uint32_t> pixels = Read(file, key, width, height, problem);
    if (!pixels.empty()) return pixels;
    if (!problem.empty()) log::Warn("kept picture " + file.string() + " is " + problem + "; drawing it again");
    pixels = draw();
    // Read expects exactly width * height pixels, so a drawing of any other length is returned but
    // not kept.
    if (pixels.size() != static_cast<std::size_t>(width) * height) return pixels;
    {
        std::lock_guard lock(mutex);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!pruned) {
            PruneOtherBuilds(dir);
            pruned = true;
        }
    }
    // Write reports no failure; the caller gets its pixels either way.
    Write(file, key, width, height, pixels);
    return pixels;
}

}  // namespace tf::art
