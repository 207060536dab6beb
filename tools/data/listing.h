// list and unpack: what the client's own readers see in an archive or a game pack.
#pragma once

#include <filesystem>
#include <ostream>

// A ".adf" file is read as a game pack, anything else as a pack archive. Both return a process exit code.
int listFile(const std::filesystem::path& file, std::ostream& out);
int unpackFile(const std::filesystem::path& file, const std::filesystem::path& outFolder, std::ostream& out);
