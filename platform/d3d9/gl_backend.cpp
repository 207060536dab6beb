// The OpenGL 4.5 backend. Direct3D's conventions hold by construction: clip control makes clip z run from
// 0 to w, and the vertex stage turns clip-space y over so that Direct3D's top lands on framebuffer row 0.
// Every render target, texture and read-back keeps Direct3D's top-down row order, and only the blit to a
// window flips. With GL's own origin kept, GL's rule for pixels on an edge is Direct3D's top-left rule.
// Device state is applied at draw time, group by group, through a record of what GL already holds, so
// unchanged state costs no GL call.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/d3d9/backend.h"
#include "platform/d3d9/caps.h"
#include "platform/d3d9/gl_api.h"
#include "platform/d3d9/gl_context.h"
#include "platform/d3d9/gl_shaders.h"
#include "platform/d3d9/layer_log.h"
#include "platform/d3d9/test_control.h"
#include "platform/utf8.h"

namespace d3d9_layer {

namespace {

constexpr DWORD kLockNoOverwrite = 0x00001000;
constexpr GLuint kUnknown = 0xFFFFFFFFu;  // a recorded GL value that must be written next time

// How one Direct3D format is stored in GL and how its pixels are transferred. The swizzle acts
// when a shader samples the texture, so the stored bits are not changed by it: L8 is kept in one
// red channel and sampled as grey with alpha one.
struct cGlFormat {
  D3DFORMAT format;
  GLenum internalFormat;
  GLenum format_;  // pixel transfer format; 0 for compressed
  GLenum type;
  GLint swizzle[4];
};

// The identity mapping, which createTexture compares against to skip setting a swizzle that GL
// already has by default.
constexpr GLint kNoSwizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};

// Formats with unused bits keep them (a lock reads back what was written) and read alpha as one.
const cGlFormat kGlFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_X8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_X1R5G5B5,
     GL_RGB5_A1,
     GL_BGRA,
     GL_UNSIGNED_SHORT_1_5_5_5_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_A1R5G5B5,
     GL_RGB5_A1,
     GL_BGRA,
     GL_UNSIGNED_SHORT_1_5_5_5_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_A4R4G4B4,
     GL_RGBA4,
     GL_BGRA,
     GL_UNSIGNED_SHORT_4_4_4_4_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_X4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}},
    {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}},
    {D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}},
    {D3DFMT_V8U8, GL_RG8_SNORM, GL_RG, GL_BYTE, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}},
    {D3DFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_DXT2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_DXT4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
};

// Null when the format has no GL texture form. The depth formats D24X8 and D24S8 are known to
// findFormat but are not in this table, so createTexture fails for them. The upload and download
// methods use the result unchecked, which relies on createTexture having accepted the texture's
// format first.
const cGlFormat* glFormat(D3DFORMAT format) {
  for (const cGlFormat& entry : kGlFormats) {
    if (entry.format == format) return &entry;
  }
  return nullptr;
}

GLenum glCompare(DWORD func) {
  // Indexed by the Direct3D comparison value, which runs from 1 to 8: value 2 is less and value 4
  // is less-or-equal. Entry 0 only fills the gap, and like values above 8 it lets everything pass.
  static constexpr GLenum kFuncs[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                      GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return func < 9 ? kFuncs[func] : GL_ALWAYS;
}

// The accepted range includes the two "both" values. refuses() uses this test to turn away a
// blended draw before glBlendFactor would have to fall back to GL_ONE.
bool knownBlendFactor(DWORD blend) { return blend >= D3DBLEND_ZERO && blend <= D3DBLEND_INVBLENDFACTOR; }

// GL's factor of a Direct3D blend value the layer knows.
GLenum glBlendFactor(DWORD blend) {
  // Indexed by the Direct3D value, so the order must not change. The entries after
  // GL_SRC_ALPHA_SATURATE are the source halves of the two "both" values, whose destination halves
  // applyBlend sets. The last two read the constant colour that glBlendColor loads.
  static constexpr GLenum kFactors[] = {GL_ONE,
                                        GL_ZERO,
                                        GL_ONE,
                                        GL_SRC_COLOR,
                                        GL_ONE_MINUS_SRC_COLOR,
                                        GL_SRC_ALPHA,
                                        GL_ONE_MINUS_SRC_ALPHA,
                                        GL_DST_ALPHA,
                                        GL_ONE_MINUS_DST_ALPHA,
                                        GL_DST_COLOR,
                                        GL_ONE_MINUS_DST_COLOR,
                                        GL_SRC_ALPHA_SATURATE,
                                        GL_SRC_ALPHA,
                                        GL_ONE_MINUS_SRC_ALPHA,
                                        GL_CONSTANT_COLOR,
                                        GL_ONE_MINUS_CONSTANT_COLOR};
  return knownBlendFactor(blend) ? kFactors[blend] : GL_ONE;
}

GLenum glBlendOp(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    // Covers plain addition. A value outside the known range does not get this far in a blended
    // draw, because refuses() stops it.
    default: return GL_FUNC_ADD;
  }
}

GLenum glPrimitive(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLES;
  }
}

GLint glAddress(DWORD address) {
  switch (address) {
    case 2:  // MIRROR
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case 4:  // BORDER
      return GL_CLAMP_TO_BORDER;
    case 5:  // MIRRORONCE
      return GL_MIRROR_CLAMP_TO_EDGE;
    // Direct3D's wrap mode, value 1, ends up here.
    default: return GL_REPEAT;
  }
}

// Direct3D passes float render and sampler states as the bits of a DWORD. Copying the bytes reads
// them back without a numeric conversion: 0x3F800000 becomes 1.0, where a cast would give
// 1065353216.
float bitsToFloat(DWORD bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Everything that selects a distinct linked program. Fields that do not apply stay 0, so states
// that cannot change the generated code do not produce extra programs: with a client pixel shader,
// for instance, the stages array is left at zero.
struct cProgramKey {
  uint32_t vertexShader = 0;  // ids of the client's shaders; 0: fixed function
  uint32_t pixelShader = 0;
  uint32_t variant = 0;
  std::array<uint32_t, kStageCount> stages{};
  bool operator==(const cProgramKey&) const = default;
};

struct cProgramKeyHash {
  size_t operator()(const cProgramKey& key) const {
    uint64_t hash = 1469598103934665603ull;
    // Each value is mixed in by xor and then a multiplication, so the order counts and swapping
    // the two shader ids gives another hash. A collision costs only a comparison, since the map
    // also checks equality over all fields.
    auto mix = [&hash](uint32_t value) { hash = (hash ^ value) * 1099511628211ull; };
    mix(key.vertexShader);
    mix(key.pixelShader);
    mix(key.variant);
    for (uint32_t stage : key.stages) mix(stage);
    return static_cast<size_t>(hash);
  }
};

// A linked program with a note of how current its uniforms are. GL keeps uniform values per
// program, so a program that sat unused while constants changed must catch up when it is drawn
// with again. syncUniforms does that by comparing these serials. Both start at 0, which marks a
// new program as having received nothing.
struct cProgram {
  GLuint name = 0;              // 0: does not link; not drawn
  uint32_t constantSerial = 0;  // the newest constants this program holds
  uint32_t stateSerial = 0;
  GLint vertexConstants = 0;  // active sizes of vc, pc and zState
  GLint pixelConstants = 0;
  GLint stateSlots = 0;
};

GLint activeArraySize(GLuint program, const char* name) {
  const GLuint index = glGetProgramResourceIndex(program, GL_UNIFORM, name);
  // The linker drops arrays that the shaders do not use. Size 0 then makes syncUniforms skip the
  // array.
  if (index == GL_INVALID_INDEX) return 0;
  const GLenum property = GL_ARRAY_SIZE;
  GLint size = 0;
  glGetProgramResourceiv(program, GL_UNIFORM, index, 1, &property, 1, nullptr, &size);
  return size;
}

// A ring in one buffer for draws from memory; when it is full the buffer is orphaned, so draws still
// reading the old storage keep it.
class cStreamRing {
 public:
  // Sets the starting size. write() enlarges the buffer when a single request needs more, and the
  // buffer's name stays the same throughout, so recorded bindings to it remain correct.
  void create(GLsizeiptr size) {
    mSize = size;
    glCreateBuffers(1, &mBuffer);
    glNamedBufferData(mBuffer, mSize, nullptr, GL_STREAM_DRAW);
  }
  void destroy() { glDeleteBuffers(1, &mBuffer); }
  GLuint buffer() const { return mBuffer; }
  // Offset of the copy, which is followed by padding zero bytes.
  GLintptr write(const void* data, GLsizeiptr bytes, GLsizeiptr padding, GLsizeiptr alignment) {
    const GLsizeiptr total = bytes + padding;
    // Rounds up to the next multiple of the alignment: with mOffset at 100 and an alignment of 16
    // the copy starts at 112.
    GLintptr offset = (mOffset + alignment - 1) / alignment * alignment;
    // With 4194304 bytes and mOffset at 4194000, a request for 1000 bytes would end at 4195000, so
    // new storage is taken and writing restarts at 0. A request larger than the whole ring raises
    // mSize first.
    if (offset + total > mSize) {
      mSize = std::max(mSize, total);
      glNamedBufferData(mBuffer, mSize, nullptr, GL_STREAM_DRAW);
      offset = 0;
    }
    // The unsynchronized flag skips waiting for the GPU. That is correct because the range lies
    // past everything handed out since the storage was last replaced, so no queued draw reads it.
    // Reusing earlier space without orphaning would break this and corrupt draws still in flight.
    auto* target = static_cast<uint8_t*>(glMapNamedBufferRange(
        mBuffer, offset, total, GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
    if (target) {
      std::memcpy(target, data, static_cast<size_t>(bytes));
      std::memset(target + bytes, 0, static_cast<size_t>(padding));
      glUnmapNamedBuffer(mBuffer);
    }
    mOffset = offset + total;
    return offset;
  }

 private:
  GLuint mBuffer = 0;
  GLsizeiptr mSize = 0;
  GLintptr mOffset = 0;
};

// What GL holds, so that unchanged state is not written again.
struct cGlRecord {
  // The format and stream binding last given to one attribute location of mVertexArray. The format
  // and the binding are compared separately, so a change of stream alone does not rewrite the
  // format.
  struct cAttribute {
    int enabled = -1;  // -1: not known
    GLint size = 0;
    GLenum type = 0;
    GLuint offset = 0;
    GLuint binding = 0;
  };
  // The buffer, offset and stride last bound to one stream slot. kUnknown is not a name in use, so
  // the next comparison fails and the slot is written.
  struct cBinding {
    GLuint buffer = kUnknown;
    GLintptr offset = 0;
    GLsizei stride = 0;
  };
  GLuint program = kUnknown;
  GLuint framebuffer = kUnknown;
  GLint viewport[4] = {-1, -1, -1, -1};
  float depthRange[2] = {-1.0f, -1.0f};
  int blend = -1;
  GLenum blendSource = 0;
  GLenum blendDest = 0;
  GLenum blendEquation = 0;
  int depthTest = -1;
  GLenum depthFunc = 0;
  int depthMask = -1;
  int cull = -1;
  GLenum cullFace = 0;
  // NaN compares unequal to every value, so the first bias after a reset is written, zero
  // included.
  float depthBias = NAN;
  int scissor = -1;
  GLuint textures[kStageCount];
  GLuint samplers[kStageCount];
  cAttribute attributes[kAttributeCount];
  cBinding bindings[kStreamCount];
  GLuint elementBuffer = kUnknown;

  cGlRecord() { forget(); }
  // Puts back the "not known" values. Call it after GL calls that bypass the record, and make sure
  // that the device state is also marked dirty: the record is consulted only by the apply methods,
  // and draw() runs those only for groups flagged as changed.
  void forget() {
    program = framebuffer = elementBuffer = kUnknown;
    std::fill(std::begin(viewport), std::end(viewport), -1);
    depthRange[0] = depthRange[1] = -1.0f;
    blend = depthTest = depthMask = cull = scissor = -1;
    blendSource = blendDest = blendEquation = depthFunc = cullFace = 0;
    depthBias = NAN;
    std::fill(std::begin(textures), std::end(textures), kUnknown);
    std::fill(std::begin(samplers), std::end(samplers), kUnknown);
    for (cAttribute& attribute : attributes) attribute = {-1, -1, 0, 0, kUnknown};
    for (cBinding& binding : bindings) binding = {};
  }
};

// Switches a GL capability only when the record differs. The recorded value is 0 or 1, or -1 when
// not known, and -1 matches neither, so the first call after forget() reaches GL.
void setEnabled(GLenum capability, int& recorded, bool enabled) {
  if (recorded == static_cast<int>(enabled)) return;
  if (enabled) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
  recorded = enabled;
}

// Draws a device's work with OpenGL. start() must succeed before the other methods are used.
// Methods that touch GL make this backend's context current first, since another device's context
// may have been current. draw() compares the device state with mGl and writes the differences, so
// code that changes GL state must either go through the same helpers or reset the record as
// gammaPass does.
class cGlBackend final : public cDeviceBackend {
 public:
  ~cGlBackend() override;

  bool hasGpu() const override { return true; }
  bool start(const D3DPRESENT_PARAMETERS& parameters, SDL_Window* window) override;
  void fillCaps(D3DCAPS9& caps) override;
  bool resize(const D3DPRESENT_PARAMETERS& parameters, cTexture& backBuffer) override;
  void setBackBuffer(cTexture& backBuffer) override { mBackBuffer = &backBuffer; }
  void present(const D3DGAMMARAMP* ramp) override;
  void endScene() override;
  void shownPicture(std::vector<uint32_t>& pixels) override;

  bool createTexture(cTexture& texture) override;
  void destroyTexture(cTexture& texture) override;
  void uploadTextureLevel(cTexture& texture, UINT level, const uint8_t* data, const RECT& rect) override;
  void downloadTextureLevel(cTexture& texture, UINT level, uint8_t* data) override;
  bool createBuffer(cBuffer& buffer) override;
  void destroyBuffer(cBuffer& buffer) override;
  void* mapBuffer(cBuffer& buffer, UINT offset, UINT size, DWORD flags) override;
  void unmapBuffer(cBuffer& buffer) override;
  bool createShader(cShader& shader, std::string& errors) override;
  void destroyShader(cShader& shader) override;
  void destroyDeclaration(cVertexDeclaration&) override {}

  void clear(cDeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour,
             float z) override;
  void draw(cDeviceState& state, const cDrawCall& call) override;
  void stretchRect(cTexture& source, UINT sourceLevel, const RECT& sourceRect, cTexture& dest, UINT destLevel,
                   const RECT& destRect, D3DTEXTUREFILTERTYPE filter) override;
  void readRenderTarget(cTexture& source, UINT level, uint8_t* data) override;

  void setCursor(const cCursorImage& image) override;
  void showCursor(bool show) override;
  void moveCursor(int x, int y) override;
  void beginMarker(const wchar_t* name) override;
  void endMarker() override;

 private:
  bool makeDepthBuffer(const D3DPRESENT_PARAMETERS& parameters);
  void applyFullScreen(const D3DPRESENT_PARAMETERS& parameters);
  GLuint framebuffer(cTexture& texture, UINT level, bool withDepth);
  void forgetFramebuffers(GLuint texture);
  void bindFramebuffer(GLuint framebuffer);
  void applyViewport(const D3DVIEWPORT9& viewport);
  void updateStateUniforms(const cDeviceState& state, uint32_t dirty);
  cProgram* program(const cDeviceState& state);
  GLuint clientShader(cShader& shader, GLenum stage, uint32_t variant);
  GLuint fixedShader(GLenum stage, const std::string& source);
  void syncUniforms(cProgram& program, const cDeviceState& state);
  void applyBlend(const cDeviceState& state);
  bool refuses(const cDeviceState& state);
  void applyDepth(const cDeviceState& state);
  void applyRaster(const cDeviceState& state);
  void applyTextures(cDeviceState& state);
  GLuint sampler(const std::array<DWORD, 14>& states);
  void applyVertexInput(const cDeviceState& state, const cDrawCall& call, GLintptr ringOffset);
  // The steps of applyVertexInput: attribute formats of the streams present, which attributes read
  // buffers, and the buffers of the streams the declaration reads.
  void formatAttributes(const cVertexDeclaration& declaration, unsigned streamsPresent,
                        bool (&enabled)[kAttributeCount]);
  void enableAttributes(const bool (&enabled)[kAttributeCount]);
  void bindStreams(const cDeviceState& state, const cDrawCall& call, unsigned used, GLintptr ringOffset);
  void setScissor(bool enabled, GLint x = 0, GLint y = 0, GLsizei width = 0, GLsizei height = 0);
  bool buildGammaPass();  // false (logged) when its program does not build
  void uploadGammaRamp(const D3DGAMMARAMP& ramp);
  void gammaPass(const D3DGAMMARAMP& ramp, GLuint target, int width, int height, bool flip);

  cGlContext mContext;
  // Covers the state that draws share. GL calls made elsewhere without updating it leave the
  // record wrong, and a later draw may then skip a write it needs.
  cGlRecord mGl;
  GLuint mVertexArray = 0;
  // Has no attributes enabled. The gamma pass makes its vertices from gl_VertexID, but the core
  // profile still requires a vertex array to be bound for a draw.
  GLuint mEmptyVertexArray = 0;
  GLuint mDepthBuffer = 0;
  GLint mMaxTextureSize = 0;
  GLint mMaxAnisotropy = 1;
  GLint mMaxStride = 2048;
  GLint mMaxMarkerDepth = 0;
  // Counts the open markers, including those too deep to have been pushed to GL, so that ends pair
  // up with their begins.
  int mMarkerDepth = 0;
  bool mForgetDeviceState = false;  // GL was used for something else: write all state at the next draw
  // Not owned. It is set through setBackBuffer or resize, and present and shownPicture use it
  // without a null check.
  cTexture* mBackBuffer = nullptr;
  UINT mInterval = 0;
  // Each entry refers to a texture by name, so entries must go before the texture does.
  // destroyTexture sees to that.
  std::unordered_map<uint64_t, GLuint> mFramebuffers;  // texture, level and depth -> framebuffer
  std::unordered_map<uint64_t, GLuint> mSamplers;      // packed sampler state -> sampler object
  std::unordered_set<std::string> mRefusals;           // kinds of refused draws already noted
  std::unordered_map<cProgramKey, cProgram, cProgramKeyHash> mPrograms;
  std::unordered_map<std::string, GLuint> mFixedShaders;  // source -> shader object
  // Points into mPrograms, whose elements do not move when others are added. destroyShader nulls
  // it when it erases that entry, and a null makes the next draw look the program up again.
  cProgram* mProgram = nullptr;
  const cVertexDeclaration* mDeclaration = nullptr;  // the declaration the attribute formats follow
  // Starts at 1 while a new program's serial is 0, so a program's first use uploads the state
  // block.
  uint32_t mStateSerial = 1;
  // The CPU copy of the zState uniform array, shared by the programs. updateStateUniforms rewrites
  // the slots of changed groups and syncUniforms copies the array into a program.
  alignas(16) float mStateUniforms[kStateSlots][4] = {};
  cStreamRing mRing;
  GLuint mGammaProgram = 0;
  GLuint mGammaTexture = 0;
  GLuint mGammaSampler = 0;
  D3DGAMMARAMP mUploadedRamp{};
  bool mRampUploaded = false;
  GLuint mFrontTexture = 0;  // headless full-screen devices: the picture as shown, for tests
  GLuint mFrontFramebuffer = 0;
  bool mFrontShown = false;  // the last Present drew into the front copy
  SDL_Cursor* mCursor = nullptr;
};

cGlBackend::~cGlBackend() {
  // Without a valid context there is nothing to delete and no GL to call. Otherwise the context
  // must be current before the deletions below, or they would act on another device's objects.
  // mContext itself is destroyed after this body has run, so it outlasts them.
  if (!mContext.valid()) return;
  mContext.makeCurrent();
  // A program that did not link has the name 0, which GL ignores on deletion. The same holds for
  // the gamma and front objects when they were not made.
  for (auto& [key, program] : mPrograms) glDeleteProgram(program.name);
  for (auto& [source, shader] : mFixedShaders) glDeleteShader(shader);
  for (auto& [key, name] : mFramebuffers) glDeleteFramebuffers(1, &name);
  for (auto& [key, name] : mSamplers) glDeleteSamplers(1, &name);
  glDeleteVertexArrays(1, &mVertexArray);
  glDeleteVertexArrays(1, &mEmptyVertexArray);
  glDeleteRenderbuffers(1, &mDepthBuffer);
  glDeleteProgram(mGammaProgram);
  glDeleteTextures(1, &mGammaTexture);
  glDeleteSamplers(1, &mGammaSampler);
  glDeleteTextures(1, &mFrontTexture);
  glDeleteFramebuffers(1, &mFrontFramebuffer);
  mRing.destroy();
  if (mCursor) SDL_FreeCursor(mCursor);
}

bool cGlBackend::start(const D3DPRESENT_PARAMETERS& parameters, SDL_Window* window) {
  // A failed window context is not fatal: clearing the local pointer leads into the headless
  // attempt below. From then on mContext.window() decides whether there is a window, so the later
  // methods do not need to know which way it went.
  if (window && !mContext.createForWindow(window)) {
    d3d9Log("drawing headless instead");
    window = nullptr;
  }
  if (!window && !mContext.createHeadless()) return false;
  // Checked before anything is created, because the rest of this class uses direct state access,
  // clip control and the S3TC formats without testing for them again.
  if (!glHasLayerFeatures()) {
    d3d9Log("the GL context lacks OpenGL 4.5 core with S3TC and anisotropic filtering");
    return false;
  }
  // The limits are read once. They feed fillCaps, and the anisotropy limit also clamps what
  // sampler() passes to GL.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
  glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &mMaxAnisotropy);
  glGetIntegerv(GL_MAX_VERTEX_ATTRIB_STRIDE, &mMaxStride);
  glGetIntegerv(GL_MAX_DEBUG_GROUP_STACK_DEPTH, &mMaxMarkerDepth);
  // Direct3D's clip-space depth runs from 0 to w, while GL's default runs from -w to w. Leaving
  // the default would squeeze the depths drawn here into the upper half of the range.
  glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first vertex, as Direct3D's
  glFrontFace(
      GL_CCW);  // with y turned over, clockwise on screen is counter-clockwise to GL: Direct3D's front
  glDisable(GL_DITHER);
  // Rows are packed without padding. With GL's default alignment of 4, an L8 row of 5 bytes would
  // be read as 8 and the rows after it would shift.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glVertexAttrib4f(kAttributeColor0, 1.0f, 1.0f, 1.0f, 1.0f);  // a missing diffuse colour is white
  glCreateVertexArrays(1, &mVertexArray);
  glCreateVertexArrays(1, &mEmptyVertexArray);
  // Stays bound for good apart from the gamma pass, which binds the empty one and then restores
  // this. The draw calls read their attributes and element buffer from whichever is bound.
  glBindVertexArray(mVertexArray);
  // 4 << 20 is 4194304 bytes, or 4 MiB.
  mRing.create(4 << 20);
  mInterval = parameters.PresentationInterval;
  // Acts on the current context, so it follows the context's creation. Intervals other than
  // IMMEDIATE wait for one vertical blank.
  if (mContext.window()) SDL_GL_SetSwapInterval(mInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  applyFullScreen(parameters);
  return makeDepthBuffer(parameters);
}

void cGlBackend::fillCaps(D3DCAPS9& caps) {
  fillLayerCaps(caps, static_cast<UINT>(mMaxTextureSize), static_cast<UINT>(std::max(mMaxAnisotropy, 1)),
                static_cast<UINT>(mMaxStride));
}

// Replaces the depth buffer with one of the back buffer's size. Framebuffers cached with depth
// still have the old renderbuffer attached, so the whole cache is emptied first and refills as
// targets are used. Both start() and resize() end here, and the return value becomes theirs.
bool cGlBackend::makeDepthBuffer(const D3DPRESENT_PARAMETERS& parameters) {
  mContext.makeCurrent();
  for (auto& [key, name] : mFramebuffers) glDeleteFramebuffers(1, &name);
  mFramebuffers.clear();
  // Deleting the bound framebuffer makes GL fall back to framebuffer 0, so the recorded name no
  // longer tells the truth.
  mGl.framebuffer = kUnknown;
  if (mDepthBuffer) glDeleteRenderbuffers(1, &mDepthBuffer);
  mDepthBuffer = 0;
  // Having no depth buffer is a valid setup, not a failure. mDepthBuffer stays 0 and framebuffer()
  // then attaches none.
  if (!parameters.EnableAutoDepthStencil) return true;
  glCreateRenderbuffers(1, &mDepthBuffer);
  glNamedRenderbufferStorage(
      mDepthBuffer,
      parameters.AutoDepthStencilFormat == D3DFMT_D24S8 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24,
      static_cast<GLsizei>(parameters.BackBufferWidth), static_cast<GLsizei>(parameters.BackBufferHeight));
  return glGetError() == GL_NO_ERROR;
}

void cGlBackend::applyFullScreen(const D3DPRESENT_PARAMETERS& parameters) {
  SDL_Window* window = mContext.window();
  if (!window) return;
  // Full screen takes the desktop's mode; the back buffer is scaled onto it at present.
  const bool fullScreen = !parameters.Windowed;
  const bool now = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  // Changes the window only when its mode differs, so a reset that keeps the mode does not disturb
  // it.
  if (fullScreen != now) SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool cGlBackend::resize(const D3DPRESENT_PARAMETERS& parameters, cTexture& backBuffer) {
  mContext.makeCurrent();
  mBackBuffer = &backBuffer;
  mInterval = parameters.PresentationInterval;
  if (mContext.window()) SDL_GL_SetSwapInterval(mInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  applyFullScreen(parameters);
  // makeDepthBuffer drops the bound framebuffer, but draw() binds a target only when that group is
  // dirty. This flag marks every group dirty at the next draw.
  mForgetDeviceState = true;
  return makeDepthBuffer(parameters);
}

// Textures.

bool cGlBackend::createTexture(cTexture& texture) {
  const cGlFormat* format = glFormat(texture.format().format);
  if (!format) return false;
  mContext.makeCurrent();
  // Empties GL's error queue, so that the check after allocation reports this texture's failure
  // and not an earlier one.
  while (glGetError() != GL_NO_ERROR) {
  }
  // An X8R8G8B8 render target has no alpha to store: blending then reads the target's alpha as one.
  const bool opaqueTarget = texture.renderTarget() && texture.format().format == D3DFMT_X8R8G8B8;
  GLuint name = 0;
  glCreateTextures(GL_TEXTURE_2D, 1, &name);
  // Storage is immutable: size, format and level count are fixed here, and later uploads replace
  // only the contents.
  glTextureStorage2D(name, static_cast<GLsizei>(texture.levelCount()),
                     opaqueTarget ? GL_RGB8 : format->internalFormat, static_cast<GLsizei>(texture.width()),
                     static_cast<GLsizei>(texture.height()));
  // The swizzle is skipped for the opaque target because GL_RGB8 already samples with alpha one.
  // For the other formats it is set once and stays with the texture.
  if (!opaqueTarget && std::memcmp(format->swizzle, kNoSwizzle, sizeof kNoSwizzle) != 0) {
    glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle);
  }
  if (glGetError() != GL_NO_ERROR) {
    // A half-made texture is deleted, and mGlName is set only on success, so destroyTexture has
    // nothing to do after a failure.
    glDeleteTextures(1, &name);
    return false;
  }
  texture.mGlName = name;
  return true;
}

void cGlBackend::destroyTexture(cTexture& texture) {
  if (!texture.mGlName) return;
  mContext.makeCurrent();
  // Must come before the name is deleted. GL may hand the same name to a new texture, and a cache
  // entry left behind would then match it with a framebuffer made for the old one.
  forgetFramebuffers(texture.mGlName);
  // Deleting a texture unbinds it from every unit; the record must not think it is still there.
  for (GLuint& unit : mGl.textures) {
    if (unit == texture.mGlName) unit = kUnknown;
  }
  glDeleteTextures(1, &texture.mGlName);
  texture.mGlName = 0;
}

void cGlBackend::uploadTextureLevel(cTexture& texture, UINT level, const uint8_t* data, const RECT& rect) {
  const cGlFormat* format = glFormat(texture.format().format);
  mContext.makeCurrent();
  const GLint levelIndex = static_cast<GLint>(level);
  if (format->format_ == 0) {
    // Block formats go up whole; their rows are rows of blocks.
    glCompressedTextureSubImage2D(texture.mGlName, levelIndex, 0, 0,
                                  static_cast<GLsizei>(texture.width(level)),
                                  static_cast<GLsizei>(texture.height(level)), format->internalFormat,
                                  static_cast<GLsizei>(texture.levelSize(level)), data);
    return;
  }
  const UINT bytes = texture.format().bytesPerPixel;
  // The row length is counted in pixels and lets GL step over the part of each row outside the
  // rectangle: a pitch of 1024 bytes at 4 bytes a pixel gives 256.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(texture.pitch(level) / bytes));
  // The data pointer is the start of the whole level, not of the rectangle. With a pitch of 1024
  // and 4-byte pixels, a rectangle at left 8, top 2 starts at 2 x 1024 + 8 x 4 = 2080. No row flip
  // is needed, since textures keep Direct3D's row order.
  glTextureSubImage2D(
      texture.mGlName, levelIndex, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
      format->format_, format->type,
      data + static_cast<size_t>(rect.top) * texture.pitch(level) + static_cast<size_t>(rect.left) * bytes);
  // Back to 0, which means "as wide as the upload". The gamma ramp upload depends on that.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void cGlBackend::downloadTextureLevel(cTexture& texture, UINT level, uint8_t* data) {
  const cGlFormat* format = glFormat(texture.format().format);
  mContext.makeCurrent();
  // The size tells GL how much room data has, so a larger image raises an error instead of writing
  // past the end. The caller must supply a whole level.
  const GLsizei size = static_cast<GLsizei>(texture.levelSize(level));
  if (format->format_ == 0) {
    glGetCompressedTextureImage(texture.mGlName, static_cast<GLint>(level), size, data);
  } else {
    glGetTextureImage(texture.mGlName, static_cast<GLint>(level), format->format_, format->type, size, data);
  }
}

// Buffers.

bool cGlBackend::createBuffer(cBuffer& buffer) {
  mContext.makeCurrent();
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glCreateBuffers(1, &name);
  // Allocates without contents; they arrive through mapBuffer. The usage value is a hint to the
  // driver and does not limit how the buffer may be mapped.
  glNamedBufferData(name, buffer.length(), nullptr, buffer.dynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteBuffers(1, &name);
    return false;
  }
  buffer.mGlName = name;
  return true;
}

void cGlBackend::destroyBuffer(cBuffer& buffer) {
  if (!buffer.mGlName) return;
  mContext.makeCurrent();
  // Deleting a buffer unbinds it from the vertex array; forget those bindings.
  for (cGlRecord::cBinding& binding : mGl.bindings) {
    // GL may reuse the name for a new buffer. A matching record would then skip the bind although
    // the slot is empty.
    if (binding.buffer == buffer.mGlName) binding.buffer = kUnknown;
  }
  if (mGl.elementBuffer == buffer.mGlName) mGl.elementBuffer = kUnknown;
  glDeleteBuffers(1, &buffer.mGlName);
  buffer.mGlName = 0;
}

// Turns a Direct3D lock into a GL mapping. The tests run in order and the first that fits decides,
// so a dynamic buffer locked with both discard and no-overwrite is discarded. Each successful map
// must be closed by unmapBuffer before the buffer is drawn from.
void* cGlBackend::mapBuffer(cBuffer& buffer, UINT offset, UINT size, DWORD flags) {
  mContext.makeCurrent();
  GLbitfield access = GL_MAP_WRITE_BIT;
  if (buffer.dynamic() && (flags & D3DLOCK_DISCARD)) {
    // A discarding lock gives up the old contents, while draws that still read them keep them: GL's
    // invalidation promises both without storage made and freed on every lock.
    access |= GL_MAP_INVALIDATE_BUFFER_BIT;
  } else if (buffer.dynamic() && (flags & kLockNoOverwrite)) {
    // The caller promises not to touch data that queued draws use, so GL need not wait for them.
    access |= GL_MAP_UNSYNCHRONIZED_BIT;
  } else if (flags & D3DLOCK_READONLY) {
    access = GL_MAP_READ_BIT;
  } else if (!(buffer.usage() & D3DUSAGE_WRITEONLY)) {
    // Without the write-only usage the client may read through the pointer, so the mapping must
    // allow it. This also covers a non-dynamic buffer locked with discard, which does not take the
    // first branch.
    access |= GL_MAP_READ_BIT;
  }
  return glMapNamedBufferRange(buffer.mGlName, offset, size, access);
}

void cGlBackend::unmapBuffer(cBuffer& buffer) {
  mContext.makeCurrent();
  glUnmapNamedBuffer(buffer.mGlName);
}

// Shaders and programs.

bool cGlBackend::createShader(cShader& shader, std::string& errors) {
  mContext.makeCurrent();
  const bool pixel = shader.code().pixel();
  // Variant 0 is compiled at once so that an error is reported when the client creates the shader.
  // Other variants are compiled by clientShader when a draw first needs them.
  const std::string source = pixel ? clientPixelShaderSource(shader.code().source, 0)
                                   : clientVertexShaderSource(shader.code().source, 0);
  const GLuint name = compileShader(pixel ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, source, errors);
  if (!name) return false;
  shader.mGlVariants.emplace_back(0, name);
  return true;
}

void cGlBackend::destroyShader(cShader& shader) {
  mContext.makeCurrent();
  for (auto& [variant, name] : shader.mGlVariants) glDeleteShader(name);
  shader.mGlVariants.clear();
  const uint32_t id = shader.id();
  // Programs are keyed by shader id, so the ones built from this shader can no longer be asked for
  // and would only pile up. The current pointer and the recorded name are cleared before the entry
  // is erased, since both would otherwise refer to something gone.
  for (auto it = mPrograms.begin(); it != mPrograms.end();) {
    if (it->first.vertexShader == id || it->first.pixelShader == id) {
      if (mProgram == &it->second) mProgram = nullptr;
      if (mGl.program == it->second.name) mGl.program = kUnknown;
      glDeleteProgram(it->second.name);
      it = mPrograms.erase(it);
    } else {
      ++it;
    }
  }
}

// Returns the shader compiled for this variant, building it on first use. The list holds a failed
// variant too, with name 0, so it is neither compiled nor logged again. program() treats 0 as a
// program that cannot be drawn.
GLuint cGlBackend::clientShader(cShader& shader, GLenum stage, uint32_t variant) {
  for (const auto& [known, name] : shader.mGlVariants) {
    if (known == variant) return name;
  }
  std::string errors;
  const std::string& body = shader.code().source;
  const GLuint name = compileShader(stage,
                                    stage == GL_FRAGMENT_SHADER ? clientPixelShaderSource(body, variant)
                                                                : clientVertexShaderSource(body, variant),
                                    errors);
  if (!name) d3d9Log("shader variant %u does not compile: %s", variant, errors.c_str());
  shader.mGlVariants.emplace_back(variant, name);
  return name;
}

// The generated source text is the key, so different program keys that lead to the same text share
// one compiled shader. A failure is stored as 0, as in clientShader.
GLuint cGlBackend::fixedShader(GLenum stage, const std::string& source) {
  auto found = mFixedShaders.find(source);
  if (found != mFixedShaders.end()) return found->second;
  std::string errors;
  const GLuint name = compileShader(stage, source, errors);
  if (!name) d3d9Log("fixed-function shader does not compile: %s", errors.c_str());
  mFixedShaders.emplace(source, name);
  return name;
}

// Finds the program for the current shaders and states, or builds it. The result is not null, but
// its name may be 0, which tells draw() to skip the draw. Failures are cached as well, so a
// combination that does not work is logged once and not rebuilt for each draw.
cProgram* cGlBackend::program(const cDeviceState& state) {
  const auto& rs = state.renderStates;
  cProgramKey key;
  key.vertexShader = state.vertexShader ? state.vertexShader->id() : 0;
  key.pixelShader = state.pixelShader ? state.pixelShader->id() : 0;
  uint32_t variant = 0;
  if (rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT) variant |= kVariantFlat;
  if (rs[D3DRS_ALPHATESTENABLE]) variant |= kVariantAlphaTest;
  eFogKind fog = kFogNone;
  if (rs[D3DRS_FOGENABLE]) {
    // A table mode takes precedence over vertex fog. With fog enabled but no table mode the
    // default applies, and the vertex stage supplies the fog factor.
    switch (rs[D3DRS_FOGTABLEMODE]) {
      case D3DFOG_EXP: fog = kFogTableExp; break;
      case D3DFOG_EXP2: fog = kFogTableExp2; break;
      case D3DFOG_LINEAR: fog = kFogTableLinear; break;
      default: fog = kFogVertex;
    }
  }
  variant |= static_cast<uint32_t>(fog) << kVariantFogShift;
  if (!state.vertexShader) {
    const bool pretransformed = state.declaration && state.declaration->pretransformed();
    if (pretransformed) variant |= kVariantPretransformed;
    // The vertex fog mode matters only where the fixed vertex stage computes the fog itself.
    // Leaving it out of the variant elsewhere keeps one program from being built several times.
    if (!pretransformed && fog == kFogVertex)
      variant |= (rs[D3DRS_FOGVERTEXMODE] & 3) << kVariantVertexFogShift;
  }
  if (!state.pixelShader) {
    for (unsigned stage = 0; stage < kStageCount; ++stage) {
      key.stages[stage] = fixedStageKey(state.stageStates[stage], state.textures[stage] != nullptr);
      // A key of 0 ends the chain. Later stages stay 0 whatever their states hold, so changes to
      // unused stages do not make new programs.
      if (!key.stages[stage]) break;
    }
  }
  key.variant = variant;
  auto found = mPrograms.find(key);
  if (found != mPrograms.end()) return &found->second;
  for (unsigned stage = 0; stage < kStageCount; ++stage) {
    if (key.stages[stage] != kStageUnsupported) continue;
    d3d9Log("texture stage %u has an operation or argument the layer cannot draw; its draws are refused",
            stage);
    // Stores an empty program under this key. Its name of 0 makes draw() skip the draw, and
    // finding it next time keeps the message from repeating.
    return &mPrograms.emplace(key, cProgram{}).first->second;
  }

  // The variant is masked to the bits that matter to the stage, so a change that concerns only the
  // pixel stage reuses the compiled vertex shader. The full variant stays in the program key.
  const GLuint vertex =
      state.vertexShader ? clientShader(*state.vertexShader, GL_VERTEX_SHADER, variant & kClientVertexBits)
                         : fixedShader(GL_VERTEX_SHADER, fixedVertexShaderSource(variant & kFixedVertexBits));
  const GLuint pixel =
      state.pixelShader
          ? clientShader(*state.pixelShader, GL_FRAGMENT_SHADER, variant & kClientPixelBits)
          : fixedShader(GL_FRAGMENT_SHADER, fixedPixelShaderSource(variant & kClientPixelBits, key.stages));
  cProgram made;
  if (vertex && pixel) {
    std::string errors;
    made.name = linkProgram(vertex, pixel, errors);
    if (made.name) {
      // The sizes are those the linker kept, which can be smaller than declared. syncUniforms uses
      // them to bound its uploads.
      made.vertexConstants = activeArraySize(made.name, "vc[0]");
      made.pixelConstants = activeArraySize(made.name, "pc[0]");
      made.stateSlots = activeArraySize(made.name, "zState[0]");
    } else {
      d3d9Log("shaders %u and %u do not link: %s", key.vertexShader, key.pixelShader, errors.c_str());
    }
  }
  return &mPrograms.emplace(key, made).first->second;
}

// Brings the bound program's uniforms up to date. glUniform4fv writes to the program in use, so
// draw() calls glUseProgram first. It runs for each draw even when no state is dirty, because
// constants are tracked by serial and not by a dirty bit here.
void cGlBackend::syncUniforms(cProgram& program, const cDeviceState& state) {
  if (program.constantSerial != state.constantSerial) {
    // Upload the registers that changed since this program last saw them, as one span per array.
    auto upload = [seen = program.constantSerial](GLint location, GLint active, const uint32_t* serials,
                                                  const float(*values)[4]) {
      GLint first = -1, last = -1;
      for (GLint i = 0; i < active; ++i) {
        // With registers 3 and 7 changed, first is 3 and last is 7, so one call sends the five
        // registers 3 to 7. Those in between are sent with their current values, which does no
        // harm. Registers past the active size are not looked at.
        if (serials[i] > seen) {
          if (first < 0) first = i;
          last = i;
        }
      }
      if (first >= 0) glUniform4fv(location + first, last - first + 1, values[first]);
    };
    upload(kVertexConstantLocation, program.vertexConstants, state.vertexConstantSerials.data(),
           state.vertexConstants);
    upload(kPixelConstantLocation, program.pixelConstants, state.pixelConstantSerials.data(),
           state.pixelConstants);
    // Set after both arrays, since they share this serial. Setting it between them would not
    // change the captured value, but an early return would lose changes.
    program.constantSerial = state.constantSerial;
  }
  if (program.stateSerial != mStateSerial) {
    if (program.stateSlots > 0) glUniform4fv(kStateLocation, program.stateSlots, mStateUniforms[0]);
    program.stateSerial = mStateSerial;
  }
}

// Refreshes the slots of the dirty groups in mStateUniforms and raises the serial. No GL call is
// made here: the values reach a program through syncUniforms, so a program that is not in use now
// picks them up when it is next drawn with.
void cGlBackend::updateStateUniforms(const cDeviceState& state, uint32_t dirty) {
  const auto& rs = state.renderStates;
  float(*slots)[4] = mStateUniforms;
  if (dirty & kDirtyViewport) {
    const D3DVIEWPORT9& view = state.viewport;
    slots[kStateViewport][0] = static_cast<float>(view.X);
    slots[kStateViewport][1] = static_cast<float>(view.Y);
    slots[kStateViewport][2] = static_cast<float>(view.Width);
    slots[kStateViewport][3] = static_cast<float>(view.Height);
  }
  // Transforms count as well as fog, because the fourth fog value depends on the projection
  // matrix.
  if (dirty & (kDirtyFog | kDirtyTransforms)) {
    slots[kStateFog][0] = bitsToFloat(rs[D3DRS_FOGSTART]);
    slots[kStateFog][1] = bitsToFloat(rs[D3DRS_FOGEND]);
    slots[kStateFog][2] = bitsToFloat(rs[D3DRS_FOGDENSITY]);
    // Table fog measures eye distance (w) under a perspective projection, as Direct3D's w-fog does.
    slots[kStateFog][3] = state.projection._34 != 0.0f ? 1.0f : 0.0f;
    const D3DCOLOR colour = rs[D3DRS_FOGCOLOR];
    // Colours are packed as alpha, red, green, blue from the top byte down: 0x00FF8000 gives red
    // 1.0, green 128 / 255 = 0.502 and blue 0.
    slots[kStateFogColour][0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    slots[kStateFogColour][1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    slots[kStateFogColour][2] = static_cast<float>(colour & 0xFF) / 255.0f;
    slots[kStateFogColour][3] = 1.0f;
  }
  if (dirty & kDirtyAlpha) {
    // The reference stays on the 0 to 255 scale and is not divided like the colours. The mask
    // keeps its low byte.
    slots[kStateAlpha][0] = static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF);
    slots[kStateAlpha][1] = static_cast<float>(rs[D3DRS_ALPHAFUNC]);
    const D3DCOLOR factor = rs[D3DRS_TEXTUREFACTOR];
    slots[kStateTextureFactor][0] = static_cast<float>((factor >> 16) & 0xFF) / 255.0f;
    slots[kStateTextureFactor][1] = static_cast<float>((factor >> 8) & 0xFF) / 255.0f;
    slots[kStateTextureFactor][2] = static_cast<float>(factor & 0xFF) / 255.0f;
    slots[kStateTextureFactor][3] = static_cast<float>(factor >> 24) / 255.0f;
  }
  if (dirty & kDirtyTransforms) {
    // world x view x projection, in Direct3D's row-vector convention; GLSL gets its columns.
    auto multiply = [](const D3DMATRIX& a, const D3DMATRIX& b) {
      D3DMATRIX m{};
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
          m.m[r][c] =
              a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
        }
      }
      return m;
    };
    const D3DMATRIX worldView = multiply(state.world, state.view);
    const D3DMATRIX all = multiply(worldView, state.projection);
    // With row vectors, component c of the transformed position is the dot product of the position
    // and column c. Each slot therefore holds one column of the matrix.
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) slots[kStateTransform + c][r] = all.m[r][c];
    }
    // Column 2 of world x view: its dot product with the position is the depth in eye space,
    // before projection.
    for (int r = 0; r < 4; ++r) slots[kStateEyeDepth][r] = worldView.m[r][2];
  }
  // One serial covers the whole array, so any change here resends all active slots to each program
  // at its next use.
  ++mStateSerial;
}

// Fixed state groups.

void cGlBackend::applyBlend(const cDeviceState& state) {
  const auto& rs = state.renderStates;
  setEnabled(GL_BLEND, mGl.blend, rs[D3DRS_ALPHABLENDENABLE] != FALSE);
  // GL ignores the factors while blending is off, so they are left as recorded. Turning blending
  // on again has to mark the blend group dirty for them to be looked at.
  if (!rs[D3DRS_ALPHABLENDENABLE]) return;
  const DWORD sourceBlend = rs[D3DRS_SRCBLEND];
  GLenum source = glBlendFactor(sourceBlend);
  GLenum dest = glBlendFactor(rs[D3DRS_DESTBLEND]);
  // The "both" values set the destination too, whatever it says.
  if (sourceBlend == D3DBLEND_BOTHSRCALPHA) dest = GL_ONE_MINUS_SRC_ALPHA;
  if (sourceBlend == D3DBLEND_BOTHINVSRCALPHA) dest = GL_SRC_ALPHA;
  if (source != mGl.blendSource || dest != mGl.blendDest) {
    glBlendFunc(source, dest);
    mGl.blendSource = source;
    mGl.blendDest = dest;
  }
  // Written whenever this group is dirty and blending is on; unlike the factors and the equation
  // it has no entry in the record.
  const D3DCOLOR factor = rs[D3DRS_BLENDFACTOR];
  glBlendColor(static_cast<float>((factor >> 16) & 0xFF) / 255.0f,
               static_cast<float>((factor >> 8) & 0xFF) / 255.0f, static_cast<float>(factor & 0xFF) / 255.0f,
               static_cast<float>(factor >> 24) / 255.0f);
  const GLenum equation = glBlendOp(rs[D3DRS_BLENDOP]);
  if (equation != mGl.blendEquation) {
    glBlendEquation(equation);
    mGl.blendEquation = equation;
  }
}

// A draw whose states the layer cannot reproduce is not made; each kind of refusal is noted once.
bool cGlBackend::refuses(const cDeviceState& state) {
  const auto& rs = state.renderStates;
  const char* reason = nullptr;
  // Unknown factors matter only when blending is on, so an odd value left in a disabled state does
  // not stop a draw.
  if (rs[D3DRS_ALPHABLENDENABLE] &&
      (!knownBlendFactor(rs[D3DRS_SRCBLEND]) || !knownBlendFactor(rs[D3DRS_DESTBLEND]) ||
       rs[D3DRS_BLENDOP] < 1 || rs[D3DRS_BLENDOP] > D3DBLENDOP_MAX))
    reason = "a blend factor or operation it does not know";
  for (unsigned stage = 0; stage < kStageCount && !reason; ++stage) {
    const auto& sampler = state.samplerStates[stage];
    // Without a mip filter GL samples the base level and the minimum level of detail cannot select
    // another, so the limit could not be honoured.
    if (state.textures[stage] && sampler[D3DSAMP_MAXMIPLEVEL] != 0 &&
        sampler[D3DSAMP_MIPFILTER] == D3DTEXF_NONE)
      reason = "a largest mip level above 0 without mip filtering";
  }
  if (!reason) return false;
  // insert reports whether the text is new, which limits the log to one line for each reason.
  if (mRefusals.insert(reason).second) d3d9Log("draws with %s are refused", reason);
  return true;
}

void cGlBackend::applyDepth(const cDeviceState& state) {
  const auto& rs = state.renderStates;
  // The test needs a depth buffer as well as the render state, since a device may have been made
  // without one.
  const bool test = rs[D3DRS_ZENABLE] != D3DZB_FALSE && state.depthBuffer;
  setEnabled(GL_DEPTH_TEST, mGl.depthTest, test);
  // GL does not write depth while the test is off, so the mask and function need no update here.
  if (!test) return;
  const GLenum func = glCompare(rs[D3DRS_ZFUNC]);
  if (func != mGl.depthFunc) {
    glDepthFunc(func);
    mGl.depthFunc = func;
  }
  const int mask = rs[D3DRS_ZWRITEENABLE] != FALSE;
  if (mask != mGl.depthMask) {
    glDepthMask(mask ? GL_TRUE : GL_FALSE);
    mGl.depthMask = mask;
  }
}

void cGlBackend::applyRaster(const cDeviceState& state) {
  const auto& rs = state.renderStates;
  const DWORD cull = rs[D3DRS_CULLMODE];
  // Other cull values, such as none, turn culling off.
  setEnabled(GL_CULL_FACE, mGl.cull, cull == D3DCULL_CW || cull == D3DCULL_CCW);
  // start() declared counter-clockwise as front, and the vertex stage's turned y makes that
  // clockwise on screen. Culling clockwise faces is therefore culling GL's front.
  const GLenum face = cull == D3DCULL_CW ? GL_FRONT : GL_BACK;
  // mGl.cull is 0 or 1 after the call above. While culling is off the face is not written, and the
  // record keeps what GL really has.
  if (mGl.cull && face != mGl.cullFace) {
    glCullFace(face);
    mGl.cullFace = face;
  }
  const float bias = bitsToFloat(rs[D3DRS_DEPTHBIAS]);
  if (bias != mGl.depthBias) {
    // Direct3D's bias is in depth units; GL's units are steps of the 24-bit depth buffer.
    if (bias != 0.0f) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // 16777216 is 2 to the 24th, so a bias of 0.0001 becomes about 1678 units. The slope factor
      // passed here is 0.
      glPolygonOffset(0.0f, bias * 16777216.0f);
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    mGl.depthBias = bias;
  }
}

// Returns a sampler object for these states, creating one for each distinct combination. Samplers
// are not changed after creation and live until the backend is destroyed, so a stage can be
// switched by binding alone.
GLuint cGlBackend::sampler(const std::array<DWORD, 14>& states) {
  const DWORD mag = states[D3DSAMP_MAGFILTER];
  const DWORD min = states[D3DSAMP_MINFILTER];
  const DWORD mip = states[D3DSAMP_MIPFILTER];
  const bool anisotropic = mag == D3DTEXF_ANISOTROPIC || min == D3DTEXF_ANISOTROPIC;
  // Set to 1 unless an anisotropic filter is used, so states that differ only in an unused
  // anisotropy limit share one sampler.
  const DWORD anisotropy =
      anisotropic ? std::clamp<DWORD>(states[D3DSAMP_MAXANISOTROPY], 1, static_cast<DWORD>(mMaxAnisotropy))
                  : 1;
  const DWORD largestLevel = std::min<DWORD>(states[D3DSAMP_MAXMIPLEVEL], 15);
  // The fields are packed without overlap: three bits for each address mode and filter up to bit
  // 17, anisotropy from bit 18, the largest level from bit 23, and the bias bits in the upper
  // half. The bias is widened to 64 bits before the shift, which would otherwise exceed its 32-bit
  // type.
  const uint64_t key = (states[D3DSAMP_ADDRESSU] & 7) | (states[D3DSAMP_ADDRESSV] & 7) << 3 |
                       (states[D3DSAMP_ADDRESSW] & 7) << 6 | (std::min<DWORD>(mag, 7)) << 9 |
                       (std::min<DWORD>(min, 7)) << 12 | (std::min<DWORD>(mip, 7)) << 15 |
                       (anisotropy & 31) << 18 | largestLevel << 23 |
                       uint64_t{states[D3DSAMP_MIPMAPLODBIAS]} << 32;
  auto found = mSamplers.find(key);
  if (found != mSamplers.end()) return found->second;
  // NONE and POINT sample the nearest texel; every other filter is linear.
  const bool linearMin = min > D3DTEXF_POINT;
  // GL joins the minification and mip filters in one value. Linear with mip NONE is GL_LINEAR,
  // with mip POINT it is GL_LINEAR_MIPMAP_NEAREST, and with mip LINEAR it is
  // GL_LINEAR_MIPMAP_LINEAR.
  GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
  if (mip == D3DTEXF_POINT) minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (mip > D3DTEXF_POINT) minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  GLuint name = 0;
  glCreateSamplers(1, &name);
  glSamplerParameteri(name, GL_TEXTURE_WRAP_S, glAddress(states[D3DSAMP_ADDRESSU]));
  glSamplerParameteri(name, GL_TEXTURE_WRAP_T, glAddress(states[D3DSAMP_ADDRESSV]));
  glSamplerParameteri(name, GL_TEXTURE_WRAP_R, glAddress(states[D3DSAMP_ADDRESSW]));
  glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, mag > D3DTEXF_POINT ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minFilter);
  glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(anisotropy));
  // Levels more detailed than the largest one allowed are skipped.
  glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, static_cast<float>(largestLevel));
  glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, bitsToFloat(states[D3DSAMP_MIPMAPLODBIAS]));
  mSamplers.emplace(key, name);
  return name;
}

void cGlBackend::applyTextures(cDeviceState& state) {
  const unsigned stages = state.dirtyStages;
  // The stage mask is taken and cleared here, apart from the general dirty bits that draw()
  // clears. It names the stages to look at, and the rest keep their bindings.
  state.dirtyStages = 0;
  for (unsigned stage = 0; stage < kStageCount; ++stage) {
    if (!(stages & (1u << stage))) continue;
    const cTexture* texture = state.textures[stage];
    // Name 0 unbinds the unit, so an old texture does not stay bound after the client sets null.
    const GLuint name = texture ? texture->mGlName : 0;
    if (name != mGl.textures[stage]) {
      glBindTextureUnit(stage, name);
      mGl.textures[stage] = name;
    }
    const GLuint samplerName = sampler(state.samplerStates[stage]);
    if (samplerName != mGl.samplers[stage]) {
      glBindSampler(stage, samplerName);
      mGl.samplers[stage] = samplerName;
    }
  }
}

// Points mVertexArray at the data of this draw in three steps that depend on each other: the
// streams present decide which attributes are enabled, and only streams both present and read by
// the declaration are bound. ringOffset is used for stream 0 when the vertices come from memory.
void cGlBackend::applyVertexInput(const cDeviceState& state, const cDrawCall& call, GLintptr ringOffset) {
  const cVertexDeclaration* declaration = state.declaration;
  // Attributes whose stream has no buffer read GL's constant attribute value instead of a null buffer.
  unsigned streamsPresent = 0;
  for (unsigned stream = 0; stream < kStreamCount; ++stream) {
    const bool fromMemory = call.vertexData && stream == 0;
    // Vertices from memory stand in for stream 0 whatever buffer is set there. With those and a
    // buffer on stream 2 the mask is 1 | 4 = 5.
    if (fromMemory || state.streams[stream].buffer) streamsPresent |= 1u << stream;
  }
  bool enabled[kAttributeCount] = {};
  formatAttributes(*declaration, streamsPresent, enabled);
  enableAttributes(enabled);
  bindStreams(state, call, declaration->streamMask() & streamsPresent, ringOffset);
  mDeclaration = declaration;
}

void cGlBackend::formatAttributes(const cVertexDeclaration& declaration, unsigned streamsPresent,
                                  bool (&enabled)[kAttributeCount]) {
  for (const cVertexDeclaration::cAttribute& attribute : declaration.attributes()) {
    // Skipping leaves the entry in enabled false, so enableAttributes switches the attribute off.
    // A missing diffuse colour then reads the white set in start().
    if (!(streamsPresent & (1u << attribute.stream))) continue;
    enabled[attribute.location] = true;
    cGlRecord::cAttribute& recorded = mGl.attributes[attribute.location];
    // The float types are numbered from 0, so adding one gives the component count: FLOAT3 is 2
    // and yields 3. A D3DCOLOR is stored blue first, and GL accepts the GL_BGRA size only with
    // normalized unsigned bytes, which the type and the flag below provide.
    const GLint size =
        attribute.type == D3DDECLTYPE_D3DCOLOR ? GL_BGRA : static_cast<GLint>(attribute.type) + 1;
    const GLenum type = attribute.type == D3DDECLTYPE_D3DCOLOR ? GL_UNSIGNED_BYTE : GL_FLOAT;
    if (recorded.size != size || recorded.type != type || recorded.offset != attribute.offset) {
      glVertexArrayAttribFormat(mVertexArray, attribute.location, size, type,
                                attribute.type == D3DDECLTYPE_D3DCOLOR ? GL_TRUE : GL_FALSE,
                                attribute.offset);
      recorded.size = size;
      recorded.type = type;
      recorded.offset = attribute.offset;
    }
    if (recorded.binding != attribute.stream) {
      glVertexArrayAttribBinding(mVertexArray, attribute.location, attribute.stream);
      recorded.binding = attribute.stream;
    }
  }
}

void cGlBackend::enableAttributes(const bool (&enabled)[kAttributeCount]) {
  for (unsigned location = 0; location < kAttributeCount; ++location) {
    cGlRecord::cAttribute& recorded = mGl.attributes[location];
    // An unknown state is -1 and matches neither value, so each location is written once after a
    // reset.
    if (recorded.enabled == static_cast<int>(enabled[location])) continue;
    if (enabled[location]) {
      glEnableVertexArrayAttrib(mVertexArray, location);
    } else {
      glDisableVertexArrayAttrib(mVertexArray, location);
    }
    recorded.enabled = enabled[location];
  }
}

void cGlBackend::bindStreams(const cDeviceState& state, const cDrawCall& call, unsigned used,
                             GLintptr ringOffset) {
  for (unsigned stream = 0; stream < kStreamCount; ++stream) {
    // Streams without a buffer were masked out by the caller, which is why the buffer pointer
    // below is not checked.
    if (!(used & (1u << stream))) continue;
    GLuint buffer;
    GLintptr offset;
    GLsizei stride;
    if (call.vertexData && stream == 0) {
      buffer = mRing.buffer();
      offset = ringOffset;
      stride = static_cast<GLsizei>(call.vertexStride);
    } else {
      const cStreamSource& source = state.streams[stream];
      buffer = source.buffer->mGlName;
      offset = source.offset;
      stride = static_cast<GLsizei>(source.stride);
    }
    cGlRecord::cBinding& recorded = mGl.bindings[stream];
    // All three values are compared because one buffer often holds several meshes at different
    // offsets. For draws from memory the offset normally moves with each write, so those bind
    // again.
    if (recorded.buffer != buffer || recorded.offset != offset || recorded.stride != stride) {
      glVertexArrayVertexBuffer(mVertexArray, stream, buffer, offset, stride);
      recorded = {buffer, offset, stride};
    }
  }
}

// Framebuffers.

GLuint cGlBackend::framebuffer(cTexture& texture, UINT level, bool withDepth) {
  // The texture name fills the upper half, the level follows and bit 0 tells whether depth is
  // attached: texture 7, level 2 with depth is (7 << 32) | 5. forgetFramebuffers relies on the
  // name being the upper half.
  const uint64_t key = (uint64_t{texture.mGlName} << 32) | (uint64_t{level} << 1) | (withDepth ? 1 : 0);
  auto found = mFramebuffers.find(key);
  if (found != mFramebuffers.end()) return found->second;
  GLuint name = 0;
  glCreateFramebuffers(1, &name);
  glNamedFramebufferTexture(name, GL_COLOR_ATTACHMENT0, texture.mGlName, static_cast<GLint>(level));
  // The depth buffer has the back buffer's size and is shared by the targets drawn with depth.
  // Blits ask for framebuffers without it.
  if (withDepth && mDepthBuffer) {
    glNamedFramebufferRenderbuffer(name, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepthBuffer);
  }
  mFramebuffers.emplace(key, name);
  return name;
}

void cGlBackend::forgetFramebuffers(GLuint texture) {
  for (auto it = mFramebuffers.begin(); it != mFramebuffers.end();) {
    if ((it->first >> 32) == texture) {
      // Deleting the bound framebuffer unbinds it, so the next bindFramebuffer must not be
      // skipped.
      if (mGl.framebuffer == it->second) mGl.framebuffer = kUnknown;
      glDeleteFramebuffers(1, &it->second);
      it = mFramebuffers.erase(it);
    } else {
      ++it;
    }
  }
}

void cGlBackend::bindFramebuffer(GLuint name) {
  if (name == mGl.framebuffer) return;
  // Only the draw binding is changed and recorded. Blits name both of their framebuffers directly
  // and need no binding.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
  mGl.framebuffer = name;
}

void cGlBackend::applyViewport(const D3DVIEWPORT9& view) {
  const GLint box[4] = {static_cast<GLint>(view.X), static_cast<GLint>(view.Y),
                        static_cast<GLint>(view.Width), static_cast<GLint>(view.Height)};
  // The box goes to GL as it is. Row 0 of the framebuffer is Direct3D's top row, so y is not
  // turned over.
  if (!std::equal(std::begin(box), std::end(box), mGl.viewport)) {
    glViewport(box[0], box[1], box[2], box[3]);
    std::copy(std::begin(box), std::end(box), mGl.viewport);
  }
  if (view.MinZ != mGl.depthRange[0] || view.MaxZ != mGl.depthRange[1]) {
    glDepthRangef(view.MinZ, view.MaxZ);
    mGl.depthRange[0] = view.MinZ;
    mGl.depthRange[1] = view.MaxZ;
  }
}

// The switch goes through the record, but the box is written each time. With the default arguments
// a call with false needs no box.
void cGlBackend::setScissor(bool enabled, GLint x, GLint y, GLsizei width, GLsizei height) {
  setEnabled(GL_SCISSOR_TEST, mGl.scissor, enabled);
  if (enabled) glScissor(x, y, width, height);
}

// Work.

void cGlBackend::clear(cDeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour,
                       float z) {
  mContext.makeCurrent();
  if (!state.renderTarget) return;
  // Bound through the record, so a draw to the same target afterwards does not bind again.
  bindFramebuffer(framebuffer(*state.renderTarget, state.renderTargetLevel, state.depthBuffer));
  const float rgba[4] = {
      static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
      static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>(colour >> 24) / 255.0f};
  // Clearing ignores the depth write state, as Direct3D's does.
  if (flags & D3DCLEAR_ZBUFFER && mGl.depthMask != 1) {
    glDepthMask(GL_TRUE);
    mGl.depthMask = 1;
    state.dirty |= kDirtyDepth;
  }
  const D3DVIEWPORT9& view = state.viewport;
  // With no rectangles the loop still runs once and clears the whole viewport.
  for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
    // Direct3D clears inside the viewport, and inside each rectangle when there are rectangles.
    LONG left = static_cast<LONG>(view.X), top = static_cast<LONG>(view.Y);
    LONG right = left + static_cast<LONG>(view.Width), bottom = top + static_cast<LONG>(view.Height);
    if (count) {
      left = std::max(left, rects[i].x1);
      top = std::max(top, rects[i].y1);
      right = std::min(right, rects[i].x2);
      bottom = std::min(bottom, rects[i].y2);
      // An empty overlap is skipped, since GL rejects a negative width. For a viewport 640 wide, a
      // rectangle from x 600 to 700 is cut to 600 to 640, and one from 650 to 700 clears nothing.
      if (left >= right || top >= bottom) continue;
    }
    setScissor(true, left, top, right - left, bottom - top);
    if (flags & D3DCLEAR_TARGET) glClearBufferfv(GL_COLOR, 0, rgba);
    if (flags & D3DCLEAR_ZBUFFER) glClearBufferfv(GL_DEPTH, 0, &z);
  }
  // draw() does not touch the scissor, so leaving it on would clip the draws that follow.
  setScissor(false);
}

// Applies what changed since the last draw and then issues one GL draw. The order matters: the
// state uniforms are refreshed before they are synced, and the program is in use before its
// uniforms are written. Vertices and indices from memory are copied into the ring before the
// vertex array is pointed at them.
void cGlBackend::draw(cDeviceState& state, const cDrawCall& call) {
  mContext.makeCurrent();
  // Set after the gamma pass or a resize. Marking everything dirty makes each group compare itself
  // with the record, which rewrites whatever the record no longer knows.
  if (mForgetDeviceState) {
    state.dirty = kDirtyAll;
    state.dirtyStages = 0xFFFF;
    mForgetDeviceState = false;
  }
  // Comes before the dirty bits are taken, so a refused draw leaves them for the next one.
  if (refuses(state)) return;
  const uint32_t dirty = state.dirty;
  state.dirty = 0;
  if (dirty & kDirtyTarget) {
    bindFramebuffer(framebuffer(*state.renderTarget, state.renderTargetLevel, state.depthBuffer));
  }
  if (dirty & kDirtyViewport) applyViewport(state.viewport);
  if (dirty & (kDirtyViewport | kDirtyFog | kDirtyAlpha | kDirtyTransforms))
    updateStateUniforms(state, dirty);
  if ((dirty & kDirtyProgram) || !mProgram) mProgram = program(state);
  if (!mProgram->name) {
    state.dirty = dirty;  // nothing drawn: the next draw applies the state again
    return;
  }
  if (mProgram->name != mGl.program) {
    glUseProgram(mProgram->name);
    mGl.program = mProgram->name;
  }
  // Runs even when the program is unchanged, because shader constants may have been set since the
  // last draw.
  syncUniforms(*mProgram, state);
  if (dirty & kDirtyBlend) applyBlend(state);
  if (dirty & kDirtyDepth) applyDepth(state);
  if (dirty & kDirtyRaster) applyRaster(state);
  if (dirty & kDirtyTextures) applyTextures(state);

  GLintptr ringVertices = 0;
  GLintptr ringIndices = 0;
  if (call.vertexData) {
    // The ring appends the zero padding behind the vertices. The alignment of 16 suits float
    // attributes of up to four components.
    ringVertices = mRing.write(call.vertexData, call.vertexDataSize, call.vertexPadding, 16);
    if (call.indexData) ringIndices = mRing.write(call.indexData, GLsizeiptr{call.vertexCount} * 2, 0, 4);
  }
  // Vertices from memory land at a new ring offset, so the stream must be pointed there even when
  // no state has changed.
  if ((dirty & (kDirtyDeclaration | kDirtyStreams)) || call.vertexData || mDeclaration != state.declaration) {
    applyVertexInput(state, call, ringVertices);
  }
  const GLenum mode = glPrimitive(call.type);
  const auto count = static_cast<GLsizei>(call.vertexCount);
  if (!call.indexed) {
    glDrawArrays(mode, static_cast<GLint>(call.startVertex), count);
    return;
  }
  // The element buffer belongs to the vertex array, so it is recorded and bound like the streams.
  const GLuint elements = call.indexData ? mRing.buffer() : state.indices->mGlName;
  if (elements != mGl.elementBuffer || (dirty & kDirtyIndices)) {
    glVertexArrayElementBuffer(mVertexArray, elements);
    mGl.elementBuffer = elements;
  }
  // GL takes the place of the first index as a byte offset in pointer form. Indices are 16 bits
  // wide, so startIndex 30 is byte 60.
  const auto* offset =
      reinterpret_cast<const void*>(call.indexData ? ringIndices : GLintptr{call.startIndex} * 2);
  if (call.numVertices > 0) {
    // The end of the range is inclusive: minIndex 4 with 10 vertices gives 4 to 13. With 0
    // vertices the subtraction could wrap around, so that case uses the call without a range.
    glDrawRangeElementsBaseVertex(mode, call.minIndex, call.minIndex + call.numVertices - 1, count,
                                  GL_UNSIGNED_SHORT, offset, call.baseVertex);
  } else {
    glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, offset, call.baseVertex);
  }
}

void cGlBackend::stretchRect(cTexture& source, UINT sourceLevel, const RECT& from, cTexture& dest,
                             UINT destLevel, const RECT& to, D3DTEXTUREFILTERTYPE filter) {
  mContext.makeCurrent();
  // GL clips blits to the scissor box when the scissor test is on.
  setScissor(false);
  // Both sides keep Direct3D's row order, so the rectangles pass through unflipped. Only the
  // colour is copied, and differing rectangle sizes scale the picture with the chosen filter.
  glBlitNamedFramebuffer(framebuffer(source, sourceLevel, false), framebuffer(dest, destLevel, false),
                         from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                         GL_COLOR_BUFFER_BIT, filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
}

// Copies one whole level out in the client's pixel layout. An opaque X8R8G8B8 target is stored
// without alpha, so GL fills that byte with 255.
void cGlBackend::readRenderTarget(cTexture& source, UINT level, uint8_t* data) {
  mContext.makeCurrent();
  const cGlFormat* format = glFormat(source.format().format);
  glGetTextureImage(source.mGlName, static_cast<GLint>(level), format->format_, format->type,
                    static_cast<GLsizei>(source.levelSize(level)), data);
}

// Present and the gamma ramp.

// The gamma pass draws the back buffer through the ramp with one triangle that covers the target.
constexpr const char* kGammaVertexSource =
    "#version 450 core\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
    "  gl_Position = vec4(p, 0.0, 1.0);\n"
    "}\n";
// Each channel is looked up separately in the ramp. The sampled value is turned back into a whole
// index by rounding: 200 / 255 times 255 plus 0.5 floors to 200 even if the sample is slightly
// off. texelFetch then reads that exact entry, without blending neighbouring ones.
constexpr const char* kGammaPixelSource =
    "#version 450 core\n"
    "layout(binding = 0) uniform sampler2D picture;\n"
    "layout(binding = 1) uniform sampler2D ramp;\n"
    "layout(location = 0) uniform vec3 target;\n"  // width, height, 1 to flip rows
    "layout(location = 0) out vec4 colour;\n"
    "void main() {\n"
    "  vec2 uv = gl_FragCoord.xy / target.xy;\n"
    "  if (target.z > 0.5) uv.y = 1.0 - uv.y;\n"
    "  ivec3 index = ivec3(floor(texture(picture, uv).rgb * 255.0 + 0.5));\n"
    "  colour = vec4(texelFetch(ramp, ivec2(index.r, 0), 0).r, texelFetch(ramp, ivec2(index.g, 0), "
    "0).g,\n"
    "                texelFetch(ramp, ivec2(index.b, 0), 0).b, 1.0);\n"
    "}\n";

bool cGlBackend::buildGammaPass() {
  // Built when first needed, so a device that does not use a ramp does not pay for it.
  if (mGammaProgram) return true;
  std::string errors;
  const GLuint vertex = compileShader(GL_VERTEX_SHADER, kGammaVertexSource, errors);
  const GLuint pixel = compileShader(GL_FRAGMENT_SHADER, kGammaPixelSource, errors);
  if (vertex && pixel) mGammaProgram = linkProgram(vertex, pixel, errors);
  // A linked program keeps the code it needs, so the shader objects can go. GL ignores name 0 if
  // one of them failed to compile.
  glDeleteShader(vertex);
  glDeleteShader(pixel);
  if (!mGammaProgram) {
    d3d9Log("gamma pass does not build: %s", errors.c_str());
    return false;
  }
  glCreateTextures(GL_TEXTURE_2D, 1, &mGammaTexture);
  // The ramp's entries are 16 bits wide, and this format keeps them in full. One row holds 256
  // entries, one for each 8-bit channel value.
  glTextureStorage2D(mGammaTexture, 1, GL_RGBA16, 256, 1);
  glCreateSamplers(1, &mGammaSampler);
  // The linear filter serves the back buffer, which may be scaled to a window of another size.
  glSamplerParameteri(mGammaSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(mGammaSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(mGammaSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(mGammaSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void cGlBackend::uploadGammaRamp(const D3DGAMMARAMP& ramp) {
  // The flag is needed besides the comparison: mUploadedRamp starts as zeros, and an all-zero ramp
  // would otherwise match before anything had been uploaded.
  if (mRampUploaded && std::memcmp(&mUploadedRamp, &ramp, sizeof ramp) == 0) return;
  uint16_t texels[256 * 4];
  for (int i = 0; i < 256; ++i) {
    texels[i * 4] = ramp.red[i];
    texels[i * 4 + 1] = ramp.green[i];
    texels[i * 4 + 2] = ramp.blue[i];
    texels[i * 4 + 3] = 0xFFFF;
  }
  glTextureSubImage2D(mGammaTexture, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_SHORT, texels);
  mUploadedRamp = ramp;
  mRampUploaded = true;
}

void cGlBackend::gammaPass(const D3DGAMMARAMP& ramp, GLuint target, int width, int height, bool flip) {
  if (!buildGammaPass()) return;
  uploadGammaRamp(ramp);
  // From here on the pass calls GL directly and does not update mGl. That is why it ends by
  // forgetting the record and flagging the device state.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glUseProgram(mGammaProgram);
  glUniform3f(0, static_cast<float>(width), static_cast<float>(height), flip ? 1.0f : 0.0f);
  glBindTextureUnit(0, mBackBuffer->mGlName);
  glBindSampler(0, mGammaSampler);
  glBindTextureUnit(1, mGammaTexture);
  glBindSampler(1, 0);
  glBindVertexArray(mEmptyVertexArray);
  // The vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3). That triangle
  // contains the whole -1 to 1 square, and the rest is clipped away.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Draws expect this vertex array to be bound and do not bind it themselves.
  glBindVertexArray(mVertexArray);
  mGl.forget();
  mForgetDeviceState = true;
}

// Shows the back buffer. With a window it is scaled to the drawable size and swapped in, through
// the ramp if there is one. Without a window nothing is shown, and a ramp instead fills the front
// copy that shownPicture reads.
void cGlBackend::present(const D3DGAMMARAMP* ramp) {
  mContext.makeCurrent();
  const auto width = static_cast<GLint>(mBackBuffer->width());
  const auto height = static_cast<GLint>(mBackBuffer->height());
  if (!mContext.window()) {
    // Headless: the back buffer is kept for read-back; a full-screen ramp is applied into a copy, the
    // picture as it would be shown.
    mFrontShown = ramp != nullptr;
    if (!ramp) return;
    if (!mFrontTexture) {
      glCreateTextures(GL_TEXTURE_2D, 1, &mFrontTexture);
      glTextureStorage2D(mFrontTexture, 1, GL_RGBA8, width, height);
      glCreateFramebuffers(1, &mFrontFramebuffer);
      glNamedFramebufferTexture(mFrontFramebuffer, GL_COLOR_ATTACHMENT0, mFrontTexture, 0);
    }
    // Not flipped: the copy keeps the top-down rows that read-backs expect.
    gammaPass(*ramp, mFrontFramebuffer, width, height, false);
    return;
  }
  int windowWidth = 0, windowHeight = 0;
  // The size of the drawable in pixels can differ from the back buffer, since full screen keeps
  // the desktop's mode.
  mContext.drawableSize(windowWidth, windowHeight);
  if (ramp) {
    // Framebuffer 0 is the window, whose rows run bottom-up, so the pass flips them.
    gammaPass(*ramp, 0, windowWidth, windowHeight, true);
  } else {
    setScissor(false);
    // Rows run top-down in the back buffer and bottom-up in a window.
    glBlitNamedFramebuffer(framebuffer(*mBackBuffer, 0, false), 0, 0, 0, width, height, 0, windowHeight,
                           windowWidth, 0, GL_COLOR_BUFFER_BIT,
                           windowWidth == width && windowHeight == height ? GL_NEAREST : GL_LINEAR);
  }
  mContext.swap();
}

// A scene ends queued for the GPU, as Direct3D's EndScene leaves it: without a flush Mesa's software renderer
// would start on it only when the next Present waits for the picture.
void cGlBackend::endScene() {
  mContext.makeCurrent();
  glFlush();
}

// Returns the picture of the last Present as tightly packed 32-bit pixels, top row first. The
// vector is resized to the back buffer's pixel count, so its earlier contents are lost.
void cGlBackend::shownPicture(std::vector<uint32_t>& pixels) {
  mContext.makeCurrent();
  pixels.resize(static_cast<size_t>(mBackBuffer->width()) * mBackBuffer->height());
  glGetTextureImage(mFrontShown ? mFrontTexture : mBackBuffer->mGlName, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                    static_cast<GLsizei>(pixels.size() * 4), pixels.data());
}

// Cursor and markers.

void cGlBackend::setCursor(const cCursorImage& image) {
  if (!mContext.window()) return;
  // The surface borrows the image's pixels and does not copy them, hence the const_cast. It is
  // freed as soon as the cursor has been made from it. The row pitch is four bytes for each pixel.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(image.pixels.data()), static_cast<int>(image.width),
      static_cast<int>(image.height), 32, static_cast<int>(image.width * 4), SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_Cursor* cursor =
      SDL_CreateColorCursor(surface, static_cast<int>(image.hotSpotX), static_cast<int>(image.hotSpotY));
  SDL_FreeSurface(surface);
  // On failure the cursor in use stays as it was.
  if (!cursor) return;
  SDL_SetCursor(cursor);
  // The new cursor is set first, so the old one is no longer active when it is freed.
  if (mCursor) SDL_FreeCursor(mCursor);
  mCursor = cursor;
}

void cGlBackend::showCursor(bool show) {
  if (mContext.window()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void cGlBackend::moveCursor(int x, int y) {
  SDL_Window* window = mContext.window();
  if (!window || !mBackBuffer) return;
  // Back-buffer coordinates onto the window, which may show the back buffer scaled.
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  // Multiplying before dividing keeps the precision of whole numbers: x 100 on a back buffer 1024
  // wide lands at 200 in a window 2048 wide, where dividing first would give 0.
  SDL_WarpMouseInWindow(window, x * width / static_cast<int>(mBackBuffer->width()),
                        y * height / static_cast<int>(mBackBuffer->height()));
}

void cGlBackend::beginMarker(const wchar_t* name) {
  mContext.makeCurrent();
  // GL's limit counts the default group, so one less can be pushed. With a limit of 64, the first
  // 63 nested markers reach GL and deeper ones are only counted.
  if (mMarkerDepth++ >= mMaxMarkerDepth - 1) return;
  const std::string text = utf8::fromWide(name);
  glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, static_cast<GLsizei>(text.size()), text.c_str());
}

void cGlBackend::endMarker() {
  mContext.makeCurrent();
  // An end without a begin is ignored, so the count does not go below zero and GL's stack is not
  // popped too far.
  if (mMarkerDepth == 0) return;
  // Mirrors the test in beginMarker. With a limit of 64, ending at depth 64 only lowers the count,
  // since that marker was not pushed, and ending at depth 63 pops GL's group.
  if (mMarkerDepth-- > mMaxMarkerDepth - 1) return;
  glPopDebugGroup();
}

}  // namespace

// The backend is not usable yet when returned: start() creates its context.
std::unique_ptr<cDeviceBackend> createGlBackend() { return std::make_unique<cGlBackend>(); }

}  // namespace d3d9_layer
