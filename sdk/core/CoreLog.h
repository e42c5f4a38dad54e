// The SDK's log: debug lines only while the SDK's debug switch is on (the bundle's
// "DebugEnabled", set at start-up), warnings always; both as plain lines on standard error.
// Every request, reply, header or record the SDK logs goes through MaskSecrets first.
#pragma once

#include <string>
#include <string_view>

namespace sdk {

void SetDebugEnabled(bool on);
bool IsDebugEnabled();

// A debug line; outside data goes in the arguments, never in the format.
void PRINT_LOG(char const* format, ...) __attribute__((format(printf, 1, 2)));
// A line written whatever the debug switch says.
void PRINT_WARNING(char const* format, ...) __attribute__((format(printf, 1, 2)));

// The one masking rule for logged text: the values of the secret keys (passwords, tokens,
// session keys, receipts, device ids) become asterisks wherever they stand: URL queries and
// form bodies (key=value), JSON ("key": value), XML elements (<key>value</key>) and
// attributes (key="value"). Keys match whole and without regard to case.
std::string MaskSecrets(std::string_view text);
// A header's value as it may be logged: asterisks for a secret header ("AuthToken") or key.
std::string MaskHeaderValue(std::string_view name, std::string_view value);

}  // namespace sdk
