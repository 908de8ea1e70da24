#pragma once

#include <string>
#include <utility>

class Profile;

// The user-interface password as the profile keeps it ("Lock"/"Password"). A new password is
// stored only as a salted one-way digest (Argon2id through libsodium's crypto_pwhash_str); a
// value written before digests were kept is the password itself and is compared as text until
// the password is next changed. A stored value is a digest when it starts with "$argon2id$".
//
// The parameters keep one check to a few milliseconds: the password dialogs compare on every
// keystroke. The digest carries its own parameters, so older digests keep verifying.
class CUiPassword {
  public:
    static constexpr const char* SECTION = "Lock";
    static constexpr const char* ENTRY = "Password";
    static constexpr const char* DIGEST_PREFIX = "$argon2id$";

    // The stored value: a digest, a legacy plain password, or empty (no password set yet,
    // which is the empty password).
    explicit CUiPassword(std::string stored = {}) : stored_(std::move(stored)) {}

    static CUiPassword Read(const Profile& profile);
    // Stores the digest of `password`; throws CorvanixError when no digest could be made, and
    // then the stored value is left as it was.
    static void Store(Profile& profile, const std::string& password);

    // A fresh salted digest of `password`; throws CorvanixError on failure.
    static std::string MakeDigest(const std::string& password);

    bool Matches(const std::string& typed) const;
    bool IsDigest() const { return IsDigest(stored_); }
    static bool IsDigest(const std::string& stored);

  private:
    std::string stored_;
};
