/*
 * Turns a tree of directories and files into one archive in memory, and builds such a tree from a
 * folder on disk. The output is the header, then the directory and file records, then the file
 * data. Records hold absolute data offsets, so writeArchive sizes all records first.
 * writeDirectory and appendData must walk the tree in the same order, files before subdirectories,
 * or the offsets would point at the wrong bytes.
 */
#include "archive_writer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/text.h"

namespace {

constexpr size_t kDirectoryNameField = 64;
constexpr size_t kFileNameField = 128;
// Two 16-bit counts follow a directory's name; a 32-bit offset and size follow a file's. These
// sizes must match what writeDirectory puts.
constexpr size_t kDirectoryRecordSize = kDirectoryNameField + 4;
constexpr size_t kFileRecordSize = kFileNameField + 8;

void checkName(const std::string& name, size_t field) {
  // A name as long as its field is refused too, which leaves room for a closing zero: 63 bytes at
  // most for a directory.
  if (name.size() >= field) throw std::runtime_error("archive name too long: " + name);
  if (name.find('\0') != std::string::npos) throw std::runtime_error("archive name holds a NUL byte");
}

// Counts records only, not file data: two files and one empty subdirectory take 68 + 2 * 136 + 68
// = 408 bytes.
uint64_t directoryBytes(const cArchiveDirectory& directory) {
  uint64_t size = kDirectoryRecordSize + kFileRecordSize * directory.files.size();
  for (const auto& child : directory.subdirectories) size += directoryBytes(child);
  return size;
}

void writeDirectory(const cArchiveDirectory& directory, ByteVector& records, uint64_t& dataOffset) {
  checkName(directory.name, kDirectoryNameField);
  if (directory.files.size() > 0xFFFF || directory.subdirectories.size() > 0xFFFF)
    throw std::runtime_error("too many records in archive directory " + directory.name);
  putTextField(records, directory.name, kDirectoryNameField);
  putU16(records, static_cast<uint32_t>(directory.subdirectories.size()));
  putU16(records, static_cast<uint32_t>(directory.files.size()));
  for (const auto& file : directory.files) {
    checkName(file.name, kFileNameField);
    // The sum is made in 64 bits, so it cannot wrap before the check.
    if (dataOffset + file.bytes.size() > 0xFFFFFFFFull) throw std::runtime_error("archive larger than 4 GB");
    putTextField(records, file.name, kFileNameField);
    putU32(records, static_cast<uint32_t>(dataOffset));
    putU32(records, static_cast<uint32_t>(file.bytes.size()));
    dataOffset += file.bytes.size();
  }
  for (const auto& child : directory.subdirectories) writeDirectory(child, records, dataOffset);
}

void appendData(const cArchiveDirectory& directory, ByteVector& out) {
  for (const auto& file : directory.files) putBytes(out, file.bytes.data(), file.bytes.size());
  for (const auto& child : directory.subdirectories) appendData(child, out);
}

}  // namespace

// The reference points into the vector, so adding another subdirectory here may invalidate it.
cArchiveDirectory& cArchiveDirectory::subdirectory(std::string_view childName) {
  for (auto& child : subdirectories)
    if (child.name == childName) return child;
  subdirectories.push_back(cArchiveDirectory{std::string(childName), {}, {}});
  return subdirectories.back();
}

// Splits at the first backslash and recurses: a\b.txt becomes b.txt in subdirectory a. The same
// path twice gives two entries.
void cArchiveDirectory::addFile(std::string_view path, ByteVector bytes) {
  const size_t separator = path.find('\\');
  if (separator == std::string_view::npos) {
    files.push_back(cArchiveFile{std::string(path), std::move(bytes)});
    return;
  }
  subdirectory(path.substr(0, separator)).addFile(path.substr(separator + 1), std::move(bytes));
}

ByteVector writeArchive(const cArchiveDirectory& root) {
  ByteVector out;
  putBytes(out, kArchiveHeader, sizeof kArchiveHeader);
  uint64_t dataOffset = sizeof kArchiveHeader + directoryBytes(root);
  writeDirectory(root, out, dataOffset);
  // writeDirectory has moved dataOffset past the last file, so it now equals the archive's full
  // size.
  out.reserve(dataOffset);
  appendData(root, out);
  return out;
}

cArchiveDirectory readFolderTree(const std::filesystem::path& folder, std::string rootName) {
  cArchiveDirectory directory{std::move(rootName), {}, {}};
  std::vector<std::filesystem::directory_entry> children(std::filesystem::directory_iterator(folder), {});
  // Directory iteration has no fixed order; sorting gives the same archive for the same folder.
  std::sort(children.begin(), children.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& child : children) {
    const std::string name = toNarrow(utf8ToWide(child.path().filename().string()));
    if (child.is_directory()) {
      directory.subdirectories.push_back(readFolderTree(child.path(), name));
    } else if (child.is_regular_file()) {
      std::ifstream in(child.path(), std::ios::binary);
      ByteVector bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + child.path().string());
      directory.files.push_back(cArchiveFile{name, std::move(bytes)});
    }
  }
  return directory;
}
