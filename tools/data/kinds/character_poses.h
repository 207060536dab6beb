// The poses of the sample characters' clips: what every bone does at a point of a clip (phase 0 at its
// first frame, 1 at its last; looping clips end where they start).
#pragma once

#include "character_rig.h"
#include "characters.h"

namespace characters {

cPose humanPose(const cSkeleton& skeleton, eClip clip, float phase);
cPose wolfPose(const cSkeleton& skeleton, eClip clip, float phase);

}  // namespace characters
