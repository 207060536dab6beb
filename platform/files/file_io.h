// The one opener of files by POSIX path, positioned and whole-file reads, and whole-file writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Opens the regular file at a POSIX path with open's flags (O_RDONLY, or O_WRONLY or O_RDWR with O_CREAT,
// O_TRUNC, O_APPEND); the descriptor, or -1 with errno set. Anything else there (a FIFO, a device, a folder,
// also at the end of a link) is refused without waiting for a writer and without being truncated.
int openRegularFile(const std::string& path, int flags);

// Reads up to count bytes at offset from a file descriptor without moving any shared position (each reader
// keeps its own offset). Returns the bytes read; fewer than count only at the end of the file or on an error.
size_t readFileAt(int handle, uint64_t offset, void* buffer, size_t count);

// Replaces bytes with the whole regular file at a POSIX path. False, with bytes empty, when the file cannot
// be opened, is no regular file, holds more than maxBytes, cannot be given memory, or is not read to its end.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes = UINT32_MAX);

// Writes bytes as the whole file at a POSIX path (created or truncated); false when any step fails.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
