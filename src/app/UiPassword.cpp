#include "app/UiPassword.h"

#include <sodium.h>

#include <array>

#include "platform/CorvanixError.h"
#include "platform/Profile.h"

namespace {
// Two passes over 2 MiB: a few milliseconds per check.
constexpr unsigned long long OPS_LIMIT = 2;
constexpr std::size_t MEM_LIMIT = 2u << 20;

void InitSodium() {
    if (sodium_init() < 0) throw CorvanixError("the password library could not be started");
}
}  // namespace

CUiPassword CUiPassword::Read(const Profile& profile) {
    return CUiPassword(profile.GetProfileString(SECTION, ENTRY, ""));
}

void CUiPassword::Store(Profile& profile, const std::string& password) {
    profile.WriteProfileString(SECTION, ENTRY, MakeDigest(password));
}

std::string CUiPassword::MakeDigest(const std::string& password) {
    InitSodium();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), OPS_LIMIT, MEM_LIMIT,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw CorvanixError("the password could not be stored");
    }
    return std::string(out.data());
}

bool CUiPassword::IsDigest(const std::string& stored) { return stored.starts_with(DIGEST_PREFIX); }

bool CUiPassword::Matches(const std::string& typed) const {
    if (!IsDigest()) return typed == stored_;
    try {
        InitSodium();
    } catch (const CorvanixError&) {
        return false;
    }
    return crypto_pwhash_str_verify(stored_.c_str(), typed.data(), typed.size()) == 0;
}
