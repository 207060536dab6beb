/*
 * Collects the generated files under base: loose ones are written at once, while archive members
 * gather in memory trees until finish() writes them. buildDataSet runs the kinds one after another
 * on a single cDataSet and calls finish() last, so an exception from a kind leaves the archives
 * unwritten.
 */
#include "data_set.h"

#include <fstream>
#include <stdexcept>

#include "core/text.h"
#include "data_kinds.h"
#include "scrambler.h"

cDataSet::cDataSet(std::filesystem::path workingFolder) : mBase(std::move(workingFolder) / "base") {
  std::filesystem::create_directories(mBase);
}

std::filesystem::path cDataSet::pathOf(std::string_view clientPath) const {
  std::filesystem::path path = mBase;
  size_t start = 0;
  // The <= gives an empty path or a trailing backslash one more, empty part, which is then refused
  // like a doubled backslash.
  while (start <= clientPath.size()) {
    size_t end = clientPath.find('\\', start);
    if (end == std::string_view::npos) end = clientPath.size();
    const std::string part(clientPath.substr(start, end - start));
    if (part.empty() || part == "." || part == "..") throw std::runtime_error("bad data path: " + part);
    path /= wideToUtf8(toWide(part));
    start = end + 1;
  }
  return path;
}

void cDataSet::writeFile(std::string_view clientPath, const ByteVector& bytes) {
  const std::filesystem::path path = pathOf(clientPath);
  std::filesystem::create_directories(path.parent_path());
  // A second write to the same path replaces the first file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers it.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void cDataSet::writeFile(std::string_view clientPath, std::string_view text) {
  writeFile(clientPath, ByteVector(text.begin(), text.end()));
}

void cDataSet::writeScrambledXml(std::string_view clientPath, const cXmlElement& root) {
  const std::string text = ownXmlDocument(root);
  ByteVector bytes(text.begin(), text.end());
  // Scrambling changes the bytes in place, so it has to come between building the text and writing
  // it.
  scrambleBytes(bytes);
  writeFile(clientPath, bytes);
}

void cDataSet::writePlainXml(std::string_view clientPath, const cXmlElement& root) {
  writeFile(clientPath, plainXmlDocument(root));
}

void cDataSet::finish() {
  writeFile("objects.dat", writeArchive(mObjects));
  for (int i = 0; i < 3; ++i) {
    // The index picks the tree and the level names the file: index 0 goes to textures_4.dat, index
    // 2 to textures_1.dat.
    const std::string detail = std::to_string(kDetailLevels[i]);
    writeFile("textures_" + detail + ".dat", writeArchive(mTextures[i]));
    writeFile("lightmaps_" + detail + ".dat", writeArchive(mLightmaps[i]));
  }
}

void buildDataSet(const std::filesystem::path& workingFolder) {
  // New kinds of data join this list; a kind that packs into an archive only adds members, finish()
  // writes the archives.
  static void (*const kinds[])(cDataSet&) = {
      addAnimationData, addItemData,       addSkillData,         addMusicData,  addRegionData,
      addHelpData,      addSoundData,      addParticleData,      addShaderData, addTextureData,
      addFontData,      addInterfaceSkin,  addInterfacePictures, addZoneData,   addZoneRegionData,
      addCharacterData, addBazaarZoneData, addCharselSceneData,
  };
  cDataSet data(workingFolder);
  for (auto add : kinds) add(data);
  data.finish();
}
