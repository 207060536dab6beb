// The dispatch table: for each of the server's commands its size rule and handler, or its inline handling.
#pragma once

#include "net/server_command.h"

// The 58 server commands, in the order the dispatcher tests them.
ServerCommands serverCommands();
// The entry of an id, or null for an id the client does not know.
const cServerCommand* findServerCommand(CommandId id);
