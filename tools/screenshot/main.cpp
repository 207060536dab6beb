// zenthara-screenshot: a picture of an X display as the player sees it, the mouse cursor drawn in (X's own
// screen grabs leave the cursor out), for the headless play run.
//
//   zenthara-screenshot OUT.png [--cursor PICTURE.dds]
//
// Prints the cursor's size, hot spot and place. With --cursor it also says whether the cursor on the screen
// is that picture (every pixel the picture covers fully has its colour on the screen's cursor), and fails
// when not.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3dx/image_codec.h"

// Last: X11's macros (None, Status, ...) would change the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace {

struct cPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
};

// The cursor as X shows it: 32-bit ARGB, alpha premultiplied.
struct cCursor {
  cPicture picture;
  int x = 0, y = 0, hotX = 0, hotY = 0;
};

uint32_t channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

bool grabScreen(Display* display, cPicture& screen) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  screen.width = attributes.width;
  screen.height = attributes.height;
  screen.argb.resize(size_t(screen.width) * screen.height);
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      screen.argb[size_t(y) * screen.width + x] = 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return true;
}

bool grabCursor(Display* display, cCursor& cursor) {
  int event = 0, error = 0;
  if (!XFixesQueryExtension(display, &event, &error)) return false;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return false;
  cursor.picture.width = image->width;
  cursor.picture.height = image->height;
  cursor.x = image->x;
  cursor.y = image->y;
  cursor.hotX = image->xhot;
  cursor.hotY = image->yhot;
  for (int i = 0; i < image->width * image->height; ++i)
    cursor.picture.argb.push_back(static_cast<uint32_t>(image->pixels[i]));
  XFree(image);
  return true;
}

void drawCursor(cPicture& screen, const cCursor& cursor) {
  for (int cy = 0; cy < cursor.picture.height; ++cy)
    for (int cx = 0; cx < cursor.picture.width; ++cx) {
      const int x = cursor.x - cursor.hotX + cx, y = cursor.y - cursor.hotY + cy;
      if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) continue;
      const uint32_t source = cursor.picture.argb[size_t(cy) * cursor.picture.width + cx];
      uint32_t& target = screen.argb[size_t(y) * screen.width + x];
      const uint32_t alpha = channel(source, 24);
      uint32_t out = 0xFF000000u;
      for (int shift : {0, 8, 16}) {
        const uint32_t value = channel(source, shift) + channel(target, shift) * (255 - alpha) / 255;
        out |= std::min<uint32_t>(value, 255) << shift;
      }
      target = out;
    }
}

bool writePng(const char* path, const cPicture& picture) {
  std::vector<uint8_t> rgb;
  rgb.reserve(picture.argb.size() * 3);
  for (uint32_t p : picture.argb) {
    rgb.push_back(uint8_t(channel(p, 16)));
    rgb.push_back(uint8_t(channel(p, 8)));
    rgb.push_back(uint8_t(channel(p, 0)));
  }
  return stbi_write_png(path, picture.width, picture.height, 3, rgb.data(), picture.width * 3) != 0;
}

// The cursor picture the client loads (a 32 x 32 A8R8G8B8 DDS).
bool readCursorPicture(const char* path, cPicture& picture) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  d3dx::cImageFile file;
  if (FAILED(d3dx::readImage(bytes.data(), bytes.size(), &file)) || file.levels.empty() ||
      file.info.Format != D3DFMT_A8R8G8B8)
    return false;
  const d3dx::cImageLevel& level = file.levels[0];
  picture.width = int(level.width);
  picture.height = int(level.height);
  for (uint32_t y = 0; y < level.height; ++y)
    for (uint32_t x = 0; x < level.width; ++x) {
      uint32_t p;
      std::memcpy(&p, &level.bytes[size_t(y) * level.pitch + x * 4], 4);
      picture.argb.push_back(p);
    }
  return true;
}

// Every fully opaque pixel of the picture is the screen cursor's pixel (X keeps alpha premultiplied, which
// leaves opaque pixels as they are), and the cursor shows nothing where the picture is empty.
bool sameCursor(const cCursor& cursor, const cPicture& picture) {
  if (cursor.picture.width != picture.width || cursor.picture.height != picture.height) return false;
  for (size_t i = 0; i < picture.argb.size(); ++i) {
    const uint32_t expected = picture.argb[i], shown = cursor.picture.argb[i];
    if (channel(expected, 24) == 255 && (shown & 0xFFFFFF) != (expected & 0xFFFFFF)) return false;
    if (channel(expected, 24) == 0 && channel(shown, 24) != 0) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--cursor") == 0)) {
    std::fprintf(stderr, "usage: zenthara-screenshot OUT.png [--cursor PICTURE.dds]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "zenthara-screenshot: no X display\n");
    return 1;
  }
  cPicture screen;
  cCursor cursor;
  const bool grabbed = grabScreen(display, screen);
  const bool hasCursor = grabCursor(display, cursor);
  XCloseDisplay(display);
  if (!grabbed) {
    std::fprintf(stderr, "zenthara-screenshot: the screen could not be read\n");
    return 1;
  }
  if (hasCursor) {
    drawCursor(screen, cursor);
    std::printf("cursor %dx%d, hot spot %d,%d, at %d,%d\n", cursor.picture.width, cursor.picture.height,
                cursor.hotX, cursor.hotY, cursor.x, cursor.y);
  }
  if (!writePng(argv[1], screen)) {
    std::fprintf(stderr, "zenthara-screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  if (argc == 4) {
    cPicture expected;
    if (!readCursorPicture(argv[3], expected)) {
      std::fprintf(stderr, "zenthara-screenshot: cannot read %s\n", argv[3]);
      return 1;
    }
    const bool same = hasCursor && sameCursor(cursor, expected);
    std::printf(same ? "the cursor is %s\n" : "the cursor is not %s\n", argv[3]);
    return same ? 0 : 3;
  }
  return 0;
}
