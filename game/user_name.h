// The account name the player logs in with, held by the game object (cGame::mUserName); other subsystems
// read it here.
#pragma once

#include <string>

// Windows-1254; empty until an account name is known.
const std::string& gameUserName();
