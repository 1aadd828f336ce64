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
// never matches, nor does an empty stored value or an unusable verifier. `passKey`
// (non-empty) is used only for the older form.
bool CheckPassword(const SecretBytes& typed, std::string_view stored, std::string_view passKey);

// Whether a stored value of the digest form can be checked: a verifier asks for as
// much time and memory as its parameters say, so only one whose parameters do not
// exceed those this program writes is tried (a hostile value would hold the window for
// hours). Older-form values are always usable.
bool isUsablePassword(std::string_view stored);

// What the window says of a stored verifier it will not try.
inline constexpr std::string_view unusablePasswordMessage =
    "設定ファイルに保存されているパスワードは、確認に時間とメモリがかかりすぎる形式のため使えません"
    "。\r\n"
    "設定画面の暗号化のページでパスワードを設定し直してください。";

// The digest form of a non-empty password, with a fresh salt: two calls with the same
// password give two different values. Takes a noticeable moment (Argon2id, interactive
// limits).
std::string EncodePassword(const SecretBytes& password);

// Whether a stored value is of the digest form.
bool isDigestPassword(std::string_view stored);
