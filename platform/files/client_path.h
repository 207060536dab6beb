// The client's relative wide paths ("base\\data\\classes.dat") as POSIX paths. Every opener maps its paths
// here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Backslashes become slashes; where the exact name is missing, each component is matched without regard to
// case (sameNameIgnoringCase). Once a component has no match, the rest is taken as it stands, so the mapped
// path of a file to be created lies beside the folders that were found. Names on disk are UTF-8.
std::string resolvePath(std::wstring_view clientPath);

// A name read from a data file or sent by the server ("audio\\combat\\hit1.wav"), inside the program's own
// folder (the data folder, "base\\"), mapped as resolvePath maps folder + name. "." and ".." are taken by
// their text, as Windows takes them, so a link on the way cannot turn a ".." into a way out. Nothing when the
// name leaves the folder: it starts at the root ("\\etc\\passwd", "/dev/zero"), or a ".." climbs above the
// folder.
std::optional<std::string> resolvePathInside(std::wstring_view folder, std::wstring_view name);

// Two file names compared as a Windows file system on a Turkish system would: ASCII, Latin-1 and Latin
// Extended-A letters (every letter of Windows-1254) equal their other case, and i, I, İ and ı are one letter,
// since the Turkish pairs (i-İ, ı-I) and the file system's own (i-I) both hold there.
bool sameNameIgnoringCase(std::wstring_view a, std::wstring_view b);
