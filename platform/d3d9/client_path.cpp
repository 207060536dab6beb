/*
 * Rewrites a client path as UTF-8 with forward slashes and returns it at once when something
 * exists there. Otherwise it walks the path from left to right, replacing a missing name by the
 * first directory entry equal to it apart from case, so later components are looked up inside the
 * folder really found.
 */
#include "platform/d3d9/client_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <strings.h>

namespace {

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

void appendUtf8(std::string& out, wchar_t ch) {
  // Each wide character is taken as a whole code point: 0xE9 becomes the bytes 0xC3 0xA9.
  const auto c = static_cast<uint32_t>(ch);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string clientPathToPosix(const wchar_t* path) {
  std::string mapped;
  for (; path && *path; ++path) {
    if (*path == L'\\') {
      mapped += '/';
    } else {
      appendUtf8(mapped, *path);
    }
  }
  if (mapped.empty() || exists(mapped)) return mapped;
  std::string resolved = mapped[0] == '/' ? "/" : "";
  size_t start = mapped[0] == '/' ? 1 : 0;
  while (start <= mapped.size()) {
    size_t end = mapped.find('/', start);
    if (end == std::string::npos) end = mapped.size();
    std::string component = mapped.substr(start, end - start);
    if (!component.empty()) {
      const std::string folder = resolved.empty() ? "." : resolved;
      if (!exists(resolved + component)) {
        // With no match, or a folder that cannot be opened, the component keeps the client's
        // spelling.
        if (DIR* directory = opendir(folder.c_str())) {
          while (const dirent* entry = readdir(directory)) {
            if (strcasecmp(entry->d_name, component.c_str()) == 0) {
              component = entry->d_name;
              break;
            }
          }
          closedir(directory);
        }
      }
      resolved += component;
      // Empty components are skipped, so doubled slashes collapse to one.
      if (end < mapped.size()) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}
