// The one way the program reads and writes the files of its data folder (settings, caches,
// stores) and reads the files a player hands it (scenarios, replays, boards).
// Invariants: a write never follows a link, never truncates a file in place and never shares a
// temporary: it goes to a temporary of its own (O_EXCL | O_NOFOLLOW, mode 0600) renamed over the
// file; folders it makes are 0700 and a folder inside the data folder is never reached through a
// link; a read never opens a device, never waits on a pipe and never takes more than its bound.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tf {

// How a file is read: a file of the data folder must be one itself (a link in its place is not
// followed); a file a player names may be reached through links.
enum class LinkRule { kRefuse, kFollow };

struct FileRead {
    bool ok = false;
    bool missing = false;  // nothing at the path (ok is false)
    std::string problem;   // why not ok, for a message: "it is a named pipe, not a file"
};

// Reads path whole into out when it is a regular file of at most maxBytes.
FileRead ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out, LinkRule links);

// Opens path for reading under the same checks; returns the descriptor (the caller closes it)
// and its size, or -1 and why.
int OpenSmallFile(const std::filesystem::path& path, std::size_t maxBytes, LinkRule links, std::uintmax_t& size,
                  FileRead& why);

// Settings are synced to the disk before they count as written; a cache file is not (a torn one
// fails its own check and is made again).
enum class Durability { kSynced, kCache };

// Replaces dir/name with the pieces' bytes, whole or not at all. Empty on success, else why.
std::string WriteDataFile(const std::filesystem::path& dir, const std::string& name,
                          std::initializer_list<std::string_view> pieces, Durability durability = Durability::kSynced);

// The data folder (or the cache's) itself: created with mode 0700 where missing; it may be
// reached through links, being the player's choice. Empty when usable, else why.
std::string MakeDataFolder(const std::filesystem::path& dir);

// A folder of the program's own inside one of its folders (records/, services/, cache/, a
// build's pictures): made 0700, never through a link. Empty when usable, else why not, as a
// message ("/x/records is a symbolic link, not a folder of the game's own; it is not used").
std::string MakeDataSubfolder(const std::filesystem::path& parent, const std::string& name);

// Removes the temporaries of dir/name (written by WriteDataFile) last changed more than maxAge
// ago: a writer that died left them. Younger ones may be another copy's write in flight.
void RemoveOldTemporaries(const std::filesystem::path& dir, const std::string& name, std::chrono::seconds maxAge);

// How old a temporary must be before it is surely a dead writer's.
inline constexpr std::chrono::seconds kDeadTemporaryAge{24 * 60 * 60};

}  // namespace tf
