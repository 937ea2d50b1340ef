#pragma once

#include "platform/Text.h"

// Holds a pass phrase or the plain text of a store, and wipes it on every way out.
struct SecretText
{
    explicit SecretText(std::string secret) : text(std::move(secret)) {}
    SecretText(SecretText&&) = default;
    ~SecretText() { Wipe(text); }

    std::string text;
};
