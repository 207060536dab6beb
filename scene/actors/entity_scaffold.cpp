// Scaffold: entity movement, body building, skeletons and floating texts are not built yet; these entry
// points do nothing (the body stays absent and the skeleton empty).
#include "scene/actors/entity.h"
#include "core/scaffold_trace.h"

void cEntity::update() {}
int cEntity::buildBodyModel(cModel*) {
  cScaffoldTrace::call("cEntity::buildBodyModel");
  return 0;
}
void cEntity::expireFloatingTexts() {}
void cEntity::drawFloatingTexts() {}

void cloneSkeleton(cEntity*, cModel*) { cScaffoldTrace::call("cloneSkeleton"); }
int attachSkin(cEntity*, cModel*, int) {
  cScaffoldTrace::call("attachSkin");
  return 0;
}
void applyClassRecord(cEntity*, const cItem*) {}
