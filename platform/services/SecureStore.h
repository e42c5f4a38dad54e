// Stands in for the device's keychain: named secrets (login tokens) kept in one file readable
// by the owner only, in a folder only the owner may enter, beside the user defaults. The file
// is written whole on every change (temporary file and rename).
// Limits: secrets are not encrypted at rest; file permissions are the only protection. A
// damaged file reads as empty and is rewritten whole at once.
#pragma once

#include <optional>
#include <string>

namespace platform {

class SecureStore {
public:
    // The folder of the store file; by default "Keychain" beside the standard user defaults.
    // Set per run and per test; an empty folder puts the default back.
    static void setFolder(std::string folder);
    static std::string folder();

    // None when the secret is absent or the store cannot be read.
    static std::optional<std::string> secret(std::string const& name);
    // None removes the secret. False when the store could not be written.
    static bool setSecret(std::string const& name, std::optional<std::string> const& value);
};

}  // namespace platform
