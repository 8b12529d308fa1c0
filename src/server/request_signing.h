// Identity without accounts: a player is an Ed25519 key pair made on the device. A
// request that changes anything carries the public key, a nonce and a signature
// over the method, the path, the nonce and the body, so nobody can post as another
// player, and a nonce must grow from one accepted request of a key to the next, so a
// request cannot be sent twice. Display names are short and plain, and a name
// belongs to the first key that takes it, whatever its letter case.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tf::server {

inline constexpr const char* kKeyHeader = "Tilefall-Key";
inline constexpr const char* kNonceHeader = "Tilefall-Nonce";
inline constexpr const char* kSignatureHeader = "Tilefall-Signature";

struct KeyPair {
    std::array<unsigned char, 32> publicKey{};
    std::array<unsigned char, 64> secretKey{};
    std::string PublicHex() const;
};
KeyPair MakeKeyPair();

// What is signed: "tilefall-v1", the method, the path, the nonce and the body, one per line.
std::string SignedMessage(std::string_view method, std::string_view path, std::uint64_t nonce, std::string_view body);
std::string SignHex(const KeyPair& keys, std::string_view message);  // 128 hex digits
// A public key is 64 lower- or upper-case hex digits.
bool IsKeyHex(std::string_view keyHex);
bool VerifySignature(std::string_view keyHex, std::string_view signatureHex, std::string_view message);
std::optional<std::uint64_t> ParseNonce(std::string_view text);  // a decimal 1..2^63-1

// Display names: 3 to 16 characters of letters, digits, '_', '-', '.' and single
// spaces inside. Returns what is wrong, or nothing for a good name.
inline constexpr std::size_t kMinNameLength = 3, kMaxNameLength = 16;
std::optional<std::string> NameProblem(std::string_view name);
std::string FoldedName(std::string_view name);  // lower case: the form names are told apart by

}  // namespace tf::server
