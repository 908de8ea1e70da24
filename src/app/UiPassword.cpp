/*
 * Turns a password into a salted digest for the profile and checks typed text against the value
 * kept there. Read and Store move the single profile entry, Matches and NeedsRehash judge the
 * value read, and RehashIfNeeded chains all four. InitSodium runs before each libsodium password
 * call.
 */
#include "app/UiPassword.h"

#include <sodium.h>

#include <array>

#include "platform/CorvanixError.h"
#include "platform/Profile.h"

namespace {
void InitSodium() {
    // Repeated calls are fine: sodium_init returns 1 once the library is set up, and only a
    // negative result is a failure.
    if (sodium_init() < 0) throw CorvanixError("the password library could not be started");
}
}  // namespace

CUiPassword CUiPassword::Read(const Profile& profile) {
    return CUiPassword(profile.GetProfileString(SECTION, ENTRY, ""));
}

void CUiPassword::Store(Profile& profile, const std::string& password) {
    // The digest is made before the write begins, so a throw from MakeDigest leaves the old entry
    // untouched.
    if (!profile.WriteProfileString(SECTION, ENTRY, MakeDigest(password)))
        throw CorvanixError("the password could not be stored");
}

std::string CUiPassword::MakeDigest(const std::string& password) {
    InitSodium();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), OPS_LIMIT, MEM_LIMIT,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw CorvanixError("the password could not be stored");
    }
    // The digest ends with a zero byte inside the fixed-size buffer, so building from the pointer
    // drops the padding.
    return std::string(out.data());
}

bool CUiPassword::IsDigest(const std::string& stored) { return stored.starts_with(DIGEST_PREFIX); }

bool CUiPassword::Matches(const std::string& typed) const {
    // An empty stored value takes this path too and matches only empty input.
    if (!IsDigest()) return typed == stored_;
    try {
        InitSodium();
    } catch (const CorvanixError&) {
        // A digest that cannot be checked counts as no match.
        return false;
    }
    return crypto_pwhash_str_verify(stored_.c_str(), typed.data(), typed.size()) == 0;
}

bool CUiPassword::NeedsRehash() const {
    if (!IsDigest()) return true;
    try {
        InitSodium();
    } catch (const CorvanixError&) {
        return false;
    }
    // 1: other parameters; -1: a digest libsodium cannot read, which a new one replaces too.
    return crypto_pwhash_str_needs_rehash(stored_.c_str(), OPS_LIMIT, MEM_LIMIT) != 0;
}

bool CUiPassword::RehashIfNeeded(Profile& profile, const std::string& typed) {
    const CUiPassword current = Read(profile);
    // The match must come first, since Store would otherwise replace the password with whatever
    // was typed.
    if (!current.Matches(typed) || !current.NeedsRehash()) return false;
    try {
        Store(profile, typed);
    } catch (const CorvanixError&) {
        return false;
    }
    return true;
}
