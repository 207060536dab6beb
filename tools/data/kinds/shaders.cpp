// "shaders\": the renderer's shader sources, copied as they are written in data/shaders.
#include "data_kinds.h"
#include "data_set.h"
#include "embedded_files.h"

void addShaderData(cDataSet& data) {
  for (const cEmbeddedFile& file : shaderSources())
    data.writeFile(std::string("shaders\\") + file.name, ByteVector(file.bytes, file.bytes + file.size));
}
