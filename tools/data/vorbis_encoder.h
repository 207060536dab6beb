// Ogg Vorbis files for the data set's music and ambience, encoded with libvorbisenc.
#pragma once

#include <cstdint>
#include <vector>

#include "byte_writer.h"

// Interleaved 16-bit samples of one or two channels as an Ogg Vorbis file of the given quality (-0.1..1).
ByteVector encodeVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality = 0.3f);
