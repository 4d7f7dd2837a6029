/*
 * Baller enemy: the plain chaser run with the kBallerChaser row.
 */
#pragma once

#include "game/actors/enemies/SVChaser.h"

namespace Solvane {

class EnemyBaller : public SVChaser {
public:
    EnemyBaller(const Ogre::String& name, int level) : SVChaser(name, level, kBallerChaser) {}
};

}
