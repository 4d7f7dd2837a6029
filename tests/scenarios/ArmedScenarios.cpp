// Scripted plays of the armed player, run in the real game program (tests/support/ScriptedPlay):
//   armed_scenarios pickups   energy items fly in and are picked up, then an enemy missile hurts
//   armed_scenarios weapons   every weapon once, at a block, with a screenshot of each
// Run from the game's data folder; findings go to "Ogre.log", screenshots beside it.
#include "tests/support/ScriptedPlay.h"

#include "game/SVGameData.h"
#include "game/SVWorld.h"
#include "game/actors/SVMyCharacter.h"
#include "game/actors/items/ItemEnergy.h"
#include "game/actors/shots/EnemyShotHoming.h"
#include "game/actors/shots/SVShot.h"
#include "game/actors/shots/ShotBlaster.h"
#include "game/actors/shots/ShotFeather.h"
#include "game/actors/shots/ShotHoming.h"
#include "game/actors/shots/ShotIon.h"
#include "scene_objects/Box.h"
#include "sound/SoundManager.h"

#include <OgreEntity.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreStringConverter.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <string>

using TestSupport::ScriptedEvent;
using TestSupport::ScriptedPlay;

namespace {

// The value goes through Ogre::Real, so notes print numbers the way Ogre's converter formats its
// reals.
std::string str(double value)
{
    return Ogre::StringConverter::toString(Ogre::Real(value));
}

// This counts the world's shots whose dynamic type is T or derives from it, using dynamic_cast on
// each stored pointer.
template <class T>
int live(ScriptedPlay& play)
{
    int n = 0;
    for (const auto& shot : play.world().shots)
        n += dynamic_cast<T*>(shot.second) != nullptr;
    return n;
}

// The player faces along its local +Z. For example, at the origin with the identity orientation, a
// distance of 80 gives (0, 0, 80).
Ogre::Vector3 ahead(ScriptedPlay& play, float distance)
{
    Solvane::SVMyCharacter* player = play.player();
    return player->getPosition() + player->getOrientation() * Ogre::Vector3(0, 0, distance);
}

// Five items around the player, two near ones later for a volley of seven, then a missile.
std::vector<ScriptedEvent> pickups()
{
    return {
        {0.3, "drop five items 60 to 140 away",
         [](ScriptedPlay& play) {
             // The chain and score are reset so the checks at 3.0 count only these five pickups.
             Solvane::SVGameData::getSingleton()->energyChain = 0;
             Solvane::SVGameData::getSingleton()->score = 0;
             const Ogre::Vector3 at = play.player()->getPosition();
             // Measured from the player, these lie from 100 away (60, 0, 80) to about 141 away (0,
             // 20, 140).
             const Ogre::Vector3 offsets[] = {{60, 0, 80}, {-90, 10, 60}, {120, 0, -40}, {-40, 0, 130}, {0, 20, 140}};
             for (const Ogre::Vector3& offset : offsets)
                 play.world().createItem(at + offset, Ogre::Quaternion::IDENTITY);
             // A FindSound result of 0 counts as not loaded. Only the first and seventh tone files
             // are checked.
             play.check(SoundManager::getSingleton().FindSound("1.mp3", SOUND_TYPE_2D) != 0 &&
                            SoundManager::getSingleton().FindSound("7.mp3", SOUND_TYPE_2D) != 0,
                        "the pickup tones are loaded");
         }},
        {0.5, "items in flight", [](ScriptedPlay& play) { play.screenshot("pickups_flying.png"); }},
        {3.0, "every item picked up",
         [](ScriptedPlay& play) {
             Solvane::SVGameData* record = Solvane::SVGameData::getSingleton();
             Solvane::SVMyCharacter* player = play.player();
             play.note("chain " + str(record->energyChain) + " score " + str(record->score) + " energy " +
                       str(player->energy) + " stock " + str(player->homingStock));
             play.check(record->energyChain == 5, "five pickups in a chain");
             // 10 + 20 + 30 + 40 + 50
             play.check(record->score == 150, "the chain bonus adds up to 150");
             // Energy is a float, so it is compared within 1e-3 rather than exactly.
             play.check(std::fabs(player->energy - 107.5f) < 1e-3f, "energy 107.5");
             play.check(player->homingStock == 5, "homing stock 5");
             const Ogre::String stock =
                 Ogre::OverlayManager::getSingleton().getOverlayElement("action/status/homingStock")->getCaption();
             // The overlay caption must match the stock of five exactly.
             play.check(stock == "ADD:5", "the status shows ADD:5");
             play.screenshot("pickups_done.png");
         }},
        {3.1, "two more items at the player",
         [](ScriptedPlay& play) {
             // These two are placed one unit from the player, unlike the first five. With the
             // stock at five they make seven, and the check at 3.75 expects seven homing shots and
             // an empty stock.
             play.world().createItem(play.player()->getPosition() + Ogre::Vector3(1, 0, 0), Ogre::Quaternion::IDENTITY);
             play.world().createItem(play.player()->getPosition() + Ogre::Vector3(0, 1, 0), Ogre::Quaternion::IDENTITY);
         }},
        {3.2, "their rings", [](ScriptedPlay& play) { play.screenshot("pickups_rings.png"); }},
        {3.75, "a volley of seven",
         [](ScriptedPlay& play) {
             play.check(live<Solvane::ShotHoming>(play) == 7, "seven homing shots in flight");
             play.check(play.player()->homingStock == 0, "the stock is spent");
             play.screenshot("pickups_volley.png");
         }},
        {4.0, "an enemy missile 80 ahead of the player",
         [](ScriptedPlay& play) {
             // The missile starts 80 along the player's facing and 10 above it.
             play.world().createShot<Solvane::EnemyShotHoming>(ahead(play, 80) + Ogre::Vector3(0, 10, 0),
                                                               Ogre::Quaternion::IDENTITY);
         }},
        {4.3, "the missile closes in", [](ScriptedPlay& play) { play.screenshot("pickups_missile.png"); }},
        {5.5, "the missile hurt",
         [](ScriptedPlay& play) {
             Solvane::SVMyCharacter* player = play.player();
             play.note("hp " + str(player->hp) + " invincible " + str(player->invincibleTime));
             // Hit points are compared exactly with 70.
             play.check(player->hp == 70, "the missile took 30 hit points");
             // The barrier being shown is checked at the same moment as the damage.
             play.check(player->barrierEntity->isVisible(), "the barrier shows");
             play.screenshot("pickups_hurt.png");
         }},
        {5.6, "done", [](ScriptedPlay& play) { play.finish(); }},
    };
}

// One of each weapon at a block ahead, with screenshots in flight and at the impacts.
std::vector<ScriptedEvent> weapons()
{
    return {
        {0.1, "a block 150 ahead, thick enough that no bolt passes it between two steps",
         [](ScriptedPlay& play) {
             // The block is centred 160 ahead of the player and turned the same way as the player.
             play.world().createBox("target", 240, 60, 20, ahead(play, 160), play.player()->getOrientation());
         }},
        {0.3, "a single blaster shot", [](ScriptedPlay& play) { play.player()->charge = 0.3f; }},
        {0.4, "bolt in flight",
         [](ScriptedPlay& play) {
             play.check(live<Solvane::ShotBlaster>(play) == 1, "one blaster shot");
             play.screenshot("weapon_single.png");
         }},
        {0.6, "bolt at the block",
         [](ScriptedPlay& play) {
             // The bolt is looked up by the name "shot0", which the check expects the first shot
             // of this play to have. Comparing with end() first keeps a missing shot from being
             // dereferenced.
             const auto shot = play.world().shots.find("shot0");
             play.check(shot != play.world().shots.end() && shot->second->hit && shot->second->hitEffect,
                        "the bolt struck the block");
             play.screenshot("weapon_single_hit.png");
         }},
        {1.5, "a spread", [](ScriptedPlay& play) { play.player()->charge = 2; }},
        {1.6, "spread in flight",
         [](ScriptedPlay& play) {
             play.check(live<Solvane::ShotBlaster>(play) == 5, "five blaster shots");
             play.screenshot("weapon_spread.png");
         }},
        {2.5, "an ion shot", [](ScriptedPlay& play) { play.player()->charge = 3; }},
        {2.62, "ion ball in flight",
         [](ScriptedPlay& play) {
             play.check(live<Solvane::ShotIon>(play) == 1, "one ion shot");
             play.screenshot("weapon_ion.png");
         }},
        {4.0, "thunder mode", [](ScriptedPlay& play) { play.player()->thunderTime = 2; }},
        {4.25, "feathers",
         [](ScriptedPlay& play) {
             // Salvos go on during the two seconds of thunder, so only a lower bound of eight
             // feathers is checked.
             play.check(live<Solvane::ShotFeather>(play) >= 8, "feather salvos");
             play.screenshot("weapon_thunder.png");
         }},
        {6.5, "a homing volley",
         [](ScriptedPlay& play) {
             // The stock is set to ten with a negative cooldown, and ten homing shots are expected
             // in flight by 6.8.
             play.player()->homingStock = 10;
             play.player()->homingCooldown = -1;
         }},
        {6.8, "homing shots in flight",
         [](ScriptedPlay& play) {
             play.check(live<Solvane::ShotHoming>(play) == 10, "ten homing shots");
             play.screenshot("weapon_homing.png");
         }},
        {8.0, "done", [](ScriptedPlay& play) { play.finish(); }},
    };
}

}

// Exactly one argument picks the script. runScriptedPlay's result becomes the exit status, and
// anything else prints the usage and exits with 2.
int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "pickups") == 0)
        return TestSupport::runScriptedPlay(pickups());
    if (argc == 2 && std::strcmp(argv[1], "weapons") == 0)
        return TestSupport::runScriptedPlay(weapons());
    std::cerr << "usage: armed_scenarios pickups|weapons (from the game's data folder)\n";
    return 2;
}
