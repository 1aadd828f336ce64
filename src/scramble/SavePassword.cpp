#include "scramble/SavePassword.h"

#include "platform/IniFile.h"
#include "scramble/Password.h"
#include "scramble/ScrambleKeys.h"
#include "settings/SettingsKeys.h"

namespace {

namespace Keys = SettingsKeys::Option;
using Outcome = SavePasswordResult::Outcome;

} // namespace

SavePasswordResult SavePassword(const PasswordFields& fields,
                                const std::filesystem::path& settingsFile) {
    if (fields.newPassword.empty() || fields.newAgain.empty())
        return {Outcome::Unchanged, {}};

    const std::string stored =
        IniFile(settingsFile).readString(Keys::section, Keys::pathWord, Keys::pathWordDefault);
    if (!stored.empty()) {
        std::string passKey;
        if (!isDigestPassword(stored)) {
            passKey = ScrambleKeys::load(settingsFile).passKey;
            if (!ScrambleKeys::isUsablePassKey(passKey))
                return {Outcome::BadPassKey, ScrambleKeys::passKeyMessage};
        }
        if (!CheckPassword(fields.current, stored, passKey))
            return {Outcome::WrongCurrent, SavePasswordResult::wrongCurrentMessage};
    }

    if (fields.newPassword.view() != fields.newAgain.view())
        return {Outcome::NewDiffers, SavePasswordResult::newDiffersMessage};

    IniFile(settingsFile).writeString(Keys::section, Keys::pathWord,
                                      EncodePassword(fields.newAgain));
    return {Outcome::Set, SavePasswordResult::setMessage};
}
