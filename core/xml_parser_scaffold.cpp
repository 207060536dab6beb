// Scaffold: the own XML reader is not built yet; the reset reports success.
#include "core/xml_parser.h"

#include "core/scaffold_trace.h"

int cXmlParser::reset() { return cScaffoldTrace::call("cXmlParser::reset") ? 1 : 0; }
