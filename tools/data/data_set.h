// The sample data set: a working folder with the base\ folder the client runs on. Each data kind (one source
// file in kinds/) adds its files: loose files under base\ or members of the pack archives, which are
// written once every kind has run.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "archive_writer.h"
#include "byte_writer.h"
#include "xml_writer.h"

class cDataSet {
 public:
  // Texture and light-map archives come in three detail levels, by the number in their file names.
  static constexpr int kDetailLevels[3] = {4, 2, 1};

  explicit cDataSet(std::filesystem::path workingFolder);

  // A loose file at a client path relative to base\ ("data\\animation.dat"); folders are created.
  void writeFile(std::string_view clientPath, const ByteVector& bytes);
  void writeFile(std::string_view clientPath, std::string_view text);
  // An own-reader XML file, scrambled as the client's data files are stored.
  void writeScrambledXml(std::string_view clientPath, const cXmlElement& root);
  void writePlainXml(std::string_view clientPath, const cXmlElement& root);

  // Archive trees ("base\objects.dat" holds the root directory "objects"; its members are looked up as
  // "base\objects\...").
  cArchiveDirectory& objects() { return mObjects; }
  cArchiveDirectory& textures(int detailIndex) { return mTextures[detailIndex]; }
  cArchiveDirectory& lightmaps(int detailIndex) { return mLightmaps[detailIndex]; }

  // Writes the archives.
  void finish();

  const std::filesystem::path& baseFolder() const { return mBase; }

 private:
  std::filesystem::path pathOf(std::string_view clientPath) const;

  std::filesystem::path mBase;
  cArchiveDirectory mObjects{"objects", {}, {}};
  cArchiveDirectory mTextures[3] = {{"textures", {}, {}}, {"textures", {}, {}}, {"textures", {}, {}}};
  cArchiveDirectory mLightmaps[3] = {{"lightmaps", {}, {}}, {"lightmaps", {}, {}}, {"lightmaps", {}, {}}};
};

// Builds the whole data set into the working folder; throws std::runtime_error on failure.
void buildDataSet(const std::filesystem::path& workingFolder);
