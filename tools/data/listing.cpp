#include "listing.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "core/pack_archive.h"
#include "core/pack_file.h"
#include "core/text.h"

namespace {

bool isGamePack(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".adf";
}

std::wstring clientPath(const std::filesystem::path& file) { return utf8ToWide(file.string()); }

// The tag's four characters as a file-name-safe text.
std::string tagText(uint32_t tag) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(tag >> (8 * i));
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    text += plain ? c : '_';
  }
  return text;
}

bool writeBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// The member's path below the archive, refused when a component could leave the output folder.
bool memberPath(const std::wstring& key, std::filesystem::path& path) {
  std::string relative = wideToUtf8(key.substr(key.rfind(L"base\\", 0) == 0 ? 5 : 0));
  path.clear();
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    path /= part;
    start = end + 1;
  }
  return true;
}

int listGamePack(const std::filesystem::path& file, std::ostream& out) {
  cPackFile pack;
  if (!pack.openFile(clientPath(file))) {
    out << "cannot open " << file.string() << "\n";
    return 1;
  }
  const cPackHeader& header = pack.header();
  char line[200];
  std::snprintf(line, sizeof line, "%u entries (header count %u), compression 0x%X (%s)\n", pack.entryCount(),
                header.entryCount, header.compression,
                header.compression == kPackCompressionZlib ? "zlib" : "arithmetic");
  out << line;
  out << "index tag  object-id  block-size  real-size  compressed  word20  word28\n";
  for (uint32_t i = 0; i < pack.entryCount(); ++i) {
    const cPackEntry& entry = pack.entries()[i];
    std::snprintf(line, sizeof line, "%5u %s %10u %11u %10u %11u %7u %7u\n", i, tagText(entry.tag).c_str(),
                  entry.objectId, entry.blockSize, entry.realSize, entry.compressed, entry.param20,
                  entry.param28);
    out << line;
  }
  return 0;
}

bool exists(const std::filesystem::path& file, std::ostream& out) {
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error)) return true;
  out << "cannot open " << file.string() << "\n";
  return false;
}

int listArchive(const std::filesystem::path& file, std::ostream& out) {
  if (!exists(file, out)) return 1;
  cPackArchive archive;
  archive.open(clientPath(file));
  char line[64];
  for (const auto& [key, entry] : archive.entries()) {
    std::snprintf(line, sizeof line, "%10u %10u  ", entry.mOffset, entry.mSize);
    out << line << wideToUtf8(key) << "\n";
  }
  out << archive.entries().size() << " files\n";
  return 0;
}

int unpackGamePack(const std::filesystem::path& file, const std::filesystem::path& folder,
                   std::ostream& out) {
  cPackFile pack;
  if (!pack.openFile(clientPath(file))) {
    out << "cannot open " << file.string() << "\n";
    return 1;
  }
  const uint32_t count = pack.entryCount();
  uint32_t index = 0;
  int result = 0;
  cPackEntry entry;
  uint32_t size = 0;
  for (; pack.loadNextEntry(entry, size); ++index) {
    char name[32];
    std::snprintf(name, sizeof name, "%03u_%s.bin", index, tagText(entry.tag).c_str());
    if (entry.failed) {
      out << name << ": cannot unpack\n";
      result = 1;
      continue;
    }
    if (!writeBytes(folder / name, entry.data, size)) {
      out << "cannot write " << (folder / name).string() << "\n";
      return 1;
    }
  }
  if (index < count) {
    out << "stopped at entry " << index << " of " << count << "\n";
    result = 1;
  }
  out << index << " entries unpacked\n";
  return result;
}

int unpackArchive(const std::filesystem::path& file, const std::filesystem::path& folder, std::ostream& out) {
  if (!exists(file, out)) return 1;
  const uint64_t fileSize = std::filesystem::file_size(file);
  cPackArchive archive;
  archive.open(clientPath(file));
  int result = 0;
  std::vector<uint8_t> bytes;
  for (const auto& [key, entry] : archive.entries()) {
    std::filesystem::path path;
    if (!memberPath(key, path)) {
      out << "refused member path " << wideToUtf8(key) << "\n";
      result = 1;
      continue;
    }
    // The recorded size is not trusted beyond the bytes the archive holds.
    const uint64_t present = entry.mOffset < fileSize ? fileSize - entry.mOffset : 0;
    bytes.resize(entry.mSize < present ? entry.mSize : present);
    const size_t got = readFileAt(entry.mHandle, entry.mOffset, bytes.data(), bytes.size());
    if (got != entry.mSize) {
      out << wideToUtf8(key) << ": only " << got << " of " << entry.mSize << " bytes present\n";
      result = 1;
    }
    if (!writeBytes(folder / path, bytes.data(), got)) {
      out << "cannot write " << (folder / path).string() << "\n";
      return 1;
    }
  }
  out << archive.entries().size() << " files unpacked\n";
  return result;
}

}  // namespace

int listFile(const std::filesystem::path& file, std::ostream& out) {
  return isGamePack(file) ? listGamePack(file, out) : listArchive(file, out);
}

int unpackFile(const std::filesystem::path& file, const std::filesystem::path& outFolder, std::ostream& out) {
  return isGamePack(file) ? unpackGamePack(file, outFolder, out) : unpackArchive(file, outFolder, out);
}
