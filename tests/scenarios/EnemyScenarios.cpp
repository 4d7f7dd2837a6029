// Scripted plays of the enemies, run in the real game program (tests/support/ScriptedPlay):
//   enemy_scenarios parade   a ring of each kind in turn around the player, which turns to the
//                            nearest revealed enemy and fires (single shots, ion balls at the
//                            bosses) until the ring is gone; every kind photographed alive and
//                            dying
//   enemy_scenarios closeups one of each kind in turn close in front of the player, crossing
//                            its view and then turning to it, photographed born, moving, dead
//                            and with its second death effect; for a look, not a check
// Run from the game's data folder; findings go to "Ogre.log", screenshots beside it.
#include "tests/support/ScriptedPlay.h"

#include "game/SVGameData.h"
#include "game/SVWorld.h"
#include "game/actors/SVMyCharacter.h"
#include "game/actors/enemies/EnemyBaller.h"
#include "game/actors/enemies/EnemyBoss.h"
#include "game/actors/enemies/EnemyChakram.h"
#include "game/actors/enemies/EnemyCuber.h"
#include "game/actors/enemies/EnemySnake.h"
#include "game/actors/enemies/EnemySpear.h"
#include "game/actors/enemies/EnemyStar.h"
#include "game/actors/enemies/EnemyTriangler.h"

#include <OgreEntity.h>
#include <OgreStringConverter.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>

using TestSupport::ScriptedEvent;
using TestSupport::ScriptedPlay;

namespace {

using Spawn = std::function<Solvane::SVEnemy*(Solvane::SVWorld&, const Ogre::Vector3&, int)>;

template <class T>
Spawn maker()
{
    return [](Solvane::SVWorld& world, const Ogre::Vector3& at, int level) -> Solvane::SVEnemy* {
        return world.createEnemy<T>(at, Ogre::Quaternion::IDENTITY, level);
    };
}

struct Ring {
    const char* kind;
    int count;
    float radius;
    int level;
    float aliveAt;  // revealed and moving by then
    float fireFrom;
    float seconds;  // the ring's whole turn
    int score;      // of one kill
    int items;      // of one kill
    bool moves;     // drives by itself
    float charge;   // what the player fires: 0.3 a single shot, 3 an ion ball
    double every;   // seconds between shots, just over that weapon's cooldown
    Spawn spawn;
};

const Ring kRings[] = {
    {"baller", 6, 60, 5, 1.2f, 1.5f, 8, 30, 1, true, 0.3f, 0.16, maker<Solvane::EnemyBaller>()},
    {"chakram", 6, 70, 5, 1.2f, 1.5f, 8, 30, 1, true, 0.3f, 0.16, maker<Solvane::EnemyChakram>()},
    {"triangler", 6, 70, 5, 3.2f, 3.3f, 9, 20, 1, true, 0.3f, 0.16, maker<Solvane::EnemyTriangler>()},
    {"cuber", 4, 80, 5, 1.2f, 1.5f, 8, 100, 3, false, 0.3f, 0.16, maker<Solvane::EnemyCuber>()},
    {"spear", 4, 80, 5, 1.2f, 1.5f, 8, 70, 2, true, 0.3f, 0.16, maker<Solvane::EnemySpear>()},
    {"star", 3, 90, 0, 1.2f, 1.5f, 8, 200, 5, false, 0.3f, 0.16, maker<Solvane::EnemyStar>()},
    {"snake", 4, 70, 0, 1.2f, 1.5f, 10, 500, 6, true, 0.3f, 0.16, maker<Solvane::EnemySnake>()},
    {"boss0", 1, 90, 0, 1.2f, 1.5f, 6, 10, 0, true, 0.3f, 0.16, maker<Solvane::EnemyBoss>()},
    {"boss1", 1, 110, 1, 1.2f, 1.5f, 8, 10, 0, true, 3, 0.55, maker<Solvane::EnemyBoss>()},
    {"boss2", 1, 150, 2, 1.2f, 1.5f, 12, 10, 0, true, 3, 0.55, maker<Solvane::EnemyBoss>()},
    {"boss3", 1, 200, 3, 6, 5.5f, 40, 100000, 0, false, 3, 0.55, maker<Solvane::EnemyBoss>()},
};

// What the script knows of the ring on stage.
struct RingState {
    std::map<Ogre::String, Ogre::Vector3> spawnedAt;
    std::set<Ogre::String> shotDown;
    Ogre::Vector3 centre = Ogre::Vector3::ZERO;
    int scoreBefore = 0;
    int itemsBefore = 0;
    bool dyingShot = false;
};
RingState ring;

std::string str(double value)
{
    return Ogre::StringConverter::toString(Ogre::Real(value));
}

Solvane::SVEnemy* find(ScriptedPlay& play, const Ogre::String& name)
{
    const auto found = play.world().enemies.find(name);
    return found == play.world().enemies.end() ? nullptr : found->second;
}

// Contacts and pulls can throw the player far across the field: it is held near the ring.
void holdPlayer(ScriptedPlay& play)
{
    Solvane::SVMyCharacter* player = play.player();
    if (player->getPosition().distance(ring.centre) < 150)
        return;
    player->setPosition(ring.centre);
    player->setLinearVelocity(0, 0, 0);
}

void spawnRing(ScriptedPlay& play, const Ring& r)
{
    static const Ogre::Vector3 start = play.player()->getPosition();
    ring = RingState();
    ring.centre = start;
    holdPlayer(play);
    const Ogre::Vector3 centre = start;
    for (int i = 0; i < r.count; ++i) {
        const Ogre::Radian angle(Ogre::Math::TWO_PI * Ogre::Real(i) / Ogre::Real(r.count));
        const Ogre::Vector3 at(centre.x + r.radius * Ogre::Math::Sin(angle), 0, centre.z + r.radius * Ogre::Math::Cos(angle));
        Solvane::SVEnemy* enemy = r.spawn(play.world(), at, r.level);
        ring.spawnedAt[enemy->getName()] = at;
    }
    ring.scoreBefore = Solvane::SVGameData::getSingleton()->score;
    ring.itemsBefore = play.world().itemCounter;
}

void lookAlive(ScriptedPlay& play, const Ring& r)
{
    bool revealed = true, moved = true;
    for (const auto& spawned : ring.spawnedAt) {
        Solvane::SVEnemy* enemy = find(play, spawned.first);
        revealed = revealed && enemy && !enemy->spawning;
        if (enemy)
            play.note(spawned.first + " at " + Ogre::StringConverter::toString(enemy->getPosition()) + ", player at " +
                      Ogre::StringConverter::toString(play.player()->getPosition()) + " facing " +
                      Ogre::StringConverter::toString(play.player()->getOrientation() * Ogre::Vector3::UNIT_Z) +
                      (enemy->getEntity()->isVisible() ? ", shown" : ", hidden"));
        moved = moved && enemy && enemy->getPosition().distance(spawned.second) > 1;
    }
    play.check(revealed, std::string("every ") + r.kind + " is revealed");
    if (r.moves)
        play.check(moved, std::string("every ") + r.kind + " moves by itself");
    play.screenshot(std::string(r.kind) + "_alive.png");
}

// The player never falls here: the play is about the enemies.
void fireAtNearest(ScriptedPlay& play, const Ring& r)
{
    Solvane::SVMyCharacter* player = play.player();
    player->hp = 100;
    holdPlayer(play);
    Solvane::SVEnemy* nearest = nullptr;
    for (const auto& spawned : ring.spawnedAt) {
        Solvane::SVEnemy* enemy = find(play, spawned.first);
        if (!enemy)
            continue;
        if (enemy->dead) {
            ring.shotDown.insert(spawned.first);
            continue;
        }
        if (!nearest || enemy->getPosition().squaredDistance(player->getPosition()) <
                            nearest->getPosition().squaredDistance(player->getPosition()))
            nearest = enemy;
    }
    if (!ring.shotDown.empty() && !ring.dyingShot) {
        play.screenshot(std::string(r.kind) + "_dying.png");
        ring.dyingShot = true;
    }
    if (!nearest)
        return;
    // Facing one still hidden keeps it in the picture once it shows; only revealed ones are shot.
    const Ogre::Vector3 towards = nearest->getPosition() - player->getPosition();
    player->setOrientation(Ogre::Quaternion(Ogre::Math::ATan2(towards.x, towards.z), Ogre::Vector3::UNIT_Y));
    if (!nearest->spawning)
        player->charge = r.charge; // released in the next step
}

void lookGone(ScriptedPlay& play, const Ring& r)
{
    int left = 0;
    for (const auto& spawned : ring.spawnedAt) {
        Solvane::SVEnemy* enemy = find(play, spawned.first);
        if (!enemy)
            continue;
        ++left;
        play.note(spawned.first + " still there with hp " + str(enemy->hp) + ", " +
                  str(enemy->getPosition().distance(play.player()->getPosition())) + " from the player");
    }
    const int score = Solvane::SVGameData::getSingleton()->score - ring.scoreBefore;
    const int items = play.world().itemCounter - ring.itemsBefore;
    play.note(std::string(r.kind) + ": shot down " + str(ring.shotDown.size()) + " of " + str(r.count) + ", left " +
              str(left) + ", score " + str(score) + ", items " + str(items));
    play.check(int(ring.shotDown.size()) == r.count && left == 0, std::string("every ") + r.kind + " was shot down and removed");
    // Pickups add their chain bonus on top of the kills.
    play.check(score >= r.count * r.score, std::string("the ") + r.kind + " kills scored");
    play.check(items == r.count * r.items, std::string("the ") + r.kind + " kills dropped " + str(r.count * r.items) + " items");
    play.check(ring.dyingShot, std::string("a ") + r.kind + " was seen dying");
}

std::vector<ScriptedEvent> parade()
{
    std::vector<ScriptedEvent> script;
    double t = 0.5;
    for (const Ring& r : kRings) {
        script.push_back({t, std::string("a ring of ") + r.kind, [&r](ScriptedPlay& play) { spawnRing(play, r); }});
        bool looked = false;
        for (double at = t + r.fireFrom; at < t + r.seconds - 1; at += r.every) {
            if (!looked && at >= t + r.aliveAt) {
                script.push_back({t + r.aliveAt, std::string(r.kind) + " alive", [&r](ScriptedPlay& play) { lookAlive(play, r); }});
                looked = true;
            }
            script.push_back({at, std::string("fire at a ") + r.kind, [&r](ScriptedPlay& play) { fireAtNearest(play, r); }});
        }
        script.push_back({t + r.seconds, std::string(r.kind) + " gone", [&r](ScriptedPlay& play) { lookGone(play, r); }});
        t += r.seconds + 0.5;
    }
    script.push_back({t, "done", [](ScriptedPlay& play) { play.finish(); }});
    return script;
}

// How far ahead of the player each kind is shown, when it is revealed and which way its nose
// points at first (degrees from +Z), by the order of kRings. Most start with their nose across
// the view; the Spear, long across its own nose, starts turned half-way towards the player, so
// that its front and its length both show.
const struct { float distance; double reveal; float yaw; } kCloseups[] = {
    {16, 0.5, 90}, {20, 0.5, 90}, {16, 0.5, 90}, {45, 0.5, 90}, {35, 0.5, 135}, {60, 0.5, 90}, {20, 0.5, 90},
    {45, 0.5, 90}, {55, 0.5, 90}, {90, 0.5, 90}, {230, 5, 90}};

struct Closeup {
    Ogre::String name;
    double deadAt = -1;
    bool dead2Shot = false;
};
Closeup closeup;

// The enemy starts off to the side, turned so that its front and side both show before it
// turns to the player.
void showCloseup(ScriptedPlay& play, const Ring& r, float distance, float yawDegrees)
{
    Solvane::SVMyCharacter* player = play.player();
    player->setPosition(Ogre::Vector3::ZERO);
    player->setLinearVelocity(0, 0, 0);
    player->setOrientation(Ogre::Quaternion::IDENTITY);
    const Ogre::Vector3 at(-0.3f * distance, 0, distance);
    Solvane::SVEnemy* enemy = r.spawn(play.world(), at, r.level);
    enemy->setOrientation(Ogre::Quaternion(Ogre::Degree(yawDegrees), Ogre::Vector3::UNIT_Y));
    closeup = Closeup();
    closeup.name = enemy->getName();
}

// Holds the player still and facing the enemy; fires once it is revealed and `fire` is set.
void followCloseup(ScriptedPlay& play, const Ring& r, bool fire)
{
    Solvane::SVEnemy* enemy = find(play, closeup.name);
    Solvane::SVMyCharacter* player = play.player();
    player->hp = 100;
    player->setPosition(Ogre::Vector3::ZERO);
    player->setLinearVelocity(0, 0, 0);
    if (!enemy)
        return;
    const Ogre::Vector3 towards = enemy->getPosition() - player->getPosition();
    player->setOrientation(Ogre::Quaternion(Ogre::Math::ATan2(towards.x, towards.z), Ogre::Vector3::UNIT_Y));
    if (enemy->dead) {
        if (closeup.deadAt < 0) {
            closeup.deadAt = play.playTime();
            play.screenshot(std::string(r.kind) + "_close_dead.png");
        } else if (!closeup.dead2Shot && play.playTime() > closeup.deadAt + 0.3) {
            play.screenshot(std::string(r.kind) + "_close_dead2.png");
            closeup.dead2Shot = true;
        }
        return;
    }
    if (fire && !enemy->spawning)
        player->charge = r.charge;
}

std::vector<ScriptedEvent> closeups()
{
    std::vector<ScriptedEvent> script;
    double t = 0.5;
    for (std::size_t k = 0; k < sizeof(kRings) / sizeof(kRings[0]); ++k) {
        const Ring& r = kRings[k];
        const float distance = kCloseups[k].distance, yaw = kCloseups[k].yaw;
        const std::string kind = r.kind;
        script.push_back({t, "close " + kind, [&r, distance, yaw](ScriptedPlay& play) { showCloseup(play, r, distance, yaw); }});
        script.push_back({t + 0.25, kind + " born", [kind](ScriptedPlay& play) { play.screenshot(kind + "_close_born.png"); }});
        const double shown = t + kCloseups[k].reveal + 0.1;
        const double seconds = r.seconds + 4;
        for (double at = t + 0.3; at < t + seconds; at += 0.05) {
            const bool fire = at > shown + 1.2;
            script.push_back({at, "follow " + kind, [&r, fire](ScriptedPlay& play) { followCloseup(play, r, fire); }});
        }
        for (int n = 0; n < 3; ++n)
            script.push_back({shown + 0.15 * n, kind + " moving",
                              [kind, n](ScriptedPlay& play) { play.screenshot(kind + "_close_move" + std::to_string(n) + ".png"); }});
        t += seconds + 0.5;
    }
    std::stable_sort(script.begin(), script.end(), [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at < b.at; });
    script.push_back({t, "done", [](ScriptedPlay& play) { play.finish(); }});
    return script;
}

}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "parade") == 0)
        return TestSupport::runScriptedPlay(parade());
    if (argc == 2 && std::strcmp(argv[1], "closeups") == 0)
        return TestSupport::runScriptedPlay(closeups());
    std::cerr << "usage: enemy_scenarios parade|closeups (from the game's data folder)\n";
    return 2;
}
