// The emote of a role-play chat line: "name:~N" or "name:-N" plays clip N on its speaker.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "game/game.h"
#include "scene/actors/entity.h"

bool cGame::playChatEmote(cEntity* speaker) {
  if (!speaker) return false;
  const std::string& line = speaker->mLastRolePlayLine;
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon + 2 >= line.size()) return false;
  const char marker = line[colon + 1];
  if (marker != '~' && marker != '-') return false;
  // Read as atoi would, but a number past an int's range is no clip of any model.
  errno = 0;
  const long clip = std::strtol(line.c_str() + colon + 2, nullptr, 10);
  if (errno == ERANGE || clip < INT_MIN || clip > INT_MAX) return false;
  // Another player's text names the clip: only a clip the speaker's model has is played.
  return speaker->playEmote(static_cast<int>(clip));
}
