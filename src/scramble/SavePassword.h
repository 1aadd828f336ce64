#pragma once

#include "scramble/SecretBytes.h"

#include <filesystem>
#include <string_view>

// The password page's three fields as code page 932 bytes: the current password, the
// new one and the new one again.
struct PasswordFields {
    SecretBytes current;
    SecretBytes newPassword;
    SecretBytes newAgain;
};

struct SavePasswordResult {
    enum class Outcome {
        Unchanged,    // a new-password field was empty: nothing to do, nothing to show
        WrongCurrent, // a password is set and the current one typed does not match it
        NewDiffers,   // the two new-password fields differ
        BadPassKey,   // the stored password needs the password key, which is unusable
        Set,          // the new password is stored
        // The stored verifier could not be checked (see isUsablePassword), so the new
        // password took its place without the current one.
        SetOverUnusable,
    };

    static constexpr std::string_view wrongCurrentMessage = "元のパスワードがまちがってます。";
    static constexpr std::string_view newDiffersMessage = "新しいパスワードがおかしいです。";
    static constexpr std::string_view setMessage = "パスワードを設定しました。";
    static constexpr std::string_view setOverUnusableMessage =
        "保存されていたパスワードは使えない形式だったため、新しいパスワードに置き換えました。";

    Outcome outcome = Outcome::Unchanged;
    // What to show in a plain message box (UTF-8); empty: show nothing.
    std::string_view message;
};

// Sets the password from the settings dialog's fields: nothing unless both new fields
// are filled; when a password is set, the current one must match it (unless the stored
// one cannot be checked at all); the two new ones must agree. Then PathWord gets the digest form of
// the new password. PathWord (and, for an older-form value, PassKey) is read afresh from
// `settingsFile`. A refused write raises IniWriteError.
SavePasswordResult SavePassword(const PasswordFields& fields,
                                const std::filesystem::path& settingsFile);
