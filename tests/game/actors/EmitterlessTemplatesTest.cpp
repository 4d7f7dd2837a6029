// Effects whose emitter 0 the game drives still work when a template has no emitter at all:
// the emitter is read only when the system has one.
#include "game/actors/SVMyCharacter.h"
#include "game/actors/shots/EnemyShotHoming.h"
#include "game/actors/shots/EnemyShotTail.h"
#include "game/actors/shots/ShotFeather.h"
#include "tests/game/actors/ActionFixture.h"
#include "tests/game/actors/StandInEnemy.h"

#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>

using namespace Solvane;

namespace {

// Puts empty templates in place of the named ones for the life of the object.
class EmptyTemplates {
public:
    // For each name, the original template is kept, taken out of the manager without being
    // destroyed (false), and replaced by an empty template of the same name, so systems made from
    // that name afterwards have no emitters.
    explicit EmptyTemplates(std::vector<std::string> names) : mNames(std::move(names))
    {
        Ogre::ParticleSystemManager& manager = Ogre::ParticleSystemManager::getSingleton();
        for (const std::string& name : mNames) {
            mOriginals.push_back(manager.getTemplate(name));
            manager.removeTemplate(name, false);
            manager.createTemplate(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        }
    }
    // Destroys each empty template and registers the kept original again under its name; this
    // works only because the constructor removed the originals without destroying them.
    ~EmptyTemplates()
    {
        Ogre::ParticleSystemManager& manager = Ogre::ParticleSystemManager::getSingleton();
        for (std::size_t i = 0; i < mNames.size(); ++i) {
            manager.removeTemplate(mNames[i]);
            manager.addTemplate(mNames[i], mOriginals[i]);
        }
    }

private:
    std::vector<std::string> mNames;
    // Indexed in step with mNames.
    std::vector<Ogre::ParticleSystem*> mOriginals;
};

class EmitterlessTest : public ActionTests::ActionFixture {};

}

TEST_F(EmitterlessTest, DrivenEffectsWithoutAnEmitterAreLeftAlone)
{
    // The player's charge, scope, death, speed-line and stock effects, the feather shot and the
    // homing shot are all built here from templates without emitters.
    EmptyTemplates empty({"solvane/charge", "solvane/scope", "solvane/dead", "solvane/speedline",
                          "solvane/energy_stock", "feather/shot", "enemy_homing/shot"});
    SVMyCharacter* player = world->createMyCharacter(Ogre::Vector3(0, 0, -350), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(0u, player->chargeEffect->getNumEmitters());
    world->createEnemy<ActionTests::StandInEnemy>(Ogre::Vector3(100, 0, 0), Ogre::Quaternion::IDENTITY, 0)
        ->setDynamicsEnabled(false, false);
    world->createShot<ShotFeather>(Ogre::Vector3(100, 0, 3), Ogre::Quaternion::IDENTITY);
    world->createShot<EnemyShotHoming>(Ogre::Vector3(100, 0, -3), Ogre::Quaternion::IDENTITY);

    // With 150 energy, forward speed and the shot input held through 300 steps of 0.01 s, the
    // charge code runs on its emitterless effects and must still build a charge above 2.5 and play
    // the charge sound.
    player->energy = 150;
    player->setLinearVelocity(Ogre::Vector3(0, 0, 100));
    inputState.shot = true;
    for (int i = 0; i < 300; ++i)
        world->simulationStep(0.01f);
    EXPECT_GT(player->charge, 2.5f);
    EXPECT_TRUE(player->chargeSoundPlayed);

    player->hp = 10;
    player->invincibleTime = 0;
    auto* enemyShot = world->createShot<EnemyShotTail>(Ogre::Vector3(0, 500, 0), Ogre::Quaternion::IDENTITY);
    // From 10 hp this contact leaves −20, and the death code then runs on the emitterless death
    // effect.
    player->notifyCollided(enemyShot, SceneObjects::ContactInfo{});
    inputState.shot = false;
    world->simulationStep(0.01f);
    EXPECT_FLOAT_EQ(-20, player->hp);
    // The world and its particle systems are destroyed here, while the empty templates are still
    // registered, before the destructor of empty puts the originals back.
    world.reset();
}
