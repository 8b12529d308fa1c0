// prefs.dat codec. Every length read from a file is checked against the bytes actually left
// before it is used, so a hostile or damaged file can only ever be refused, never over-read.
#include "platform/store/prefs_codec.h"

#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tf::store_detail {
namespace {

// Turns the settings map into sealed file bytes and back. Encode checks sizes, then
// SerializeEntries packs the map and Seal encrypts it; Decode goes the other way, and ParseEntries
// sees only bytes that Unseal has authenticated. Refusals come back as an empty result, with a
// reason on the reading side. InitSodium has to succeed before the rest is used, and both
// directions need the same key from DeriveKey.
constexpr char kMagic[4] = {'T', 'F', 'S', 'T'};
constexpr std::size_t kHeaderBytes = sizeof kMagic + 1;
constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
// 5 header + 24 nonce + 16 tag = 45 bytes around the plaintext.
constexpr std::size_t kSealOverhead = kHeaderBytes + kNonceBytes + crypto_secretbox_MACBYTES;
// Exactly 16 bytes, as BLAKE2b personalisation requires.
constexpr char kPersonal[crypto_generichash_blake2b_PERSONALBYTES + 1] = "tilefall.prefs.1";

static_assert(sizeof(SecretKey) == crypto_secretbox_KEYBYTES);

void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Starts at the highest byte, so 2C 01 gives 0x012C = 300. The unsigned cast stops bytes from 0x80
// up being sign-extended. Callers check first that width bytes exist at that offset.
std::uint32_t GetLe(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

bool InitSodium() {
    // sodium_init returns 1 when already started, hence >= 0. A failure is remembered too and not
    // tried again.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

SecretKey DeriveKey(std::string_view setting) {
    SecretKey key{};
    // No salt or hash key goes in, so the same text gives the same key on every run and earlier
    // files still open; changing kPersonal would orphan them.
    crypto_generichash_blake2b_salt_personal(key.data(), key.size(), Bytes(setting), setting.size(),
                                             nullptr, 0, nullptr,
                                             reinterpret_cast<const unsigned char*>(kPersonal));
    return key;
}

std::string SerializeEntries(const IntMap& entries) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        // The cast keeps only the low 16 bits, so key lengths must be bounded beforehand, as
        // Encode does.
        PutU16(out, static_cast<std::uint16_t>(key.size()));
        out += key;
        PutU32(out, static_cast<std::uint32_t>(value));
    }
    return out;
}

bool ParseEntries(std::string_view plain, IntMap& out, std::string& reason) {
    out.clear();
    // Clears entries already parsed, so a failure halfway never leaves a partial map.
    auto fail = [&](const char* why) {
        out.clear();
        reason = why;
        return false;
    };
    if (plain.size() < 4) return fail("entry count missing");
    const std::uint32_t count = GetLe(plain, 0, 4);
    std::size_t at = 4;
    // Each entry takes at least 6 bytes; checking up front keeps a bogus count from looping long.
    if (count > (plain.size() - at) / 6) return fail("entry count larger than the data");
    for (std::uint32_t i = 0; i < count; ++i) {
        if (plain.size() - at < 2) return fail("entry cut short");
        const std::size_t length = GetLe(plain, at, 2);
        at += 2;
        // at never passes plain.size(), so the subtraction cannot wrap; the 4 covers the value
        // after the key.
        if (plain.size() - at < length + 4) return fail("entry cut short");
        std::string key(plain.substr(at, length));
        at += length;
        const auto value = static_cast<std::int32_t>(GetLe(plain, at, 4));
        at += 4;
        // We always write keys in ascending order, so anything else (duplicates included) means
        // the data is not ours.
        if (!out.empty() && !(out.rbegin()->first < key)) return fail("keys out of order or repeated");
        out.emplace_hint(out.end(), std::move(key), value);
    }
    if (at != plain.size()) return fail("unexpected bytes after the last entry");
    return true;
}

std::string Seal(std::string_view plaintext, const SecretKey& key) {
    std::string file(kSealOverhead + plaintext.size(), '\0');
    std::memcpy(file.data(), kMagic, sizeof kMagic);
    file[sizeof kMagic] = static_cast<char>(kFormatVersion);
    unsigned char* nonce = Bytes(file) + kHeaderBytes;
    // secretbox must never see the same nonce twice under one key, so each save draws a new one.
    randombytes_buf(nonce, kNonceBytes);
    crypto_secretbox_easy(nonce + kNonceBytes, Bytes(plaintext), plaintext.size(), nonce, key.data());
    return file;
}

std::optional<std::string> Unseal(std::string_view file, const SecretKey& key, std::string& reason) {
    const std::size_t magic_seen = std::min(file.size(), sizeof kMagic);
    // Compares only the bytes present: a file holding just "TF" passes here and is called
    // truncated below, while "XY" is refused as foreign.
    if (std::memcmp(file.data(), kMagic, magic_seen) != 0) {
        reason = "not a Tilefall settings file";
        return std::nullopt;
    }
    if (file.size() <= sizeof kMagic) {
        reason = file.empty() ? "file is empty" : "file is truncated";
        return std::nullopt;
    }
    if (static_cast<unsigned char>(file[sizeof kMagic]) != kFormatVersion) {
        reason = "unsupported format version " + std::to_string(static_cast<unsigned char>(file[sizeof kMagic]));
        return std::nullopt;
    }
    // Keeps the subtractions below from wrapping: box is at least the tag's 16 bytes.
    if (file.size() < kSealOverhead) {
        reason = "file is truncated";
        return std::nullopt;
    }
    if (file.size() > kMaxFileBytes) {
        reason = "file is larger than 1 MiB";
        return std::nullopt;
    }
    const unsigned char* nonce = Bytes(file) + kHeaderBytes;
    const std::size_t box = file.size() - kHeaderBytes - kNonceBytes;
    std::string plain(box - crypto_secretbox_MACBYTES, '\0');
    // The tag is checked before anything is decrypted; a wrong key and a changed byte fail alike,
    // hence the shared reason.
    if (crypto_secretbox_open_easy(Bytes(plain), nonce + kNonceBytes, box, nonce, key.data()) != 0) {
        reason = "file is damaged or was written with another key";
        return std::nullopt;
    }
    return plain;
}

std::optional<std::string> Encode(const IntMap& entries, const SecretKey& key) {
    std::size_t size = kSealOverhead + 4;
    // Each entry costs 2 length + 4 value bytes plus its key: one entry "ab" makes 45 + 4 + 8 =
    // 57. Exactly kMaxFileBytes passes here and in Unseal.
    for (const auto& entry : entries) size += 6 + entry.first.size();
    if (size > kMaxFileBytes) return std::nullopt;
    for (const auto& entry : entries)
        if (entry.first.size() > kMaxStoreKeyBytes) return std::nullopt;
    return Seal(SerializeEntries(entries), key);
}

std::optional<IntMap> Decode(std::string_view file, const SecretKey& key, std::string& reason) {
    const auto plain = Unseal(file, key, reason);
    if (!plain) return std::nullopt;
    IntMap entries;
    // reason comes from whichever stage refused.
    if (!ParseEntries(*plain, entries, reason)) return std::nullopt;
    return entries;
}

}  // namespace tf::store_detail
