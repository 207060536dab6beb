/*
 * Turns a shader file into code for the Direct3D layer, or into an error text. The first line
 * gives the version token, macros and the remaining lines form one GLSL source, and a shared
 * headless GL context compiles that source as a test before token and source are packed together.
 * Failures past the argument check go through fail, which puts the message into the same buffer
 * class that carries the code.
 */
#include "platform/d3d9/shader_assembler.h"
#include "platform/com_reference.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/gl_context.h"
#include "platform/d3d9/gl_shaders.h"
#include "platform/d3d9/objects.h"
#include "platform/files/client_path.h"
#include "platform/files/file_io.h"

namespace d3d9_layer {

namespace {

constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002);

class cD3DXBuffer final : public ID3DXBuffer {
 public:
  cD3DXBuffer(const void* data, DWORD size)
      : mBytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}
  ULONG AddRef() override { return ++mCount; }
  ULONG Release() override {
    return releaseReference(mCount, [this] { delete this; });
  }
  void* GetBufferPointer() override { return mBytes.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(mBytes.size()); }

 private:
  ~cD3DXBuffer() = default;
  // Starts at 1, the reference handed to whoever asked for the buffer. The destructor is private,
  // so the object can go only through Release.
  ULONG mCount = 1;
  std::vector<uint8_t> mBytes;
};

HRESULT fail(HRESULT hr, const std::string& text, ID3DXBuffer** errorMessages) {
  // The size counts the terminating zero, so the caller can read the buffer as a C string.
  if (errorMessages) *errorMessages = createD3DXBuffer(text.c_str(), static_cast<DWORD>(text.size() + 1));
  return hr;
}

// "vs_2_0", "vs.1.1", "ps_1_4" ... as a version token; 0 when the line is none of them.
DWORD versionToken(const std::string& line) {
  size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
  const std::string word = line.substr(start, 6);
  // The length test comes first because substr returns a shorter word near the line's end. Both
  // separators must match: vs_2_0 and vs.2.0 pass, vs_2.0 does not.
  if (word.size() < 6 || (word[0] != 'v' && word[0] != 'p') || word[1] != 's' ||
      (word[2] != '_' && word[2] != '.') || word[4] != word[2] ||
      !std::isdigit(static_cast<unsigned char>(word[3])) ||
      !std::isdigit(static_cast<unsigned char>(word[5]))) {
    return 0;
  }
  // White space may follow, so the carriage return of a CRLF file does no harm; "vs_2_01" gives 0.
  for (size_t i = start + 6; i < line.size(); ++i) {
    if (!std::isspace(static_cast<unsigned char>(line[i]))) return 0;
  }
  const DWORD major = static_cast<DWORD>(word[3] - '0');
  const DWORD minor = static_cast<DWORD>(word[5] - '0');
  if (major < 1 || major > 3 || minor > 4) return 0;
  return word[0] == 'v' ? D3DVS_VERSION(major, minor) : D3DPS_VERSION(major, minor);
}

// A context that exists only to compile-check shaders; none when GL cannot start.
cGlContext* checkContext() {
  static cGlContext context;
  // Tried once per process: a failed start is remembered, and later calls get null at once.
  static const bool made = context.createHeadless();
  return made ? &context : nullptr;
}

}  // namespace

}  // namespace d3d9_layer

using namespace d3d9_layer;

ID3DXBuffer* createD3DXBuffer(const void* data, DWORD size) { return new cD3DXBuffer(data, size); }

HRESULT D3DXAssembleShaderFromFileW(const wchar_t* sourceFile, const D3DXMACRO* defines,
                                    ID3DXInclude* include, DWORD, ID3DXBuffer** shader,
                                    ID3DXBuffer** errorMessages) {
  if (shader) *shader = nullptr;
  if (errorMessages) *errorMessages = nullptr;
  if (!sourceFile || !shader) return D3DERR_INVALIDCALL;
  if (include) return fail(D3DERR_INVALIDCALL, "include handlers are not supported", errorMessages);
  const std::string path = resolvePath(sourceFile);
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes)) return fail(kFileNotFound, path + ": cannot open", errorMessages);
  const std::string text(bytes.begin(), bytes.end());

  // Without a newline the whole text is the first line and the body below is empty.
  const size_t lineEnd = std::min(text.find('\n'), text.size());
  const DWORD version = versionToken(text.substr(0, lineEnd));
  if (!version) {
    return fail(D3DERR_INVALIDCALL, path + "(1): the first line must name the shader, as vs_2_0 or ps_2_0",
                errorMessages);
  }
  std::string source;
  for (const D3DXMACRO* define = defines; define && define->Name; ++define) {
    source +=
        std::string("#define ") + define->Name + " " + (define->Definition ? define->Definition : "") + "\n";
  }
  // Restarts the numbering after the defines, so the file's second line is reported as 2 however
  // many macros precede it.
  source += "#line 2\n";
  source += text.substr(std::min(lineEnd + 1, text.size()));

  // Without a context the test is skipped and the source is returned uncompiled.
  if (cGlContext* context = checkContext()) {
    context->makeCurrent();
    // The token's upper half tells the kind: ps_2_0 is 0xFFFF0200, vs_2_0 is 0xFFFE0200.
    const bool pixel = (version >> 16) == 0xFFFF;
    std::string errors;
    const GLuint compiled = compileShader(
        pixel ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER,
        pixel ? clientPixelShaderSource(source, 0) : clientVertexShaderSource(source, 0), errors);
    if (!compiled) return fail(D3DERR_INVALIDCALL, path + ": " + errors, errorMessages);
    glDeleteShader(compiled);
  }
  const std::vector<DWORD> code = cShaderCode::make(version, source);
  *shader = createD3DXBuffer(code.data(), static_cast<DWORD>(code.size() * sizeof(DWORD)));
  return D3D_OK;
}
