// Bodies of the server's commands built from their fields, for the scenario language and the tests; written
// from the command catalogue, apart from the client's handlers.
#pragma once

#include <cstdint>
#include <vector>

// 'iufq' (a quest offer) and 'adqo' (a quest added): the quest id, the second word, then the title, the
// objectives and the description, each as its byte count (u32) and its Windows-1254 bytes.
std::vector<uint8_t> questBody(int32_t id, int32_t word, const std::vector<uint8_t>& title,
                               const std::vector<uint8_t>& objectives,
                               const std::vector<uint8_t>& description);
