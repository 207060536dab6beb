// The reset of the globals a test program links: the whole client's, or those of the library it tests and the
// libraries below it. The program links the one that fits (tests/CMakeLists.txt), so a fixture shared by
// programs of several layers resets what each links.
#pragma once

// Puts the globals back as the program's start made them.
void resetTestedGlobals();
