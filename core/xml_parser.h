// The own XML reader over the scrambled data files.
#pragma once

class cXmlParser {
 public:
  int reset();
};

extern cXmlParser kXmlParser;
