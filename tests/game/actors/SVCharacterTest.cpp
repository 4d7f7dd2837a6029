/*
 * Tests the base character: its starting state, the animation weight cross-fade driven by update,
 * unlimited energy, and the exception raised when a mesh lacks a named animation. The fixture
 * builds a world on the headless scene manager and puts three disabled animation states of length
 * 10 into the character's animation map by name. These states come from a standalone set, so fades
 * are checked without any mesh. Each call to steps updates the character in ticks of 0.01.
 */
#include "game/actors/SVCharacter.h"

#include "scene_objects/World.h"
#include "tests/support/HeadlessOgre.h"

#include <OgreAnimationState.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>

#include <string>

#include <gtest/gtest.h>

#include <memory>

using namespace Solvane;

namespace {
class CharacterTest : public testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<SceneObjects::World>(TestSupport::HeadlessOgre::get().sceneManager(), 0);
        character = std::make_unique<SVCharacter>("hero");
        for (const char* name : {"Walk", "Run", "Jump"}) {
            // Starts at time 0 with length 10, which stays past every time position the tests
            // reach (at most 3.1).
            Ogre::AnimationState* state = states.createAnimationState(name, 0, 10);
            state->setEnabled(false);
            character->animations[name] = state;
        }
    }
    void TearDown() override
    {
        // The character is destroyed before the world, the reverse of creation.
        character.reset();
        world.reset();
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            character->update(0.01f);
    }
    Ogre::AnimationState* anim(const char* name) { return character->animations[name]; }

    std::unique_ptr<SceneObjects::World> world;
    Ogre::AnimationStateSet states;
    std::unique_ptr<SVCharacter> character;
};
}

TEST_F(CharacterTest, StartsAsACharacterWithNoState)
{
    EXPECT_EQ("character", character->getTypeName());
    EXPECT_EQ(nullptr, character->currentAnimation);
    EXPECT_EQ(0, character->hp);
    EXPECT_EQ(0, character->energy);
    EXPECT_TRUE(character->spawning);
    EXPECT_FALSE(character->dead);
    EXPECT_EQ(0, character->deathTimer);
    EXPECT_EQ(0, character->age);
}

TEST_F(CharacterTest, CurrentAnimationFadesInToOneAndPlaysAtTwiceRealTime)
{
    character->setAnimation(anim("Walk"));
    EXPECT_TRUE(anim("Walk")->getEnabled());
    EXPECT_EQ(0, anim("Walk")->getWeight());
    // Ten updates of 0.01 give weight 0.2 and time 0.2, so both rise at 2 per second.
    steps(10);
    EXPECT_NEAR(0.2f, anim("Walk")->getWeight(), 1e-5);
    EXPECT_NEAR(0.2f, anim("Walk")->getTimePosition(), 1e-5);
    // 55 updates in all would reach 1.1, so the weight is clamped at 1.
    steps(45);
    EXPECT_EQ(1.0f, anim("Walk")->getWeight());
    steps(100);
    EXPECT_EQ(1.0f, anim("Walk")->getWeight());
    // 155 updates are 1.55 s, played at twice that rate, giving 3.1.
    EXPECT_NEAR(3.1f, anim("Walk")->getTimePosition(), 1e-3);
}

TEST_F(CharacterTest, SettingTheCurrentAnimationAgainChangesNothing)
{
    character->setAnimation(anim("Walk"));
    steps(10);
    character->setAnimation(anim("Walk"));
    EXPECT_NEAR(0.2f, anim("Walk")->getWeight(), 1e-5);
    EXPECT_NEAR(0.2f, anim("Walk")->getTimePosition(), 1e-5);
}

TEST_F(CharacterTest, PreviousAnimationFadesOutStandingStillAndIsRewound)
{
    character->setAnimation(anim("Walk"));
    steps(60);
    const float walkTime = anim("Walk")->getTimePosition();
    character->setAnimation(anim("Run"));
    steps(20);
    // Twenty updates after the switch, Walk has faded from 1 to 0.6 with its time position frozen,
    // and Run has risen to 0.4.
    EXPECT_NEAR(0.6f, anim("Walk")->getWeight(), 1e-4);
    EXPECT_NEAR(walkTime, anim("Walk")->getTimePosition(), 1e-6);
    EXPECT_NEAR(0.4f, anim("Run")->getWeight(), 1e-4);
    // 0.6 more of fading: exactly 0 within float error, then off and rewound.
    steps(35);
    EXPECT_FALSE(anim("Walk")->getEnabled());
    EXPECT_EQ(0, anim("Walk")->getTimePosition());
    EXPECT_EQ(1.0f, anim("Run")->getWeight());
    // Jump, never made current, stays off throughout.
    EXPECT_FALSE(anim("Jump")->getEnabled());
}

TEST_F(CharacterTest, AnimationMadeCurrentAgainRestartsFromWeightZero)
{
    character->setAnimation(anim("Walk"));
    steps(60);
    character->setAnimation(anim("Run"));
    steps(10);
    const float walkTime = anim("Walk")->getTimePosition();
    character->setAnimation(anim("Walk"));
    // Making Walk current again resets its weight to 0 but does not rewind it, and the partly
    // weighted Run stays enabled.
    EXPECT_EQ(0, anim("Walk")->getWeight());
    EXPECT_NEAR(walkTime, anim("Walk")->getTimePosition(), 1e-6);
    EXPECT_TRUE(anim("Run")->getEnabled());
}

TEST_F(CharacterTest, WithoutCurrentAnimationNothingFades)
{
    // No animation is current, so an enabled state with a partial weight is left as it is.
    anim("Jump")->setEnabled(true);
    anim("Jump")->setWeight(0.5f);
    steps(10);
    EXPECT_TRUE(anim("Jump")->getEnabled());
    EXPECT_EQ(0.5f, anim("Jump")->getWeight());
}

TEST_F(CharacterTest, EnergyHasNoLimit)
{
    // No cap: the two amounts simply add up.
    character->addEnergy(1.5f);
    character->addEnergy(1000);
    EXPECT_FLOAT_EQ(1001.5f, character->energy);
}

// The animations are the skeleton's: a missing one names the skeleton the mesh asks for, or
// the mesh when it asks for none, as a damaged mesh file loads.
TEST_F(CharacterTest, MissingAnimationNamesTheFileThatShouldHoldIt)
{
    struct Case {
        const char* mesh;
        const char* animation;
        std::string message;
    };
    const Case cases[] = {
        {"Prefab_Plane", "walk",
         "Mesh Prefab_Plane of resource group OgreInternal has no animation walk: the mesh has no skeleton (is the file "
         "damaged?), needed by statue"},
        {"baller.mesh", "Fly",
         "Skeleton baller.skeleton, which mesh baller.mesh of resource group General asks for, has no animation Fly "
         "(is the file damaged?), needed by statue"},
    };
    Ogre::SceneManager* sm = SceneObjects::World::getSingleton().getSceneManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        // Each case makes a throwaway entity named statue and destroys it afterwards, so the next
        // case can reuse the name.
        Ogre::Entity* entity = sm->createEntity("statue", c.mesh);
        try {
            SVCharacter::requireAnimation(entity, c.animation, "statue");
            // Reached only if requireAnimation returns without throwing.
            ADD_FAILURE() << "no exception";
        } catch (const Ogre::Exception& e) {
            EXPECT_EQ(e.getDescription(), c.message);
        }
        sm->destroyEntity(entity);
    }
}
