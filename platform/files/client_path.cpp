/*
 * Turns client paths into paths that exist on disk, as far as they do. resolvePath tries the path
 * as spelled, then walks it component by component, scanning a folder only where the exact name is
 * missing; names are compared through foldCase. resolvePathInside first reduces a name to plain
 * components by text alone, then hands the joined path to resolvePath.
 */
#include "platform/files/client_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/utf8.h"

namespace {

wchar_t foldCase(wchar_t ch) {
  if (ch >= L'A' && ch <= L'Z') return ch + (L'a' - L'A');
  if (ch < 0x80) return ch;
  if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return ch + 0x20;
  // Must come before the pair rule below, which would fold the even 0x130 to 0x131 instead of to
  // i.
  if (ch == 0x130 || ch == 0x131) return L'i';
  if (ch == 0x178) return 0xFF;  // Ÿ, whose small letter is in Latin-1
  if (ch == 0x138) return ch;    // ĸ has no capital
  if (ch >= 0x100 && ch <= 0x17F) {
    // Pairs are (even, odd) up to U+0137 and from U+014A; (odd, even) between.
    const bool oddUpper = (ch >= 0x139 && ch <= 0x148) || (ch >= 0x179 && ch <= 0x17E);
    // The capital is the odd code here, so 0x139 folds to 0x13A; outside these ranges it is the
    // even one, so 0x14A folds to 0x14B.
    if (oddUpper) return (ch % 2 == 1) ? ch + 1 : ch;
    return (ch % 2 == 0) ? ch + 1 : ch;
  }
  return ch;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

// The entry of the folder whose name matches the component without regard to case; empty when none does.
std::string findIgnoringCase(const std::string& folder, const std::string& component) {
  // An empty folder means a relative path is at its first component, so the current directory is
  // scanned.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  const std::wstring wanted = utf8::toWide(component);
  std::string match;
  while (const dirent* entry = readdir(dir)) {
    if (sameNameIgnoringCase(utf8::toWide(entry->d_name), wanted)) {
      // The name is copied here because the entry belongs to the directory stream, which closedir
      // releases. With several matches, the first one readdir yields wins.
      match = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return match;
}

}  // namespace

bool sameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  // foldCase maps one character to one, so names of different length cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

std::string resolvePath(std::wstring_view clientPath) {
  std::string path = utf8::fromWide(clientPath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || pathExists(path)) return path;

  std::string resolved;
  size_t start = 0;
  if (path[0] == '/') {
    resolved = "/";
    start = 1;
  }
  bool searching = true;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (!component.empty()) {
      if (searching && component != "." && component != ".." && !pathExists(resolved + component)) {
        std::string match = findIgnoringCase(resolved, component);
        if (match.empty()) {
          // With base/data on disk, "Base\\DATA\\New\\a.dat" becomes "base/data/New/a.dat": New
          // has no match, so it and a.dat keep their spelling and no more folders are scanned.
          searching = false;
        } else {
          component = match;
        }
      }
      resolved += component;
      // A trailing slash is kept, while repeated slashes shrink to one because empty components
      // add nothing.
      if (end < path.size()) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

std::optional<std::string> resolvePathInside(std::wstring_view folder, std::wstring_view name) {
  if (!name.empty() && (name.front() == L'\\' || name.front() == L'/')) return std::nullopt;
  std::vector<std::wstring_view> kept;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of(L"\\/", start);
    if (end == std::wstring_view::npos) end = name.size();
    const std::wstring_view component = name.substr(start, end - start);
    if (component == L"..") {
      // Checked at each step, not on the final depth: "a\\..\\b" reduces to "b", but "..\\a" is
      // refused.
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
    } else if (!component.empty() && component != L".") {
      kept.push_back(component);
    }
    start = end + 1;
  }
  std::wstring path(folder);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i != 0) path += L'\\';
    path += kept[i];
  }
  return resolvePath(path);
}
