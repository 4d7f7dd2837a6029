/*
 * Chakram enemy: the plain chaser run with the kChakramChaser row.
 */
#pragma once

#include "game/actors/enemies/SVChaser.h"

namespace Solvane {

class EnemyChakram : public SVChaser {
public:
    EnemyChakram(const Ogre::String& name, int level) : SVChaser(name, level, kChakramChaser) {}
};

}
