// Every single global object of the client, defined in this one translation unit so that they are
// constructed in this order (and destroyed in the reverse order). Constructors only set defaults.
#include "core/arithmetic_decoder.h"
#include "core/engine.h"
#include "core/pack_archive.h"
#include "core/pack_file.h"
#include "core/platform.h"
#include "core/startup.h"
#include "core/timer.h"
#include "core/xml_parser.h"
#include "game/game.h"
#include "graphics/graphics_hardware.h"
#include "net/network_manager.h"
#include "zenthara_settings.h"

// Plain state with no construction work.
cTimer kTimer;
uint32_t gTaskRunTime = 0;
wchar_t gServerHost[100] = {};
int32_t gServerPort = settings::kDefaultServerPort;
int32_t gLoginLoopRunning = 0;
int32_t gLoginValid = 0;
int32_t gOfflineMode = 0;
cXmlParser kXmlParser;
cArithmeticDecoder kArithmeticDecoder;
uint8_t* gPackReadBuffer = nullptr;
uint8_t* gPackInflateBuffer = nullptr;

cGame kGame;
cEngine kEngine;
cTaskQueue kTaskQueue;
cPackArchive kPackArchive;
cNetworkManager kNetworkManager;
cThisPlatform kThisPlatform;
cGraphicsHardware kGraphicsHardware;
