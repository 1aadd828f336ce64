#include "scramble/Password.h"

#include "scramble/ScrambleKey.h"

#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace {

// The verifier names its algorithm first; the default one is Argon2id.
static_assert(crypto_pwhash_ALG_DEFAULT == crypto_pwhash_ALG_ARGON2ID13);
constexpr std::string_view kDigestPrefix = crypto_pwhash_STRPREFIX;

void initSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("パスワードの処理を準備できませんでした。");
}

// Equal in length and in every byte. The time depends on the lengths only: the
// content is compared in full whether or not the lengths agree.
bool equalInConstantTime(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    const bool contentEqual = common == 0 || sodium_memcmp(a.data(), b.data(), common) == 0;
    const bool lengthEqual = a.size() == b.size();
    return contentEqual & lengthEqual;
}

} // namespace

bool isDigestPassword(std::string_view stored) {
    return stored.starts_with(kDigestPrefix);
}

namespace {

// The decimal number at the front of `text`, taken off it; nullopt when there is none
// or it has more digits than any limit here needs.
std::optional<std::uint64_t> takeNumber(std::string_view& text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 12)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < digits; ++i)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    text.remove_prefix(digits);
    return value;
}

bool take(std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected))
        return false;
    text.remove_prefix(expected.size());
    return true;
}

} // namespace

bool isUsablePassword(std::string_view stored) {
    if (!isDigestPassword(stored))
        return true;
    // "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>", as EncodePassword
    // writes it; the limits are the ones it writes with.
    std::string_view rest = stored;
    if (!take(rest, kDigestPrefix) || !take(rest, "v=19$m="))
        return false;
    const auto memoryKiB = takeNumber(rest);
    if (!memoryKiB || !take(rest, ",t="))
        return false;
    const auto passes = takeNumber(rest);
    if (!passes || !take(rest, ",p="))
        return false;
    const auto lanes = takeNumber(rest);
    if (!lanes || !rest.starts_with('$'))
        return false;
    return *memoryKiB <= crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 &&
           *passes <= crypto_pwhash_OPSLIMIT_INTERACTIVE && *lanes == 1;
}

bool CheckPassword(const SecretBytes& typed, std::string_view stored, std::string_view passKey) {
    if (typed.empty() || stored.empty() || !isUsablePassword(stored))
        return false;
    if (isDigestPassword(stored)) {
        initSodium();
        const std::string verifier(stored); // the verifier wants its terminating zero
        return crypto_pwhash_str_verify(verifier.c_str(), typed.data(), typed.size()) == 0;
    }
    // The older form holds the scrambled password: unscramble into a buffer that is
    // wiped afterwards, as the typed one is.
    SecretBytes unscrambled(stored.size());
    ScrambleKey(passKey).apply(stored.data(), stored.size(), unscrambled.data());
    return equalInConstantTime(unscrambled.view(), typed.view());
}

std::string EncodePassword(const SecretBytes& password) {
    if (password.empty())
        throw std::invalid_argument("empty password");
    initSodium();
    char digest[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(digest, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("パスワードの変換に必要なメモリが足りません。");
    return std::string(digest);
}
