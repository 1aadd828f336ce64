#pragma once

#include "scramble/SecretBytes.h"

#include <string>
#include <string_view>

// The stored password (PathWord) in its two forms. The digest form is an Argon2id
// verifier with its own random salt and parameters ("$argon2id$..."), the only form
// ever written. The older form, any other non-empty value, is the password scrambled
// with the password key; it is still accepted so that existing settings keep working.
// Passwords are code page 932 bytes.

// True when `typed` is the password `stored` was made from. An empty typed password
// never matches, nor does an empty stored value. `passKey` (non-empty) is used only
// for the older form.
bool CheckPassword(const SecretBytes& typed, std::string_view stored, std::string_view passKey);

// The digest form of a non-empty password, with a fresh salt: two calls with the same
// password give two different values. Takes a noticeable moment (Argon2id, interactive
// limits).
std::string EncodePassword(const SecretBytes& password);

// Whether a stored value is of the digest form.
bool isDigestPassword(std::string_view stored);
