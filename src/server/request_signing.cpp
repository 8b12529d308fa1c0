// Ed25519 signatures through libsodium, and the rules of display names.
#include "server/request_signing.h"

#include <sodium.h>

#include <charconv>
#include <stdexcept>

namespace tf::server {
namespace {

// The static runs sodium_init once, even with several threads arriving together. It returns 1 when
// the library was already started, hence the test for >= 0. A failure is remembered, and later
// calls throw too.
void EnsureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium failed to start");
}

template <std::size_t N>
bool FromHex(std::string_view hex, std::array<unsigned char, N>& out) {
    // Only the exact length passes, 64 digits for a 32-byte key. Given an end pointer,
    // sodium_hex2bin reports where it stopped instead of failing on a stray character, so the
    // count and the end are checked as well.
    if (hex.size() != 2 * N) return false;
    std::size_t written = 0;
    const char* end = nullptr;
    return sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &written, &end) == 0 && written == N &&
           end == hex.data() + hex.size();
}

std::string ToHex(const unsigned char* bytes, std::size_t n) {
    // sodium_bin2hex also writes a closing zero: 32 bytes need 65 characters here, and pop_back
    // leaves 64.
    std::string hex(2 * n + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, n);
    hex.pop_back();
    return hex;
}

}  // namespace

std::string KeyPair::PublicHex() const { return ToHex(publicKey.data(), publicKey.size()); }

KeyPair MakeKeyPair() {
    EnsureSodium();
    KeyPair keys;
    crypto_sign_keypair(keys.publicKey.data(), keys.secretKey.data());
    return keys;
}

// Signer and verifier must build these bytes alike, so a change to the order or the separators
// invalidates signatures made the old way. The body comes last with nothing after it, so its own
// line breaks need no escaping.
std::string SignedMessage(std::string_view method, std::string_view path, std::uint64_t nonce, std::string_view body) {
    std::string m = "tilefall-v1\n";
    m.append(method).append("\n").append(path).append("\n").append(std::to_string(nonce)).append("\n").append(body);
    return m;
}

std::string SignHex(const KeyPair& keys, std::string_view message) {
    EnsureSodium();
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         keys.secretKey.data());
    return ToHex(sig, sizeof sig);
}

bool IsKeyHex(std::string_view keyHex) {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key;
    return FromHex(keyHex, key);
}

bool VerifySignature(std::string_view keyHex, std::string_view signatureHex, std::string_view message) {
    EnsureSodium();
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key;
    std::array<unsigned char, crypto_sign_BYTES> sig;
    // Malformed hex gives the same false as a signature that does not match.
    if (!FromHex(keyHex, key) || !FromHex(signatureHex, sig)) return false;
    return crypto_sign_verify_detached(sig.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.data()) == 0;
}

std::optional<std::uint64_t> ParseNonce(std::string_view text) {
    std::uint64_t v = 0;
    // Nineteen digits cannot overflow 64 unsigned bits, so from_chars has room and the comparison
    // below refuses values from 2^63 up. Refusing a leading zero rules out 0 and gives each number
    // a single spelling.
    if (text.empty() || text.size() > 19 || text[0] == '0') return std::nullopt;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (err != std::errc() || end != text.data() + text.size() || v > (std::uint64_t{1} << 63) - 1) return std::nullopt;
    return v;
}

std::optional<std::string> NameProblem(std::string_view name) {
    if (name.size() < kMinNameLength || name.size() > kMaxNameLength)
        return "a name has " + std::to_string(kMinNameLength) + " to " + std::to_string(kMaxNameLength) + " characters";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (plain) continue;
        // "a b" passes; "a  b" fails at its second space, and a space at either end fails too.
        if (c == ' ' && i > 0 && i + 1 < name.size() && name[i - 1] != ' ') continue;
        return "a name holds letters, digits, '_', '-', '.' and single spaces inside";
    }
    return std::nullopt;
}

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

}  // namespace tf::server
