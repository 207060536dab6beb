// Pack archive (".dat") writer: a directory tree whose files' bytes are stored back to back after the whole
// directory. Layout: a 6-byte header, then depth first for every directory a 68-byte directory record, its
// 136-byte file records, and its subdirectories' blocks; all integers little-endian.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "byte_writer.h"

struct cArchiveFile {
  std::string name;  // Windows-1254, at most 127 bytes
  ByteVector bytes;
};

struct cArchiveDirectory {
  std::string name;  // Windows-1254, at most 63 bytes
  std::vector<cArchiveFile> files;
  std::vector<cArchiveDirectory> subdirectories;

  // The subdirectory of that name, added when missing.
  cArchiveDirectory& subdirectory(std::string_view childName);
  // Adds a file under a relative path with backslash separators ("maps\\zone01.adf"); a later file of the
  // same path is stored as a second record, which the reader lets win.
  void addFile(std::string_view path, ByteVector bytes);
  bool empty() const { return files.empty() && subdirectories.empty(); }
};

inline constexpr char kArchiveHeader[6] = {'Z', 'P', 'A', 'C', 'K', 1};

// Throws std::runtime_error for a name that does not fit its field, more than 65535 records in one
// directory, or an archive beyond 4 GB.
ByteVector writeArchive(const cArchiveDirectory& root);

// The tree of a folder on disk: files and subdirectories in name order (UTF-8 names become Windows-1254).
cArchiveDirectory readFolderTree(const std::filesystem::path& folder, std::string rootName);
