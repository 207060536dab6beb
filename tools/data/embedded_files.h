// Hand-written assets from data/ that the generator carries inside itself (see embed_files.cmake).
#pragma once

#include <cstddef>
#include <span>

struct cEmbeddedFile {
  const char* name;
  const unsigned char* bytes;
  size_t size;
};

// data/shaders: the renderer's shader sources.
std::span<const cEmbeddedFile> shaderSources();
// data/particle_effects: the particle-system templates and the effect definitions.
std::span<const cEmbeddedFile> particleSources();
