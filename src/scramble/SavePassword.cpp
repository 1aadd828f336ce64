/*
 * Changes the stored password from the settings dialog's fields: it reads PathWord afresh, checks
 * the current password against it when one is set and can be checked, and writes the Argon2id
 * verifier of the new one. The order of the checks decides which single outcome and message the
 * user gets.
 */
#include "scramble/SavePassword.h"

#include "config/SettingsKeys.h"
#include "platform/IniFile.h"
#include "scramble/Password.h"
#include "scramble/ScrambleKeys.h"

namespace {

namespace Keys = SettingsKeys::Option;
using Outcome = SavePasswordResult::Outcome;

} // namespace

SavePasswordResult SavePassword(const PasswordFields& fields,
                                const std::filesystem::path& settingsFile) {
    // Either new field being empty leaves the settings untouched and shows nothing.
    if (fields.newPassword.empty() || fields.newAgain.empty())
        return {Outcome::Unchanged, {}};

    const std::string stored =
        IniFile(settingsFile).readString(Keys::section, Keys::pathWord, Keys::pathWordDefault);
    // A verifier that cannot be tried proves nothing either way; left in place it would
    // keep every password out for good.
    const bool unusable = !isUsablePassword(stored);
    if (!stored.empty() && !unusable) {
        std::string passKey;
        if (!isDigestPassword(stored)) {
            // The password key is loaded only for the older scrambled form; a digest verifier
            // needs none, so passKey stays empty.
            passKey = ScrambleKeys::load(settingsFile).passKey;
            if (!ScrambleKeys::isUsablePassKey(passKey))
                return {Outcome::BadPassKey, ScrambleKeys::passKeyMessage};
        }
        if (!CheckPassword(fields.current, stored, passKey))
            return {Outcome::WrongCurrent, SavePasswordResult::wrongCurrentMessage};
    }

    if (fields.newPassword.view() != fields.newAgain.view())
        return {Outcome::NewDiffers, SavePasswordResult::newDiffersMessage};

    // Both new fields are equal here, so encoding newAgain stores the new password.
    IniFile(settingsFile)
        .writeString(Keys::section, Keys::pathWord, EncodePassword(fields.newAgain));
    if (unusable)
        return {Outcome::SetOverUnusable, SavePasswordResult::setOverUnusableMessage};
    return {Outcome::Set, SavePasswordResult::setMessage};
}
