// Small shared helpers: UUID-shaped names, splitting texts, and checking signatures against the built-in key.
// All are free of shared state and may run on any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>

// XXXXXXXX-XXXX-5XXX-XXXX-XXXXXXXXXXXX in upper-case hexadecimal: the 16 bytes in order, the high nibble of
// byte 6 replaced by 5 and no other bit changed. Callers pass the first 16 bytes of a SHA-256 digest.
std::string FormatUuid(std::span<const uint8_t, 16> bytes);

// The parts of the text between delimiters, as a stream's getline reads them: adjacent delimiters give an empty
// part, a delimiter at the very end gives no empty last part, and the empty text gives no part at all.
std::deque<std::string> Split(const std::string& text, char delimiter);
// Appends the parts to the given queue and returns it.
std::deque<std::string>& Split(const std::string& text, char delimiter, std::deque<std::string>& parts);

// True when signature (hexadecimal text; either case; other characters skipped; a final unpaired digit dropped)
// is an RSASSA-PKCS1-v1_5 signature with SHA-256 of the data under the built-in public key. Never throws: every
// malformed, short, long or out-of-range signature is false.
bool VerifySignature(const uint8_t* data, uint32_t length, const std::string& signature);
