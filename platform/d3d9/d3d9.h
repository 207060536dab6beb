// The part of Direct3D 9 that the client uses, with Direct3D's names, values and rules, implemented over
// OpenGL 4.5 (platform/d3d9/gl_*.cpp) and by a recording device for tests (recording_device.h).
//
// Rules the layer keeps, as Direct3D does:
// - AddRef/Release return the count left. Every resource holds a reference to its device while its own
//   count is above zero; surfaces of a texture share the texture's count. Bindings (textures, streams,
//   indices, render target, shaders, declaration) keep the bound object alive without showing in its count,
//   so releasing a bound object to zero is safe; it dies when it is unbound.
// - Clip z runs from 0 to w, memory rows run top-down (row 0 is the top of render targets, textures and
//   read-back), pixel centres lie on integer coordinates, CULL_CCW removes triangles that are
//   counter-clockwise on screen, D3DCOLOR is B, G, R, A in memory.
// - DrawPrimitiveUP and DrawIndexedPrimitiveUP leave stream 0 and the indices unset.
// - Reset fails with D3DERR_INVALIDCALL while a default-pool resource or a reference to the back buffer is
//   held, and returns every state to its default.
// - While the device is lost, Present returns D3DERR_DEVICELOST and drawing and clearing succeed without
//   effect.
// - The gamma ramp changes what a full-screen device shows, never the back buffer or a window's picture.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

// The interfaces refer to one another before they are defined. RGNDATA is needed only as a pointer
// type in Present, so an incomplete type is enough here.
struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DSurface9;
struct RGNDATA;

using D3DCOLOR = DWORD;

// Masking keeps an oversized channel from spilling into its neighbour. The arguments 0xFF, 0x10,
// 0x20, 0x30 give 0xFF102030.
constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr D3DCOLOR D3DCOLOR_RGBA(DWORD r, DWORD g, DWORD b, DWORD a) { return D3DCOLOR_ARGB(a, r, g, b); }
constexpr D3DCOLOR D3DCOLOR_XRGB(DWORD r, DWORD g, DWORD b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }
// Channels are expected in the range 0 to 1 and are truncated, not rounded: 0.5 gives 127. A value
// above 1 wraps through the mask instead of saturating, as 1.01 gives 257 and then 1.
constexpr D3DCOLOR D3DCOLOR_COLORVALUE(float r, float g, float b, float a) {
  return D3DCOLOR_RGBA(static_cast<DWORD>(r * 255.0f), static_cast<DWORD>(g * 255.0f),
                       static_cast<DWORD>(b * 255.0f), static_cast<DWORD>(a * 255.0f));
}
// The first character goes into the lowest byte, so the code reads in order in little-endian
// memory: 'D', 'X', 'T', '1' gives 0x31545844. The cast through BYTE stops a negative char from
// filling the higher bytes with ones.
constexpr DWORD MAKEFOURCC(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
         (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

constexpr UINT D3D_SDK_VERSION = 32;
constexpr UINT D3DADAPTER_DEFAULT = 0;

// Results.
constexpr HRESULT D3D_OK = 0;
// The top bit marks failure, so the result is negative as an HRESULT. Code 2152 is 0x868 and gives
// 0x88760868.
constexpr HRESULT MAKE_D3DHRESULT(DWORD code) { return static_cast<HRESULT>(0x88760000u | code); }
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MAKE_D3DHRESULT(2072);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MAKE_D3DHRESULT(2087);
constexpr HRESULT D3DERR_NOTFOUND = MAKE_D3DHRESULT(2150);
constexpr HRESULT D3DERR_DEVICELOST = MAKE_D3DHRESULT(2152);
// In Direct3D's protocol this follows D3DERR_DEVICELOST: the device can be had again, but Reset
// must succeed before it draws.
constexpr HRESULT D3DERR_DEVICENOTRESET = MAKE_D3DHRESULT(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MAKE_D3DHRESULT(2154);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MAKE_D3DHRESULT(380);
constexpr HRESULT D3DERR_INVALIDCALL = MAKE_D3DHRESULT(2156);

// Names list channels from the highest bits down, so A8R8G8B8 lies in little-endian memory as B,
// G, R, A and A8B8G8R8 as R, G, B, A. An X stands for bits that carry no alpha. The four-character
// codes share the enum with the small numbers, so a switch or table over formats cannot assume a
// dense range.
enum D3DFORMAT : DWORD {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_A8 = 28,
  D3DFMT_X4R4G4B4 = 30,
  D3DFMT_A8B8G8R8 = 32,
  D3DFMT_X8B8G8R8 = 33,
  D3DFMT_L8 = 50,
  D3DFMT_A8L8 = 51,
  D3DFMT_V8U8 = 60,
  D3DFMT_D24S8 = 75,
  D3DFMT_D24X8 = 77,
  D3DFMT_INDEX16 = 101,
  // The DXT formats store blocks of 4 by 4 texels, 8 bytes a block for DXT1 and 16 for the others.
  // DXT2 and DXT4 are laid out like DXT3 and DXT5 but hold colours already multiplied by alpha.
  D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
  D3DFMT_DXT2 = MAKEFOURCC('D', 'X', 'T', '2'),
  D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
  D3DFMT_DXT4 = MAKEFOURCC('D', 'X', 'T', '4'),
  D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),
};

// The pool decides what a resource goes through at Reset. Default-pool objects must be released
// first and made again; managed ones have a system-memory copy to be restored from. System-memory
// and scratch objects are not drawn from directly.
enum D3DPOOL : DWORD {
  D3DPOOL_DEFAULT = 0,
  D3DPOOL_MANAGED = 1,
  D3DPOOL_SYSTEMMEM = 2,
  D3DPOOL_SCRATCH = 3,
};

enum D3DRESOURCETYPE : DWORD {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VOLUMETEXTURE = 4,
  D3DRTYPE_CUBETEXTURE = 5,
  D3DRTYPE_VERTEXBUFFER = 6,
  D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DDEVTYPE : DWORD {
  D3DDEVTYPE_HAL = 1,
  D3DDEVTYPE_REF = 2,
};

enum D3DMULTISAMPLE_TYPE : DWORD {
  D3DMULTISAMPLE_NONE = 0,
};

enum D3DSWAPEFFECT : DWORD {
  D3DSWAPEFFECT_DISCARD = 1,
  D3DSWAPEFFECT_FLIP = 2,
  D3DSWAPEFFECT_COPY = 3,
};

// The draw calls count primitives, not vertices: n lines take 2n vertices, n triangles of a list
// 3n, and n of a strip n + 2. Ten triangles thus need 30 vertices as a list and 12 as a strip.
enum D3DPRIMITIVETYPE : DWORD {
  D3DPT_LINELIST = 2,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
};

// The world matrix stands at 256, far from the other two, so these values do not serve as indices
// into a small array.
enum D3DTRANSFORMSTATETYPE : DWORD {
  D3DTS_VIEW = 2,
  D3DTS_PROJECTION = 3,
  D3DTS_WORLD = 256,
};

// The values fit the 256 render-state slots of cDeviceState, the highest here being 195. Each
// state travels as a DWORD; those marked as float bits need the float's bit pattern, not a
// converted number, so 1.0 is passed as 0x3F800000.
enum D3DRENDERSTATETYPE : DWORD {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_SPECULARENABLE = 29,
  D3DRS_FOGCOLOR = 34,
  D3DRS_FOGTABLEMODE = 35,
  D3DRS_FOGSTART = 36,    // float bits
  D3DRS_FOGEND = 37,      // float bits
  D3DRS_FOGDENSITY = 38,  // float bits
  D3DRS_TEXTUREFACTOR = 60,
  D3DRS_CLIPPING = 136,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_FOGVERTEXMODE = 140,
  // The four material-source states below count only while this is on; with it off, lighting takes
  // its colours from the material.
  D3DRS_COLORVERTEX = 141,
  D3DRS_NORMALIZENORMALS = 143,
  D3DRS_DIFFUSEMATERIALSOURCE = 145,
  D3DRS_SPECULARMATERIALSOURCE = 146,
  D3DRS_AMBIENTMATERIALSOURCE = 147,
  D3DRS_EMISSIVEMATERIALSOURCE = 148,
  D3DRS_BLENDOP = 171,
  D3DRS_BLENDFACTOR = 193,
  D3DRS_DEPTHBIAS = 195,  // float bits
};

enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DFILLMODE : DWORD { D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : DWORD { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
// The value names the winding that is thrown away, not the one that is kept.
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFOGMODE : DWORD { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum D3DMATERIALCOLORSOURCE : DWORD { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

// The incoming value stands on the left and the stored depth or the alpha reference on the right.
// With GREATEREQUAL and a reference of 128, an alpha of 100 fails and 128 passes.
enum D3DCMPFUNC : DWORD {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};

// Each factor multiplies its side before the blend operation joins the two. With SRCALPHA and
// INVSRCALPHA, a source of 1.0 at alpha 0.25 over a destination of 0.4 gives 0.25 + 0.3 = 0.55.
enum D3DBLEND : DWORD {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
  // The colour factor is the smaller of source alpha and one minus destination alpha; the alpha
  // factor is 1.
  D3DBLEND_SRCALPHASAT = 11,
  D3DBLEND_BOTHSRCALPHA = 12,     // source SRCALPHA and destination INVSRCALPHA; the destination is ignored
  D3DBLEND_BOTHINVSRCALPHA = 13,  // source INVSRCALPHA and destination SRCALPHA
  D3DBLEND_BLENDFACTOR = 14,      // D3DRS_BLENDFACTOR
  D3DBLEND_INVBLENDFACTOR = 15,
};

// SUBTRACT takes the destination from the source, and REVSUBTRACT the source from the destination,
// which darkens what is already drawn.
enum D3DBLENDOP : DWORD {
  D3DBLENDOP_ADD = 1,
  D3DBLENDOP_SUBTRACT = 2,
  D3DBLENDOP_REVSUBTRACT = 3,
  D3DBLENDOP_MIN = 4,
  D3DBLENDOP_MAX = 5,
};

// These values fit the 14 slots that cDeviceState keeps for each sampler; a type of 14 or more
// would need that array to grow.
enum D3DSAMPLERSTATETYPE : DWORD {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_ADDRESSW = 3,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
  D3DSAMP_MIPMAPLODBIAS = 8,  // float bits
  D3DSAMP_MAXMIPLEVEL = 9,    // the largest level drawn: 0 is the full-size one
  D3DSAMP_MAXANISOTROPY = 10,
};

// A coordinate of 1.25 reads the texture at 0.25 when wrapped and at its edge when clamped.
enum D3DTEXTUREADDRESS : DWORD { D3DTADDRESS_WRAP = 1, D3DTADDRESS_CLAMP = 3 };

// NONE has its use as the mip filter, where it turns mipmapping off. POINT there picks the nearest
// level, and LINEAR blends the two nearest.
enum D3DTEXTUREFILTERTYPE : DWORD {
  D3DTEXF_NONE = 0,
  D3DTEXF_POINT = 1,
  D3DTEXF_LINEAR = 2,
  D3DTEXF_ANISOTROPIC = 3,
  D3DTEXF_PYRAMIDALQUAD = 6,
  D3DTEXF_GAUSSIANQUAD = 7,
};

enum D3DTEXTURESTAGESTATETYPE : DWORD {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  // The low 16 bits choose the vertex's texture coordinate set; the high bits are Direct3D's flags
  // for generated coordinates.
  D3DTSS_TEXCOORDINDEX = 11,
};

// DISABLE as a stage's colour operation ends the chain there, so later stages do not run.
// ADDSIGNED is the sum less 0.5, and SUBTRACT takes argument 2 from argument 1. The BLEND
// operations weight argument 1 by the named alpha and argument 2 by the rest: at alpha 0.25,
// arguments 0.8 and 0.4 give 0.2 + 0.3 = 0.5.
enum D3DTEXTUREOP : DWORD {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
  D3DTOP_ADDSIGNED = 8,
  D3DTOP_SUBTRACT = 10,
  D3DTOP_BLENDDIFFUSEALPHA = 12,
  D3DTOP_BLENDTEXTUREALPHA = 13,
  D3DTOP_BLENDCURRENTALPHA = 16,
};

// Texture-stage arguments and their modifiers.
constexpr DWORD D3DTA_DIFFUSE = 0;
// The result of the stage before; in stage 0, which has none, it is the diffuse colour.
constexpr DWORD D3DTA_CURRENT = 1;
constexpr DWORD D3DTA_TEXTURE = 2;
constexpr DWORD D3DTA_TFACTOR = 3;  // D3DRS_TEXTUREFACTOR
constexpr DWORD D3DTA_SPECULAR = 4;
// The modifiers are bits added to an argument's number, so the texture complemented is 0x12. Code
// that compares an argument must mask them off first.
constexpr DWORD D3DTA_COMPLEMENT = 0x10;      // 1 - the argument
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x20;  // the argument's alpha in every channel

// Usages.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
// Marks a buffer or texture rewritten often. Direct3D allows D3DLOCK_DISCARD only on dynamic
// resources, and does not allow dynamic ones in the managed pool.
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;

// Lock flags.
constexpr DWORD D3DLOCK_READONLY = 0x00000010;
// The caller gives up the old contents, so the lock can hand out fresh memory rather than wait for
// draws still reading the old. Whatever is drawn afterwards must have been written again.
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;

// Clear flags.
constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;

// Behaviour flags of CreateDevice.
constexpr DWORD D3DCREATE_PUREDEVICE = 0x00000010;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;

// Present intervals.
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
// Present does not wait for the vertical retrace, so the picture may tear.
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// SetGammaRamp flags.
constexpr DWORD D3DSGR_NO_CALIBRATION = 0x00000000;
constexpr DWORD D3DSGR_CALIBRATE = 0x00000001;

// SetCursorPosition flags.
constexpr DWORD D3DCURSOR_IMMEDIATE_UPDATE = 0x00000001;

// Capabilities.
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x00100000;
constexpr DWORD D3DDEVCAPS_QUINTICRTPATCHES = 0x00200000;
constexpr DWORD D3DDEVCAPS_RTPATCHES = 0x00400000;
constexpr DWORD D3DDEVCAPS_NPATCHES = 0x01000000;
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x00000004;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
constexpr DWORD D3DPTEXTURECAPS_MIPMAP = 0x00004000;
constexpr DWORD D3DCAPS2_FULLSCREENGAMMA = 0x00020000;
constexpr DWORD D3DCAPS2_CANCALIBRATEGAMMA = 0x00100000;
constexpr DWORD D3DCURSORCAPS_COLOR = 0x00000001;
constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x00000100;
constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x00000200;
constexpr DWORD D3DPTFILTERCAPS_MINFANISOTROPIC = 0x00000400;
constexpr DWORD D3DPTFILTERCAPS_MINFPYRAMIDALQUAD = 0x00000800;
constexpr DWORD D3DPTFILTERCAPS_MINFGAUSSIANQUAD = 0x00001000;
constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x00010000;
constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000;
constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x01000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x04000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFPYRAMIDALQUAD = 0x08000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFGAUSSIANQUAD = 0x10000000;

// The high half tells vertex shaders from pixel shaders: version 2.0 is 0xFFFE0200 here and
// 0xFFFF0200 below. Within one kind, plain comparison orders versions by major, then minor number;
// across kinds it means nothing.
constexpr DWORD D3DVS_VERSION(DWORD major, DWORD minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr DWORD D3DPS_VERSION(DWORD major, DWORD minor) { return 0xFFFF0000u | (major << 8) | minor; }
// The mask drops the shader kind, which the shift leaves above the major number: 0xFFFE0200
// becomes 0xFFFE02 and then 2.
constexpr DWORD D3DSHADER_VERSION_MAJOR(DWORD version) { return (version >> 8) & 0xFF; }
constexpr DWORD D3DSHADER_VERSION_MINOR(DWORD version) { return version & 0xFF; }

// Vertex declarations.
enum D3DDECLTYPE : BYTE {
  D3DDECLTYPE_FLOAT2 = 1,
  D3DDECLTYPE_FLOAT3 = 2,
  D3DDECLTYPE_FLOAT4 = 3,
  // Four bytes in D3DCOLOR order, which the shader receives as red, green, blue and alpha between
  // 0 and 1.
  D3DDECLTYPE_D3DCOLOR = 4,
  D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : BYTE { D3DDECLMETHOD_DEFAULT = 0 };

enum D3DDECLUSAGE : BYTE {
  D3DDECLUSAGE_POSITION = 0,
  D3DDECLUSAGE_NORMAL = 3,
  D3DDECLUSAGE_TEXCOORD = 5,
  // A position already in screen space, so it goes past the vertex transforms.
  D3DDECLUSAGE_POSITIONT = 9,
  D3DDECLUSAGE_COLOR = 10,
};

// One field of a vertex: Offset counts bytes from the start of the vertex within its stream. Usage
// and UsageIndex together tie it to a shader input, as TEXCOORD with 1 names the second coordinate
// set.
struct D3DVERTEXELEMENT9 {
  WORD Stream;
  WORD Offset;
  BYTE Type;
  BYTE Method;
  BYTE Usage;
  BYTE UsageIndex;
};

// CreateVertexDeclaration gets no length, so an element array must finish with this entry; stream
// 0xFF is what marks it.
constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }

// Plain records.
struct D3DVECTOR {
  float x, y, z;
};

// The union gives the same 16 floats by name or by row and column, the names counting from 1: _43
// is m[3][2]. Direct3D multiplies row vectors from the left, so a translation stands in _41, _42
// and _43.
struct D3DMATRIX {
  union {
    struct {
      float _11, _12, _13, _14;
      float _21, _22, _23, _24;
      float _31, _32, _33, _34;
      float _41, _42, _43, _44;
    };
    float m[4][4];
  };
};

struct D3DVIEWPORT9 {
  DWORD X;
  DWORD Y;
  DWORD Width;
  DWORD Height;
  float MinZ;
  float MaxZ;
};

// The right and bottom edges lie outside the rectangle: x1 = 10 and x2 = 20 cover ten columns.
struct D3DRECT {
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
};

// Pitch is the bytes from one row to the next and may exceed the row's own data, so copies must
// step by it. For DXT formats a row is a row of blocks: a DXT1 level 256 texels wide has 64 blocks
// of 8 bytes, at least 512 bytes.
struct D3DLOCKED_RECT {
  INT Pitch;
  void* pBits;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  UINT Width;
  UINT Height;
};

struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};

struct D3DADAPTER_IDENTIFIER9 {
  char Driver[512];
  char Description[512];
  char DeviceName[32];
  DWORD VendorId;
  DWORD DeviceId;
};

// An 8-bit channel value picks the entry, whose 16 bits are the output level. An unchanged picture
// takes entry i = 257 * i, so 255 gives 65535.
struct D3DGAMMARAMP {
  WORD red[256];
  WORD green[256];
  WORD blue[256];
};

// Direct3D takes a zero back buffer size in windowed mode from the window's client area and writes
// the size back, which is why CreateDevice and Reset want a pointer they can write through.
struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

// The capabilities the client reads.
struct D3DCAPS9 {
  // The record holds fewer fields than the system's D3DCAPS9, so the two layouts differ and must
  // not be mixed in memory.
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD Caps2;
  DWORD CursorCaps;
  DWORD DevCaps;
  DWORD TextureCaps;
  DWORD TextureFilterCaps;
  DWORD MaxTextureWidth;
  DWORD MaxTextureHeight;
  DWORD MaxAnisotropy;
  float ExtentsAdjust;
  DWORD MaxTextureBlendStages;
  DWORD MaxSimultaneousTextures;
  DWORD MaxPrimitiveCount;
  DWORD MaxVertexIndex;
  DWORD MaxStreams;
  DWORD MaxStreamStride;
  DWORD VertexShaderVersion;
  DWORD MaxVertexShaderConst;
  DWORD PixelShaderVersion;
};

// Objects.
struct IDirect3DResource9 : IUnknown {
  // As with the other getters that return an object, the caller receives a reference of its own
  // and must release it.
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual D3DRESOURCETYPE GetType() = 0;

 protected:
  // Protected and not virtual, here and in the interfaces below: a delete through an interface
  // pointer does not compile, which leaves Release as the way to end an object.
  ~IDirect3DResource9() = default;
};

struct IDirect3DBaseTexture9 : IDirect3DResource9 {
  virtual DWORD GetLevelCount() = 0;

 protected:
  ~IDirect3DBaseTexture9() = default;
};

struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  // The surface shares the texture's count, so holding it holds the whole texture, not just one
  // level.
  virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
  // A null rect locks the whole level. With a rect, the returned pointer is already at its top
  // left corner, while the pitch is still the level's.
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect(UINT level) = 0;

 protected:
  ~IDirect3DTexture9() = default;
};

struct IDirect3DSurface9 : IDirect3DResource9 {
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect() = 0;

 protected:
  ~IDirect3DSurface9() = default;
};

struct IDirect3DVertexBuffer9 : IDirect3DResource9 {
  // Offset and size are in bytes; zero for both locks the whole buffer. The pointer is good only
  // until Unlock.
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;

 protected:
  ~IDirect3DVertexBuffer9() = default;
};

struct IDirect3DIndexBuffer9 : IDirect3DResource9 {
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;

 protected:
  ~IDirect3DIndexBuffer9() = default;
};

struct IDirect3DVertexDeclaration9 : IUnknown {
 protected:
  ~IDirect3DVertexDeclaration9() = default;
};

struct IDirect3DVertexShader9 : IUnknown {
 protected:
  ~IDirect3DVertexShader9() = default;
};

struct IDirect3DPixelShader9 : IUnknown {
 protected:
  ~IDirect3DPixelShader9() = default;
};

struct IDirect3DDevice9 : IUnknown {
  // Tells a client that has lost the device when to call Reset: D3DERR_DEVICELOST means wait,
  // D3DERR_DEVICENOTRESET means go ahead.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
  virtual HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* cursor) = 0;
  virtual void SetCursorPosition(int x, int y, DWORD flags) = 0;
  // Returns whether the cursor was shown before the call, so a caller can restore it.
  virtual BOOL ShowCursor(BOOL show) = 0;
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
  virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                          const RGNDATA* dirtyRegion) = 0;
  virtual void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) = 0;
  virtual void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) = 0;
  // Drops the GPU copies of managed resources; their system-memory copies stay, so they remain
  // usable.
  virtual HRESULT EvictManagedResources() = 0;

  // Zero levels asks for the full chain down to 1 by 1: a 256 by 64 texture gets nine.
  virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) = 0;
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) = 0;
  virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** surface, HANDLE* sharedHandle) = 0;
  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                          IDirect3DVertexDeclaration9** declaration) = 0;
  // The shader's token stream carries its own end mark, so no length is passed.
  virtual HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) = 0;
  virtual HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) = 0;

  // Adds a reference to the surface. When that is the back buffer, it must be released before
  // Reset, which otherwise fails.
  virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
  // Direct3D sets the viewport to the whole new target here, so a smaller viewport has to be set
  // afterwards.
  virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
  // Copies from the GPU to a system-memory surface of the same size and format, and has to wait
  // for the drawing that fills the target.
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) = 0;
  virtual HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                              const RECT* destRect, D3DTEXTUREFILTERTYPE filter) = 0;

  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // With no rectangles the whole viewport is cleared, not the whole target; rectangles are clipped
  // to the viewport.
  virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
  // Null empties the stage and lets go of the texture bound there.
  virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
  virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
  virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
  virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;

  virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
  virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
  // Registers and count are in groups of four floats: start 10 with count 4 reads 16 floats, one
  // matrix, into registers 10 to 13. The range must stay inside the device's constant registers.
  virtual HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) = 0;
  virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
  virtual HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) = 0;
  virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offsetInBytes,
                                  UINT stride) = 0;
  virtual HRESULT SetIndices(IDirect3DIndexBuffer9* indices) = 0;

  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
  // The base is added to each index after it is read, so index 5 with base 100 fetches vertex 105;
  // this lets 16-bit indices reach beyond vertex 65535. The minimum index and vertex count
  // describe the range used, before the base is added.
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                       UINT numVertices, UINT startIndex, UINT primitiveCount) = 0;
  // The data is read during the call, so the caller may reuse its memory on return.
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                  UINT vertexStride) = 0;
  // Index 0 means the first vertex at vertexData, even when minVertexIndex is larger.
  virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                         UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                         const void* vertexData, UINT vertexStride) = 0;

 protected:
  ~IDirect3DDevice9() = default;
};

struct IDirect3D9 : IUnknown {
  virtual UINT GetAdapterCount() = 0;
  virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) = 0;
  // Asks without creating anything; Direct3D answers D3D_OK or D3DERR_NOTAVAILABLE, so a client
  // can try its preferred formats in turn.
  virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) = 0;

 protected:
  ~IDirect3D9() = default;
};

// The Direct3D object; null for an unknown SDK version. What it makes (GL or recording devices, adapters,
// caps) is set in test_control.h.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// Named performance markers around render stages (GL debug groups; recorded by the recording device).
// Return the nesting level, as Direct3D does; -1 without a device.
int D3DPERF_BeginEvent(D3DCOLOR colour, const wchar_t* name);
// Closes the marker opened last, so each begin needs its own end on every way out of a stage.
int D3DPERF_EndEvent();
