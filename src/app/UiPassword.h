#pragma once

#include <cstddef>
#include <string>
#include <utility>

class Profile;

// The user-interface password as the profile keeps it ("Lock"/"Password"). A new password is
// stored only as a salted one-way digest (Argon2id through libsodium's crypto_pwhash_str); a
// value written before digests were kept is the password itself, compared as text until it is
// replaced by its digest: when the password is changed, or once it has been given at the unlock
// screen. A stored value is a digest when it starts with "$argon2id$".
//
// A digest is made with two passes over 19 MiB, the least that keeps a stolen settings file
// expensive to guess from; one check still fits between two keystrokes (the password dialogs
// compare on every change; bench/UiPasswordBench measures it). The digest carries its own
// parameters, so older digests keep verifying, and a weaker one is replaced once the password
// has been given at the unlock screen.
class CUiPassword {
  public:
    static constexpr const char* SECTION = "Lock";
    static constexpr const char* ENTRY = "Password";
    static constexpr const char* DIGEST_PREFIX = "$argon2id$";
    static constexpr unsigned long long OPS_LIMIT = 2;
    static constexpr std::size_t MEM_LIMIT = std::size_t{19} << 20;

    // The stored value: a digest, a legacy plain password, or empty (no password set yet,
    // which is the empty password).
    explicit CUiPassword(std::string stored = {}) : stored_(std::move(stored)) {}

    static CUiPassword Read(const Profile& profile);
    // Stores the digest of `password`; throws CorvanixError when no digest could be made or
    // the profile did not take it.
    static void Store(Profile& profile, const std::string& password);

    // A fresh salted digest of `password`; throws CorvanixError on failure.
    static std::string MakeDigest(const std::string& password);

    bool Matches(const std::string& typed) const;
    // Whether the stored value falls short of a new digest: plain text, or a digest made with
    // other parameters than MakeDigest uses now.
    bool NeedsRehash() const;
    // After `typed` has opened the unlock screen: stores a fresh digest of it when the stored
    // value needs one. False when nothing was stored (no need, no match, or the store failed,
    // which keeps the old value).
    static bool RehashIfNeeded(Profile& profile, const std::string& typed);
    bool IsDigest() const { return IsDigest(stored_); }
    static bool IsDigest(const std::string& stored);

  private:
    std::string stored_;
};
