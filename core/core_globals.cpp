// Every global object of the core, defined here in one file; its place in the construction order is its mark
// (core/construction_order.h); and the core's part in the reset of the globals.
#include "core/core_globals.h"
#include "core/arithmetic_decoder.h"
#include "core/client_state.h"
#include "core/construction_order.h"
#include "core/crash_handler.h"
#include "core/global_reset.h"
#include "core/pack_archive.h"
#include "core/pack_file.h"
#include "core/platform.h"
#include "core/program_hooks.h"
#include "core/timer.h"
#include "core/xml_parser.h"
#include "zenthara_settings.h"

// The mark, not the position in this file, sets the construction order: kClientState has place 0
// and so priority 101, kTimer 102, while kTaskQueue with place 25 gets 126.
cClientState kClientState CONSTRUCTED_AS(kClientState);
cTimer kTimer CONSTRUCTED_AS(kTimer);
uint32_t gTaskRunTime = 0;
wchar_t gServerHost[100] = {};
// This start value is repeated in the port's entry in kRenewals; change both together, or a reset
// leaves a different port than the program's start.
int32_t gServerPort = settings::kDefaultServerPort;
int32_t gLoginLoopRunning = 0;
int32_t gLoginValid = 0;
int32_t gOfflineMode = 0;
cXmlParser kXmlParser CONSTRUCTED_AS(kXmlParser);
cArithmeticDecoder kArithmeticDecoder CONSTRUCTED_AS(kArithmeticDecoder);
uint8_t* gPackReadBuffer = nullptr;
uint8_t* gPackInflateBuffer = nullptr;
cCrashHandler kCrashHandler CONSTRUCTED_AS(kCrashHandler);
char gLoginTicket[2048] = {};
cTaskQueue kTaskQueue CONSTRUCTED_AS(kTaskQueue);
cPackArchive kPackArchive CONSTRUCTED_AS(kPackArchive);
cThisPlatform kThisPlatform CONSTRUCTED_AS(kThisPlatform);
cProgramHooks kProgramHooks CONSTRUCTED_AS(kProgramHooks);

namespace {

// Unloading goes through the handler's own hooks, which hold what install replaced, so it needs
// the kCrashHandler object that did the installing.
void release() { kCrashHandler.unload(); }

// Plain values have no place of their own in the construction order, so each entry names the
// marked object defined before it: gLoginTicket goes with kCrashHandler, gServerPort with kTimer.
constexpr cRenewal kRenewals[] = {
    RENEW(kClientState),
    RENEW(kTimer),
    RENEW_VALUE(gTaskRunTime, kTimer),
    RENEW_VALUE(gServerHost, kTimer),
    RENEW_VALUE_TO(gServerPort, kTimer, settings::kDefaultServerPort),
    RENEW_VALUE(gLoginLoopRunning, kTimer),
    RENEW_VALUE(gLoginValid, kTimer),
    RENEW_VALUE(gOfflineMode, kTimer),
    RENEW(kXmlParser),
    RENEW(kArithmeticDecoder),
    RENEW(kCrashHandler),
    RENEW_VALUE(gLoginTicket, kCrashHandler),
    RENEW(kTaskQueue),
    RENEW(kPackArchive),
    RENEW(kThisPlatform),
    RENEW(kProgramHooks),
};

}  // namespace

cLibraryReset coreReset() { return {nullptr, release, kRenewals}; }

// Only the core's part is passed, so globals of other libraries keep their current state.
void resetCoreGlobals() { resetLibraries({coreReset()}); }
