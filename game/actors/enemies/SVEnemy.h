#pragma once

#include "game/actors/SVCharacter.h"
#include "game/rules/EnemyRules.h"

#include <OgreQuaternion.h>

#include <vector>

namespace Ogre {
class ParticleSystem;
class SceneManager;
class SceneNode;
}

namespace Solvane {

// Base of the eight enemy kinds, type "enemy": loses hit points to objects of type "shot",
// ages, keeps upright and is removed once its death timer runs out. The kinds build their
// set-up and update from the steps below, each in its own order.
class SVEnemy : public SVCharacter {
public:
    static constexpr int kMaxLevel = kMaxEnemyLevel;
    static constexpr Ogre::Real kRevealAfter = 0.5f;
    static constexpr Ogre::Real kDyingSeconds = 2;

    SVEnemy(const Ogre::String& name, int level);
    ~SVEnemy() override;

    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;
    void update(Ogre::Real step) override;

    Ogre::ParticleSystem* bornEffect = nullptr;
    Ogre::ParticleSystem* deadEffect = nullptr;
    int deathSound = 0;
    int level = 0;
    Ogre::Quaternion lastUpright = Ogre::Quaternion::IDENTITY;

    // The unnamed nodes that carry this enemy's effects; they go with the enemy.
    const std::vector<Ogre::SceneNode*>& effectNodes() const { return mEffectNodes; }

protected:
    static Ogre::SceneManager* sceneManager();

    // The standard set-up after hp, energy and the kind's own fields: the visual parts, the
    // body and the animation. Kinds with additions call the three pieces themselves.
    void standardSetUp(const Ogre::String& name, const EnemySpec& spec);
    // Entity and node of the given name, the node scaled unless the scale is 1.
    void createVisual(const Ogre::String& name, const char* mesh, Ogre::Real scale);
    // Body, mass and geometry; the new enemy neither moves nor touches anything and is hidden.
    void createBody(const EnemySpec& spec);
    // Throws naming the mesh file when the entity lacks the animation.
    void addAnimation(const char* animation);

    // A new unnamed child of the enemy's node, destroyed with the enemy.
    Ogre::SceneNode* createEffectNode();
    Ogre::ParticleSystem* createEffect(const Ogre::String& effectName, const Ogre::String& templateName);
    // Destroys an effect of this enemy unless a cleared scene took it already.
    void destroyEffect(Ogre::ParticleSystem*& effect, const Ogre::String& effectName);

    void showBornEffect(const char* templateName);
    // True in the step of the reveal: nothing else moves in that step.
    bool reveal(Ogre::Real after);
    // The player's position less our own, or +Z when there is no player.
    Ogre::Vector3 towardsPlayer();
    void steer(Ogre::Real rate, const Ogre::Vector3& goal);
    void drive(const Ogre::Vector3& thrust);
    void damp(Ogre::Real k, Ogre::Real c);
    // Only while this enemy has hit points and the player moves; the force acts in the next
    // dynamics step, with the player's own.
    void pullPlayer(PullRule rule);

    bool mustDie() const { return hp <= 0 && !dead; }
    // The standard death: effects, timer, sound, items and score.
    void standardDeath(const EnemySpec& spec, Ogre::ParticleSystem*& dead2Effect);
    // Its pieces: untouchable and hidden with the two death effects...
    void showDeathEffects(const Ogre::String& deadTemplate, const Ogre::String& dead2Template,
                          Ogre::ParticleSystem*& dead2Effect);
    // ...dead with its timer, and the death sound...
    void startDying(Ogre::Real seconds);
    // ...and what the kill is worth.
    void dropItems(int count);
    static void addScore(int points);

    // Ends the enemy without a sound, items or score.
    void selfDestruct(const char* prefix, Ogre::Real ageLimit);

private:
    std::vector<Ogre::SceneNode*> mEffectNodes;
};

}
