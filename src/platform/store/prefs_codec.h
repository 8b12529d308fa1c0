// prefs.dat codec: settings map <-> file bytes, with no I/O. Layout: "TFST", version byte,
// 24-byte nonce, then crypto_secretbox over: u32 count, per entry u16 key length, key bytes,
// i32 value (all little-endian, keys in ascending order).
// Invariants: Decode(Encode(m, k), k) gives back m for every map Encode accepts; Encode never
// produces a file Decode would refuse (so a successful save can always be loaded again);
// Decode accepts nothing it cannot fully account for, and throws nothing but std::bad_alloc.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/basic_store.h"

namespace tf::store_detail {

inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
inline constexpr unsigned char kFormatVersion = 1;

using SecretKey = std::array<unsigned char, 32>;

// Starts libsodium once per process; false if it cannot run (no encryption possible).
bool InitSodium();

// Hashes the key setting text into the secretbox key, under a context string of our own so the
// same text used elsewhere never yields the same key.
SecretKey DeriveKey(std::string_view setting);

std::string SerializeEntries(const IntMap& entries);
// Fills out from a plaintext; on failure returns false with a short reason and leaves out empty.
bool ParseEntries(std::string_view plaintext, IntMap& out, std::string& reason);

// Header + fresh random nonce + authenticated ciphertext of plaintext.
std::string Seal(std::string_view plaintext, const SecretKey& key);
// The plaintext, or nullopt with a reason (truncated, wrong magic, unsupported version,
// damaged or made with another key).
std::optional<std::string> Unseal(std::string_view file, const SecretKey& key, std::string& reason);

// nullopt when the file would be larger than kMaxFileBytes.
std::optional<std::string> Encode(const IntMap& entries, const SecretKey& key);
std::optional<IntMap> Decode(std::string_view file, const SecretKey& key, std::string& reason);

}  // namespace tf::store_detail
