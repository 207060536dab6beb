// Positioned and whole-file reads of POSIX files, and whole-file writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads up to count bytes at offset from a file descriptor without moving any shared position (each reader
// keeps its own offset). Returns the bytes read; fewer than count only at the end of the file or on an error.
size_t readFileAt(int handle, uint64_t offset, void* buffer, size_t count);

// Replaces bytes with the whole regular file at a POSIX path. False, with bytes empty, when the file cannot
// be opened, is no regular file, holds more than maxBytes, cannot be given memory, or is not read to its end.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes = UINT32_MAX);

// Writes bytes as the whole file at a POSIX path (created or truncated); false when any step fails.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
