// Every global object of the user interface, defined here in one file; its place in the construction order is
// its mark (core/construction_order.h).
#include "core/construction_order.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

cInputManager kInputManager CONSTRUCTED_AS(kInputManager);
cUIManager kUIManager CONSTRUCTED_AS(kUIManager);
