// The font manager: FreeType and the five standard fonts rendered into glyph textures.
#pragma once

class cFontManager {
 public:
  // Starts FreeType and loads the standard fonts.
  bool init();
  // Closes every font and stops FreeType (last step of the engine shutdown).
  void shutdown();
};

extern cFontManager kFontManager;
