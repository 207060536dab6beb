// CRC-32 (reflected polynomial 0xEDB88320, the one of zlib and PNG). Names become lookup keys with it.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues a CRC over more bytes; start with crc32Update(0, ...).
uint32_t crc32Update(uint32_t crc, const void* data, size_t size);
