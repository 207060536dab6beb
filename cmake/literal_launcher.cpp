// The compiler launcher of the clang builds, which cannot compile narrow literals as Windows-1254: a compile
// is run as a preprocess, then the translation unit's literals are rewritten with escapes (narrow ones as the
// Windows-1254 bytes GCC's -fexec-charset=CP1254 gives, wide and Unicode ones as universal character names),
// and the result compiled. Line markers keep every diagnostic at its source line. Any other command (a link,
// an archive) runs unchanged.
//
//   zenthara-literals <compiler> <arguments...>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

int run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The next UTF-8 code point at text[i] (i advanced past it), or -1 for a malformed sequence (one byte).
long decodeUtf8(const std::string& text, size_t& i) {
  const auto byte = static_cast<unsigned char>(text[i++]);
  if (byte < 0x80) return byte;
  const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra > text.size()) return -1;
  long code = byte & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return -1;
    code = code << 6 | (next & 0x3F);
    ++i;
  }
  return code;
}

// The Windows-1254 byte of a code point, by the same iconv tables GCC converts with; -1 when there is none.
int cp1254Byte(long code) {
  static iconv_t convert = iconv_open("CP1254", "UTF-32LE");
  if (convert == reinterpret_cast<iconv_t>(-1)) return -1;
  char in[4] = {char(code), char(code >> 8), char(code >> 16), char(code >> 24)};
  char out[4];
  char* inPointer = in;
  char* outPointer = out;
  size_t inLeft = 4, outLeft = 4;
  iconv(convert, nullptr, nullptr, nullptr, nullptr);
  if (iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) == size_t(-1) || outLeft != 3) return -1;
  return static_cast<unsigned char>(out[0]);
}

bool identifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

class cRewriter {
 public:
  explicit cRewriter(const std::string& text) : mText(text) {}

  // False when a narrow literal holds a character Windows-1254 does not have.
  bool rewrite(std::string& out) {
    out.reserve(mText.size());
    size_t i = 0;
    bool lineStart = true;
    while (i < mText.size()) {
      const char c = mText[i];
      if (lineStart && c == '#') {  // a line marker or pragma: copied as it stands
        const size_t end = mText.find('\n', i);
        const size_t stop = end == std::string::npos ? mText.size() : end + 1;
        out.append(mText, i, stop - i);
        i = stop;
        continue;
      }
      lineStart = c == '\n' || (lineStart && (c == ' ' || c == '\t'));
      if (identifierChar(c) ||
          (c == '.' && i + 1 < mText.size() && std::isdigit(static_cast<unsigned char>(mText[i + 1])))) {
        const size_t start = i;
        const bool number = std::isdigit(static_cast<unsigned char>(c)) || c == '.';
        while (i < mText.size() &&
               (identifierChar(mText[i]) || (number && (mText[i] == '.' || mText[i] == '\'')) ||
                (number && (mText[i] == '+' || mText[i] == '-') &&
                 (mText[i - 1] == 'e' || mText[i - 1] == 'E' || mText[i - 1] == 'p' || mText[i - 1] == 'P'))))
          ++i;
        const std::string word = mText.substr(start, i - start);
        if (!number && i < mText.size() && (mText[i] == '"' || mText[i] == '\'') && isPrefix(word)) {
          literal(word, i, out);
        } else {
          out += word;
        }
        continue;
      }
      if (c == '"' || c == '\'') {
        literal("", i, out);
        continue;
      }
      out += c;
      ++i;
    }
    return mOk;
  }

 private:
  static bool isPrefix(const std::string& word) {
    for (const char* prefix : {"L", "u8", "u", "U", "R", "LR", "u8R", "uR", "UR"})
      if (word == prefix) return true;
    return false;
  }

  // The literal starting at mText[i] (its quote) with the given prefix, rewritten into out.
  void literal(const std::string& prefix, size_t& i, std::string& out) {
    const bool raw = !prefix.empty() && prefix.back() == 'R';
    const std::string kind = raw ? prefix.substr(0, prefix.size() - 1) : prefix;
    const char quote = mText[i];
    const size_t start = i;
    std::string content;
    if (raw) {
      const size_t open = mText.find('(', i);
      const std::string delimiter = ")" + mText.substr(i + 1, open - i - 1) + "\"";
      const size_t close = mText.find(delimiter, open);
      content = mText.substr(open + 1, close - open - 1);
      i = close + delimiter.size();
    } else {
      size_t j = i + 1;
      while (j < mText.size() && mText[j] != quote) j += mText[j] == '\\' ? 2 : 1;
      content = mText.substr(i + 1, j - i - 1);
      i = j + 1;
    }
    bool plain = true;
    for (char c : content) plain = plain && static_cast<unsigned char>(c) < 0x80;
    if (plain) {  // nothing to rewrite
      out += prefix;
      out.append(mText, start, i - start);
      return;
    }
    out += kind;
    out += quote;
    for (size_t k = 0; k < content.size();) {
      const char c = content[k];
      if (static_cast<unsigned char>(c) < 0x80) {
        if (raw && (c == '\\' || c == '"' || c == '\n' || c == '\'')) {
          out += c == '\n' ? std::string("\\n") : std::string("\\") + c;
        } else {
          out += c;
          if (!raw && c == '\\' && k + 1 < content.size()) out += content[++k];
        }
        ++k;
        continue;
      }
      const long code = decodeUtf8(content, k);
      char escape[16];
      if (kind.empty()) {
        const int byte = code < 0 ? -1 : cp1254Byte(code);
        if (byte < 0) {
          mOk = false;
          continue;
        }
        std::snprintf(escape, sizeof escape, "\\%03o", byte);
      } else {
        std::snprintf(escape, sizeof escape, code > 0xFFFF ? "\\U%08lX" : "\\u%04lX", code);
      }
      out += escape;
    }
    out += quote;
  }

  const std::string& mText;
  bool mOk = true;
};

bool endsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zenthara-literals <compiler> <arguments...>\n");
    return 2;
  }
  std::vector<std::string> command(argv + 1, argv + argc);
  size_t source = 0, output = 0;
  bool compile = false;
  for (size_t k = 1; k < command.size(); ++k) {
    if (command[k] == "-c") compile = true;
    if (command[k] == "-o" && k + 1 < command.size()) output = k + 1;
    if (endsWith(command[k], ".cpp") || endsWith(command[k], ".cc")) source = k;
  }
  if (!compile || !source || !output) return run(command);

  // The preprocess writes the dependency file; the compile of its result must not.
  const std::string object = command[output];
  const std::string preprocessed = object + ".ii";
  std::vector<std::string> preprocess = command;
  for (size_t k = 0; k < preprocess.size(); ++k)
    if (preprocess[k] == "-c") preprocess[k] = "-E";
  preprocess[output] = preprocessed;
  if (const int status = run(preprocess)) return status;

  std::ifstream in(preprocessed, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string rewritten;
  if (!cRewriter(text).rewrite(rewritten)) {
    std::fprintf(stderr, "%s: a narrow literal holds a character that Windows-1254 does not have\n",
                 command[source].c_str());
    return 1;
  }
  const std::string escaped = object + ".cp1254.ii";
  std::ofstream(escaped, std::ios::binary) << rewritten;

  std::vector<std::string> build;
  for (size_t k = 0; k < command.size(); ++k) {
    const std::string& word = command[k];
    if (word == "-MD" || word == "-MMD") continue;
    if ((word == "-MF" || word == "-MT" || word == "-MQ") && k + 1 < command.size()) {
      ++k;
      continue;
    }
    if (k == source) {
      // The include folders and macros have done their work in the preprocess.
      build.push_back("-Wno-unused-command-line-argument");
      build.push_back("-x");
      build.push_back("c++-cpp-output");
      build.push_back(escaped);
      continue;
    }
    build.push_back(word);
  }
  const int status = run(build);
  std::remove(preprocessed.c_str());
  std::remove(escaped.c_str());
  return status;
}
