/*
 * Encodes samples in memory by feeding libvorbis and passing its output on to libogg. Blocks of
 * samples become packets, packets are gathered into pages, and pages are appended to the result.
 * The order is fixed: three header packets, the audio, an empty write that ends the input, a last
 * flush.
 */
#include "vorbis_encoder.h"

#include <vorbis/vorbisenc.h>

#include <stdexcept>

namespace {

constexpr int kBlockFrames = 1024;

// Without flush only pages that libogg considers full come out; with it the remaining packets are
// forced out as well.
void appendPages(ogg_stream_state& stream, ByteVector& out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    putBytes(out, page.header, static_cast<size_t>(page.header_len));
    putBytes(out, page.body, static_cast<size_t>(page.body_len));
  }
}

// Hands every finished block to the stream.
void drainBlocks(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, ByteVector& out) {
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      appendPages(stream, out, false);
    }
  }
}

}  // namespace

ByteVector encodeVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    throw std::runtime_error("vorbis_encode_init_vbr failed");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "zenthara-data");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The serial number is fixed, so it does not vary from run to run.
  ogg_stream_init(&stream, 0x5A4E5448);

  ByteVector out;
  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  // Vorbis in Ogg requires the audio to start on a fresh page, so the headers are flushed first.
  appendPages(stream, out, true);

  // An incomplete last frame is dropped: five stereo samples make two frames.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  for (size_t at = 0; at < frames; at += kBlockFrames) {
    // The last block may be shorter: 2500 frames go in as 1024, 1024 and 452.
    const int count = static_cast<int>(std::min<size_t>(kBlockFrames, frames - at));
    float** buffer = vorbis_analysis_buffer(&dsp, count);
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * channels + c] / 32768.0f;
    vorbis_analysis_wrote(&dsp, count);
    drainBlocks(dsp, block, stream, out);
  }
  // A count of 0 marks the end of input: the encoder then releases the samples it still holds and
  // marks the last packet as the end of the stream.
  vorbis_analysis_wrote(&dsp, 0);
  drainBlocks(dsp, block, stream, out);
  appendPages(stream, out, true);

  // Cleared in reverse order of setup, as the block and the analysis state build on what was set
  // up before them.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}
