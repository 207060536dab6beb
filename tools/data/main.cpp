// zenthara-data: writes the sample data set and the client's data formats, and shows what is inside them.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "data_set.h"
#include "game_pack_writer.h"
#include "listing.h"
#include "scrambler.h"

namespace {

constexpr const char* kUsage =
    "usage: zenthara-data COMMAND ...\n"
    "  build FOLDER                     write the sample data set into FOLDER/base\n"
    "  pack ARCHIVE FOLDER [ROOT]       pack archive of FOLDER's tree, its root directory named ROOT\n"
    "                                   (default: FOLDER's own name)\n"
    "  adf PACK [--zlib|--arith|--stored] TAG[:ID]=FILE ...\n"
    "                                   game pack of the files in order (default --zlib)\n"
    "  scramble IN OUT                  scramble or unscramble a data file\n"
    "  list FILE                        the entries of a game pack (.adf) or a pack archive\n"
    "  unpack FILE [FOLDER]             each game pack entry as NNN_tag.bin, each archive member under\n"
    "                                   its path\n";

// An empty file gives an empty vector; a file that does not open throws.
ByteVector readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return ByteVector((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An existing file is replaced. The one check after the write also covers a failed open, because a
// stream that did not open stays failed through the write.
void writeBytes(const std::string& path, const ByteVector& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// TAG[:ID]=FILE
cPackEntrySource parseEntry(const std::string& argument) {
  // The split is at the first '=', so the file name may hold further ones: "item=a=b.bin" is tag
  // "item" and file "a=b.bin".
  const size_t equals = argument.find('=');
  if (equals == std::string::npos) throw std::runtime_error("entry without '=': " + argument);
  std::string tag = argument.substr(0, equals);
  cPackEntrySource entry;
  const size_t colon = tag.find(':');
  if (colon != std::string::npos) {
    // Base 0 lets the prefix choose the number system: "16", "0x10" and "020" all give 16. Text
    // without digits makes stoul throw, which main reports like other errors.
    entry.objectId = static_cast<uint32_t>(std::stoul(tag.substr(colon + 1), nullptr, 0));
    // Only after the ID has been read, since this cuts the colon and all that follows it off the
    // tag.
    tag.resize(colon);
  }
  entry.tag = packTag(tag);
  entry.data = readBytes(argument.substr(equals + 1));
  return entry;
}

// Needs at least one argument, which main has checked. A command is matched together with its
// argument count, so a known command with the wrong number of arguments ends at the usage text
// like an unknown one.
int run(const std::vector<std::string>& args) {
  const std::string& command = args[0];
  if (command == "build" && args.size() == 2) {
    buildDataSet(args[1]);
    return 0;
  }
  if (command == "pack" && (args.size() == 3 || args.size() == 4)) {
    // Normalising comes first so that "a/../src/." becomes "src/", whose empty last part the next
    // line then removes.
    std::filesystem::path folder = std::filesystem::path(args[2]).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();  // "src/" names its folder "src" too
    const std::string root = args.size() == 4 ? args[3] : folder.filename().string();
    writeBytes(args[1], writeArchive(readFolderTree(folder, root)));
    return 0;
  }
  if (command == "adf" && args.size() >= 2) {
    // One compression holds for the whole pack: the last option given wins, even for entries named
    // before it.
    PackCompression compression = PackCompression::kZlib;
    std::vector<cPackEntrySource> entries;
    // Entry files are read here, so an unreadable one throws before the pack file is opened for
    // writing.
    for (size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--zlib")
        compression = PackCompression::kZlib;
      else if (args[i] == "--arith")
        compression = PackCompression::kArithmetic;
      else if (args[i] == "--stored")
        compression = PackCompression::kStored;
      else
        entries.push_back(parseEntry(args[i]));
    }
    // Written as asked, with a warning for each entry the client will refuse: such packs are test cases too.
    std::vector<std::string> refusals;
    writeBytes(args[1], writeGamePack(entries, compression, &refusals));
    // Refusals do not change the exit code, which stays 0 once the pack is written.
    for (const std::string& refusal : refusals)
      std::fprintf(stderr, "zenthara-data: warning: %s: %s\n", args[1].c_str(), refusal.c_str());
    return 0;
  }
  if (command == "scramble" && args.size() == 3) {
    // The input is read completely and closed before the output is opened, so IN and OUT may be
    // the same file.
    ByteVector bytes = readBytes(args[1]);
    scrambleBytes(bytes);
    writeBytes(args[2], bytes);
    return 0;
  }
  if (command == "list" && args.size() == 2) return listFile(args[1], std::cout);
  if (command == "unpack" && (args.size() == 2 || args.size() == 3))
    return unpackFile(args[1], args.size() == 3 ? args[2] : ".", std::cout);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

// Exit codes: 2 for a command line that fits no command, 1 for an exception, otherwise what run
// returns.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zenthara-data: %s\n", error.what());
    return 1;
  }
}
