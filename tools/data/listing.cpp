/*
 * Lists or unpacks a pack file, with the extension deciding which of two readers handles it:
 * cPackFile for ".adf", cPackArchive for the rest. Game packs are read entry by entry in stored
 * order, while archive members are read by their recorded offset and size. Both unpackers write
 * through writeMember, report each problem to the stream and end with a count. The return value is
 * 0 when all went well and 1 after any problem, even if other members were written.
 */
#include "listing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/pack_archive.h"
#include "core/pack_file.h"
#include "core/text.h"
#include "game_pack_writer.h"

namespace {

bool isGamePack(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // Only ASCII capitals are folded, so ".ADF" matches too, whatever the locale.
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".adf";
}

std::wstring clientPath(const std::filesystem::path& file) { return utf8ToWide(file.string()); }

// Writes bytes at folder / relative, making the folders on the way; returns why it could not, or nothing.
// An archive can hold a file and a folder of one name, which cannot both be written: the one written first
// stays.
std::string writeMember(const std::filesystem::path& folder, const std::filesystem::path& relative,
                        const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path partial = folder;
  // Each parent is checked from the top down, so the message names the very file that blocks the
  // way, which create_directories would not.
  for (const fs::path& part : relative.parent_path()) {
    partial /= part;
    if (fs::exists(partial, error) && !fs::is_directory(partial, error))
      return partial.string() + " is a file";
  }
  const fs::path path = folder / relative;
  if (fs::is_directory(path, error)) return "a folder of that name is in the way";
  fs::create_directories(path.parent_path(), error);
  if (error) return error.message();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::strerror(errno);
  const bool written = std::fwrite(data, 1, size, file) == size;
  // fclose stands first so that the file is closed even after a short write. Its own result counts
  // as well, since buffered bytes may reach the disk only then.
  if (std::fclose(file) != 0 || !written) return std::strerror(errno);
  return {};
}

// "3 files unpacked", or "2 of 3 files unpacked" when some were not.
std::string unpackedLine(uint32_t written, size_t count, const char* what) {
  std::string line = std::to_string(written);
  if (written != count) line += " of " + std::to_string(count);
  return line + " " + what + " unpacked\n";
}

// The member's path below the archive, refused when a component could leave the output folder.
bool memberPath(const std::wstring& key, std::filesystem::path& path) {
  std::string relative = wideToUtf8(key.substr(key.rfind(L"base\\", 0) == 0 ? 5 : 0));
  path.clear();
  size_t start = 0;
  // The bound includes the end of the string, so an empty key or a trailing separator yields an
  // empty part and is refused, as a leading or doubled separator is. On refusal path may already
  // hold the earlier parts, so callers must not use it.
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
  // The reader's count and the header's own are printed side by side, so a difference between them
  // shows.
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

// The callers take no result from cPackArchive::open, so this check is what turns a missing file,
// or a folder given instead, into a message and a return of 1.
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
    // The key goes to the stream directly because its length has no bound here, while the two
    // numbers always fit the 64 characters.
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
  uint32_t written = 0;
  int result = 0;
  // loadNextEntry takes no index, so this loop must call it exactly once per entry to keep index
  // and data in step. That is why a refusal before the call ends the loop, while damaged data or a
  // failed write after it only moves on to the next entry.
  for (uint32_t index = 0; index < count; ++index) {
    const cPackEntry& stored = pack.entries()[index];
    char name[32];
    // The index in front keeps entries with the same tag apart and in pack order: entry 7 gets a
    // name starting "007_".
    std::snprintf(name, sizeof name, "%03u_%s.bin", index, tagText(stored.tag).c_str());
    // The client's reader ends the pack at these entries; checked here, the reader shows no box for them.
    const std::string refusal = readerRefusal(stored.blockSize, stored.realSize, stored.compressed != 0);
    if (!refusal.empty()) {
      out << name << ": " << refusal << "\n";
      result = 1;
      break;
    }
    cPackEntry entry;
    uint32_t size = 0;
    if (!pack.loadNextEntry(entry, size)) {
      out << name << ": the block is cut short; the client stops reading the pack there\n";
      result = 1;
      break;
    }
    if (entry.failed) {
      out << name << ": cannot unpack, the zlib data is damaged\n";
      result = 1;
      continue;
    }
    const std::string why = writeMember(folder, name, entry.data, size);
    if (!why.empty()) {
      out << "cannot write " << (folder / name).string() << ": " << why << "\n";
      result = 1;
      continue;
    }
    ++written;
  }
  // Printed after an early end too: a pack of 10 stopped at index 3, with all before it written,
  // gives "3 of 10 entries unpacked".
  out << unpackedLine(written, count, "entries");
  return result;
}

int unpackArchive(const std::filesystem::path& file, const std::filesystem::path& folder, std::ostream& out) {
  if (!exists(file, out)) return 1;
  // This overload of file_size throws for a missing file, so it has to follow the exists check.
  const uint64_t fileSize = std::filesystem::file_size(file);
  cPackArchive archive;
  archive.open(clientPath(file));
  uint32_t written = 0;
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
    // In a file of 1000 bytes, a member at offset 900 with recorded size 300 gets a buffer of 100.
    // An offset at or past the end gives 0, where a plain subtraction would wrap to a huge number.
    bytes.resize(entry.mSize < present ? entry.mSize : present);
    const size_t got = readFileAt(entry.mHandle, entry.mOffset, bytes.data(), bytes.size());
    // A short member is reported and sets the result to 1, but the bytes that were read are still
    // written and the file still counts as unpacked.
    if (got != entry.mSize) {
      out << wideToUtf8(key) << ": only " << got << " of " << entry.mSize << " bytes present\n";
      result = 1;
    }
    const std::string why = writeMember(folder, path, bytes.data(), got);
    if (!why.empty()) {
      out << "cannot write " << (folder / path).string() << ": " << why << "\n";
      result = 1;
      continue;
    }
    ++written;
  }
  out << unpackedLine(written, archive.entries().size(), "files");
  return result;
}

}  // namespace

int listFile(const std::filesystem::path& file, std::ostream& out) {
  return isGamePack(file) ? listGamePack(file, out) : listArchive(file, out);
}

int unpackFile(const std::filesystem::path& file, const std::filesystem::path& outFolder, std::ostream& out) {
  return isGamePack(file) ? unpackGamePack(file, outFolder, out) : unpackArchive(file, outFolder, out);
}
