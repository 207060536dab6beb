/*
 * Folds a trade offer into one 32-bit value by passing the money and then each cell through mix,
 * which updates the running hash in place.
 */
#include "net/server_agreements.h"

namespace agreement {

namespace {

constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

void mix(uint32_t& hash, int32_t value) {
  // Unsigned, so the shifts yield the same bytes on any host, lowest first: -2 goes in as FE FF FF
  // FF.
  const uint32_t word = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    hash ^= (word >> shift) & 0xFFu;
    hash *= kFnvPrime;
  }
}

}  // namespace

uint32_t tradeIntegrity(int32_t offeredMoney, const int32_t (&classUids)[kTradeOfferCells]) {
  uint32_t hash = kFnvOffset;
  mix(hash, offeredMoney);
  for (int32_t uid : classUids) mix(hash, uid);
  return hash;
}

}  // namespace agreement
