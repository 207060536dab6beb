// "fonts\verdana.ttf" and "fonts\verdanab.ttf", the faces of the standard fonts. The client's faces cannot be
// shipped, so the data set carries DejaVu Sans and DejaVu Sans Bold under those names.
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "data_kinds.h"
#include "data_set.h"

namespace {

ByteVector readFont(const std::string& name) {
  const std::string path = std::string(ZENTHARA_DEJAVU_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  ByteVector bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + path);
  if (bytes.empty()) throw std::runtime_error("cannot read " + path + " (install fonts-dejavu-core)");
  return bytes;
}

}  // namespace

void addFontData(cDataSet& data) {
  data.writeFile("fonts\\verdana.ttf", readFont("DejaVuSans.ttf"));
  data.writeFile("fonts\\verdanab.ttf", readFont("DejaVuSans-Bold.ttf"));
}
