// Scripted looks at one stage's arena from the play camera, in the real game program
// (tests/support/ScriptedPlay), for the eye rather than for checks:
//   look_scenarios STAGE [hq]   STAGE 0 to 4; "hq" as the launcher's high-quality start
// The shot and special inputs come from fingers held on their touch areas. In order: the
// charge glow as it grows and the ion shot, a thunder start and its feather salvos, Spears
// ahead with enemies beside and behind the player (their indicators), then the field's edge
// ahead, along the player's side, at a corner, and with the camera close to a corner and a wall;
// last, frame after frame, the player running along a wall towards a corner and across one.
// Run from the game's data folder; findings go to "Ogre.log", screenshots beside it, named
// look<STAGE>[hq]_<what>.png.
#include "tests/support/ScriptedPlay.h"

#include "game/SVWorld.h"
#include "game/actors/SVMyCharacter.h"
#include "game/actors/enemies/EnemyBaller.h"
#include "game/actors/enemies/EnemySpear.h"
#include "game/input/TouchPoint.h"

#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreStringConverter.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

using TestSupport::ScriptedEvent;
using TestSupport::ScriptedPlay;

namespace {

constexpr std::uint32_t kShotFinger = 101, kSpecialFinger = 102;

std::string prefix;

std::string str(double value)
{
    return Ogre::StringConverter::toString(Ogre::Real(value));
}

void shoot(ScriptedPlay& play, const std::string& what)
{
    play.screenshot(prefix + what + ".png");
}

// A finger on the middle of a touch area (relative metrics, like the touch points).
void press(std::uint32_t finger, const char* area)
{
    Ogre::OverlayElement* element = Ogre::OverlayManager::getSingleton().getOverlayElement(area);
    Solvane::touchPoints[finger] = {element->getLeft() + element->getWidth() / 2,
                                    element->getTop() + element->getHeight() / 2};
}

void release(std::uint32_t finger)
{
    Solvane::touchPoints.erase(finger);
}

Ogre::Vector3 around(ScriptedPlay& play, float right, float ahead)
{
    Solvane::SVMyCharacter* player = play.player();
    // The player's right hand side is its -X.
    return player->getPosition() + player->getOrientation() * Ogre::Vector3(-right, 0, ahead);
}

// The player stands still at `at`, facing `yawDegrees` from +Z.
void place(ScriptedPlay& play, const Ogre::Vector3& at, float yawDegrees)
{
    Solvane::SVMyCharacter* player = play.player();
    player->setPosition(at);
    player->setOrientation(Ogre::Quaternion(Ogre::Degree(yawDegrees), Ogre::Vector3::UNIT_Y));
    player->setLinearVelocity(0, 0, 0);
    player->setAngularVelocity(0, 0, 0);
}

std::vector<ScriptedEvent> looks()
{
    std::vector<ScriptedEvent> script;
    // Nothing here is about damage: the player outlives every contact, without a barrier.
    for (double at = 0; at < 20; at += 0.25)
        script.push_back({at, "keep the player alive", [](ScriptedPlay& play) { play.player()->hp = 100; }});
    script.push_back({2.2, "the arena", [](ScriptedPlay& play) { shoot(play, "start"); }});

    script.push_back({2.3, "hold the shot input", [](ScriptedPlay&) { press(kShotFinger, "control/shot"); }});
    for (double charge : {0.6, 0.75, 1.0, 1.5, 2.4, 3.0}) {
        const std::string name = "charge" + std::to_string(int(charge * 100 + 0.5));
        script.push_back({2.3 + charge, name, [name](ScriptedPlay& play) {
                              play.note("charge " + str(play.player()->charge));
                              shoot(play, name);
                          }});
    }
    script.push_back({5.5, "let go: the ion shot", [](ScriptedPlay&) { release(kShotFinger); }});
    script.push_back({5.62, "ion shot", [](ScriptedPlay& play) { shoot(play, "ion"); }});

    // The feathers fly out 50 and 70 degrees either side of the player's facing: a block on
    // each side, across the 50-degree paths, shows where they strike.
    script.push_back({6.0, "blocks where the feathers fly", [](ScriptedPlay& play) {
                          for (int side : {-1, 1}) {
                              const Ogre::Quaternion facing =
                                  play.player()->getOrientation() *
                                  Ogre::Quaternion(Ogre::Degree(50.0f * side), Ogre::Vector3::UNIT_Y);
                              play.world().createBox(side < 0 ? "block_right" : "block_left", 40, 30, 4,
                                                     around(play, -46.0f * side, 39), facing);
                          }
                      }});
    script.push_back({6.5, "thunder start", [](ScriptedPlay& play) {
                          play.player()->energy = 100;
                          press(kSpecialFinger, "control/special");
                      }});
    script.push_back({6.6, "let go of special", [](ScriptedPlay&) { release(kSpecialFinger); }});
    for (double after : {0.05, 0.12, 0.2, 0.35, 0.6}) {
        const std::string name = "thunder" + std::to_string(int(after * 100 + 0.5));
        script.push_back({6.52 + after, name, [name](ScriptedPlay& play) { shoot(play, name); }});
    }

    script.push_back({7.5, "the blocks go", [](ScriptedPlay& play) {
                          play.world().removeObject("block_right");
                          play.world().removeObject("block_left");
                      }});
    // Thunder mode and its wider camera are over after five seconds.
    // A Spear flies broadside: one crosses the view end on, two come at the player, one
    // straight and one slanting, their long sides and blades to the camera.
    script.push_back({12.0, "Spears ahead, Ballers beside and behind", [](ScriptedPlay& play) {
                          const float spears[][3] = {{-70, 70, -90}, {-40, 100, 180}, {-90, 130, -135}};
                          for (const auto& p : spears) {
                              const Ogre::Quaternion heading =
                                  play.player()->getOrientation() * Ogre::Quaternion(Ogre::Degree(p[2]), Ogre::Vector3::UNIT_Y);
                              play.world().createEnemy<Solvane::EnemySpear>(around(play, p[0], p[1]), heading, 20);
                          }
                          const float ballers[][2] = {{90, 0}, {-80, -40}, {20, -110}};
                          for (const auto& p : ballers)
                              play.world().createEnemy<Solvane::EnemyBaller>(around(play, p[0], p[1]),
                                                                             Ogre::Quaternion::IDENTITY, 0);
                      }});
    for (int n = 0; n < 4; ++n) {
        const std::string name = "spear" + std::to_string(n);
        script.push_back({12.7 + 0.4 * n, name, [name](ScriptedPlay& play) { shoot(play, name); }});
    }
    script.push_back({14.6, "the enemies go", [](ScriptedPlay& play) {
                          // Removal takes the name out of the index at once.
                          std::vector<Ogre::String> names;
                          for (const auto& enemy : play.world().enemies)
                              names.push_back(enemy.first);
                          for (const Ogre::String& name : names)
                              play.world().removeObject(name);
                      }});

    struct Edge {
        const char* name;
        float x, z;  // in field sizes
        float yaw;
    };
    // The last three bring the camera close to the edge: facing into a corner, backed into one
    // (the camera beyond both walls, beside the corner's edge) and running along a wall.
    const Edge edges[] = {{"edge_ahead", 0, 0.9f, 0},           {"edge_along", 0, 0.96f, 90},
                          {"edge_corner", 0.8f, 0.8f, 45},      {"edge_near_corner", 0.97f, 0.97f, 45},
                          {"edge_backed_corner", 0.985f, 0.985f, 225}, {"edge_hugging", 0.99f, 0.5f, 0}};
    double at = 15.0;
    for (const Edge& e : edges) {
        script.push_back({at, e.name, [e](ScriptedPlay& play) {
                              place(play, Ogre::Vector3(e.x * play.fieldSize, 0, e.z * play.fieldSize), e.yaw);
                          }});
        // The chase camera settles behind the player.
        script.push_back({at + 1.0, e.name, [e](ScriptedPlay& play) { shoot(play, e.name); }});
        at += 1.5;
    }

    // Frame after frame while the player moves: along a wall towards a corner, and across a
    // corner it faces. What twinkles shows in some frames and not in others.
    struct Run {
        const char* name;
        float x, z;    // start, in field sizes
        float vx, vz;  // units a second
        float yaw;
    };
    const Run runs[] = {{"run_along", 0.99f, 0.6f, 0, 150, 0}, {"run_corner", 0.9f, 0.96f, 40, -40, 45}};
    const double frame = TestSupport::ScriptedPlayOptions().frameSeconds;
    // A second for the chase camera to settle, then the shots.
    constexpr int kSettle = 50, kShots = 6;
    for (const Run& r : runs) {
        const double start = at;
        // A step halfway into each frame, so that every frame runs exactly one.
        for (int f = 0; f < kSettle + kShots; ++f) {
            const std::string name = std::string(r.name) + std::to_string(f - kSettle);
            script.push_back({start + (f + 0.5) * frame, r.name, [r, start, f, name](ScriptedPlay& play) {
                                  const float moved = float(play.playTime() - start);
                                  place(play,
                                        Ogre::Vector3(r.x * play.fieldSize + r.vx * moved, 0,
                                                      r.z * play.fieldSize + r.vz * moved),
                                        r.yaw);
                                  if (f >= kSettle)
                                      shoot(play, name);
                              }});
        }
        at = start + (kSettle + kShots + 5) * frame;
    }
    script.push_back({at, "done", [](ScriptedPlay& play) { play.finish(); }});
    std::stable_sort(script.begin(), script.end(), [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at < b.at; });
    return script;
}

}

int main(int argc, char** argv)
{
    TestSupport::ScriptedPlayOptions options;
    options.stageArena = true;
    const bool stageGiven = argc >= 2 && std::strlen(argv[1]) == 1 && argv[1][0] >= '0' && argv[1][0] <= '4';
    const bool qualityGiven = argc == 2 || (argc == 3 && std::strcmp(argv[2], "hq") == 0);
    if (!stageGiven || !qualityGiven) {
        std::cerr << "usage: look_scenarios 0..4 [hq] (from the game's data folder)\n";
        return 2;
    }
    options.stageIndex = argv[1][0] - '0';
    options.highQuality = argc == 3;
    prefix = "look" + std::string(argv[1]) + (options.highQuality ? "hq" : "") + "_";
    return TestSupport::runScriptedPlay(looks(), options);
}
