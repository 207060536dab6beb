// Scaffold: pack archives are not built yet; the objects archive opens empty.
#include "core/pack_archive.h"

#include "core/scaffold_trace.h"

bool cPackArchive::openObjects() { return cScaffoldTrace::call("cPackArchive::openObjects"); }
