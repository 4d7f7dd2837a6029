/*
 * Builds the stage listener for each index from 0 to 4 and checks the arena it sets up from its
 * table row. This covers the sky box, music, ambient light, ground and four walls, the particle
 * system, and the updraft boxes and footprints of the two listeners that carry them. Further tests
 * check that destruction takes down what a stage made, leaves alone a same-named node it did not
 * make, and does nothing for a listener whose createScene never ran. buildStage follows the same
 * order as StageFixture::build: the stage goes first, then the world, and the new world exists
 * before the listener is made and its scene is built.
 */
#include "game/stages/SVStage0FrameListener.h"
#include "game/stages/SVStage1FrameListener.h"
#include "game/stages/SVStage2FrameListener.h"
#include "game/stages/SVStageBossFrameListener.h"
#include "game/stages/SVTimeAttackFrameListener.h"
#include "game/stages/StageTables.h"
#include "scene_objects/ApplicationObject.h"
#include "sound/SoundManager.h"
#include "tests/game/stages/StageFixture.h"

#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSubEntity.h>

using namespace Solvane;
using namespace StageTests;

namespace {

// Adds lookups that reach members only some listener classes carry, by trying dynamic_cast on the
// built stage.
class StageArenaTest : public StageFixture {
protected:
    // Returns null for an unknown name, so a test can check that an object is absent rather than
    // fail on it.
    SceneObjects::ApplicationObject* object(const char* name)
    {
        const auto& objects = world->getObjects();
        const auto it = objects.find(name);
        return it == objects.end() ? nullptr : it->second;
    }
    Ogre::ParticleSystem* stageParticles()
    {
        // The boss listener keeps its particles in cloudParticles; every other listener is read
        // through skyParticles.
        if (auto* fire = dynamic_cast<SVStageBossFrameListener*>(stage.get()))
            return fire->cloudParticles;
        return stage->skyParticles;
    }
    // Only listeners of SVStage1FrameListener and SVTimeAttackFrameListener type return an array;
    // the rest return null, matching cases with an updraftScale of 0.
    UpdraftRect* const* updrafts()
    {
        if (auto* earth = dynamic_cast<SVStage1FrameListener*>(stage.get()))
            return earth->updrafts;
        if (auto* life = dynamic_cast<SVTimeAttackFrameListener*>(stage.get()))
            return life->updrafts;
        return nullptr;
    }
    void buildStage(int index)
    {
        // The stage is dropped before the world it was built in, and a fresh world exists before
        // createStageListener and createScene run.
        stage.reset();
        world.reset();
        world = std::make_unique<SVWorld>(sceneManager(), 0);
        stage.reset(createStageListener(index, nullptr, camera));
        ASSERT_NE(stage, nullptr) << index;
        stage->createScene(sceneManager());
    }
};

TEST_F(StageArenaTest, EachStageBuildsItsArenaFromItsRow)
{
    struct Case {
        int index;
        const char* sky;
        const char* music;
        float fieldSize;
        bool floor;
        bool wallsShown;
        const char* particles;
        const char* particleTemplate;
        float updraftScale;  // 0: no updrafts
        Ogre::Vector3 firstBox;
        UpdraftRect secondFootprint;
    };
    // The Earth row's box sits at (350, 200, 350) with scale 300, and its second footprint runs
    // from −500 to −200, 300 wide on each axis. The Life row's box sits at (600, 200, 600) with
    // scale 200, and its footprint runs from −700 to −500, 200 wide.
    const Case cases[] = {
        {0, "water", "002.mp3", 1000, true, false, "skyhole", "sky/hole", 0, {}, {}},
        {1, "earth", "002.mp3", 800, true, false, "skyhole", "sky/hole", 300, {350, 200, 350}, {-200, -500, -200, -500}},
        {2, "air", "002.mp3", 1000, true, false, "skyhole", "sky/hole", 0, {}, {}},
        {3, "fire", "003.mp3", 700, false, true, "cloud", "sky/dark_light", 0, {}, {}},
        {4, "life", "002.mp3", 1050, true, false, "skyhole", "sky/hole", 200, {600, 200, 600}, {-500, -700, -500, -700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.index));
        buildStage(c.index);
        Ogre::SceneManager* sm = sceneManager();
        EXPECT_EQ(stage->stageIndex, c.index);
        EXPECT_EQ(stage->fieldSize, c.fieldSize);
        EXPECT_TRUE(sm->isSkyBoxEnabled());
        EXPECT_EQ(sm->getSkyBoxGenParameters().skyBoxDistance, 5000);
        ASSERT_NE(sm->getSkyBoxNode(), nullptr);
        auto* skyBox = dynamic_cast<Ogre::ManualObject*>(sm->getSkyBoxNode()->getAttachedObject(0));
        ASSERT_NE(skyBox, nullptr);
        // The sky's material name is read from the first section of the sky box's manual object,
        // the first object attached to its node.
        EXPECT_EQ(skyBox->getSections().front()->getMaterialName(), c.sky);
        // The music handle must be the one the sound manager finds for that file as a looped 2D
        // sound.
        EXPECT_EQ(stage->musicSound, SoundManager::getSingleton().FindSound(c.music, SOUND_TYPE_2D_LOOPED));
        EXPECT_EQ(sm->getAmbientLight(), Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1));

        SceneObjects::ApplicationObject* ground = object("ground");
        EXPECT_EQ(ground != nullptr, c.floor);
        if (ground) {
            EXPECT_EQ(ground->getPosition(), Ogre::Vector3(0, -30, 0));
            // −1.5708 radians about X, close to −90 degrees, lays the ground mesh flat, 30 units
            // below the origin.
            EXPECT_TRUE(ground->getOrientation().equals(Ogre::Quaternion(Ogre::Radian(-1.5708f), Ogre::Vector3::UNIT_X),
                                                        Ogre::Radian(1e-4)));
            EXPECT_EQ(ground->getEntity()->getSubEntity(0)->getMaterialName(), "border/TWOSIDE");
        }
        const char* walls[] = {"wall1", "wall2", "wall3", "wall4"};
        // The walls stand at the full field size on x and z, not at half of it.
        const Ogre::Vector3 places[] = {{c.fieldSize, 0, 0}, {-c.fieldSize, 0, 0}, {0, 0, c.fieldSize}, {0, 0, -c.fieldSize}};
        const Ogre::Quaternion turned(Ogre::Radian(1.5708f), Ogre::Vector3::UNIT_Y);
        // wall1 and wall2, on the x axis, are turned 90 degrees about Y; wall3 and wall4 keep the
        // identity.
        const Ogre::Quaternion turns[] = {turned, turned, Ogre::Quaternion::IDENTITY, Ogre::Quaternion::IDENTITY};
        for (int w = 0; w < 4; ++w) {
            SceneObjects::ApplicationObject* wall = object(walls[w]);
            ASSERT_NE(wall, nullptr) << walls[w];
            EXPECT_EQ(wall->getPosition(), places[w]) << walls[w];
            EXPECT_TRUE(wall->getOrientation().equals(turns[w], Ogre::Radian(1e-4))) << walls[w];
            EXPECT_EQ(wall->getEntity()->isVisible(), c.wallsShown) << walls[w];
            // Only the fire row (index 3) shows its walls with the border/TWOSIDE material;
            // elsewhere they are hidden, yet every wall keeps collision.
            EXPECT_EQ(wall->getEntity()->getSubEntity(0)->getMaterialName() == "border/TWOSIDE", c.wallsShown);
            EXPECT_TRUE(wall->isCollisionEnabled()) << "hidden walls still collide";
        }

        Ogre::ParticleSystem* particles = stageParticles();
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(particles->getName(), c.particles);
        Ogre::ParticleSystem* model = Ogre::ParticleSystemManager::getSingleton().getTemplate(c.particleTemplate);
        ASSERT_NE(model, nullptr);
        // The particle system is compared with its named template through the material name, and
        // it must have at least one emitter.
        EXPECT_EQ(particles->getMaterialName(), model->getMaterialName());
        EXPECT_GE(particles->getNumEmitters(), 1u);
        if (c.index == 3) {
            EXPECT_EQ(stage->skyParticles, nullptr) << "the clouds are not thinned";
        }

        UpdraftRect* const* footprints = updrafts();
        // up_node1 must exist exactly when the row has updrafts, so a stage without them leaves no
        // stray box node.
        EXPECT_EQ(sm->hasSceneNode("up_node1"), c.updraftScale > 0);
        if (c.updraftScale > 0) {
            ASSERT_NE(footprints, nullptr);
            for (int i = 0; i < 4; ++i)
                ASSERT_NE(footprints[i], nullptr);
            // The test reads the second footprint, index 1, and checks all four of its bounds
            // against the row.
            EXPECT_EQ(footprints[1]->maxX, c.secondFootprint.maxX);
            EXPECT_EQ(footprints[1]->minX, c.secondFootprint.minX);
            EXPECT_EQ(footprints[1]->maxZ, c.secondFootprint.maxZ);
            EXPECT_EQ(footprints[1]->minZ, c.secondFootprint.minZ);
            Ogre::SceneNode* box = sm->getSceneNode("up_node1");
            EXPECT_EQ(box->getPosition(), c.firstBox);
            EXPECT_EQ(box->getScale(), Ogre::Vector3(c.updraftScale, 500, c.updraftScale));
            EXPECT_EQ(sm->getEntity("up_entity1")->getParentSceneNode(), box);
            // Entities up_entity1 to up_entity4 share the up_box.mesh mesh; up_entity1 hangs under
            // up_node1.
            EXPECT_EQ(sm->getEntity("up_entity4")->getMesh()->getName(), "up_box.mesh");
        }

        EXPECT_NE(stage->musicSound, 0);
        // After createScene the music handle is set and the fade overlay is shown.
        EXPECT_TRUE(Ogre::OverlayManager::getSingleton().getByName("action/fade")->isVisible());
    }
}

TEST_F(StageArenaTest, DestructorsRemoveWhatTheirStageMade)
{
    struct Case {
        int index;
        bool updrafts;
        const char* particles;
    };
    const Case cases[] = {{0, false, "skyhole"}, {1, true, "skyhole"}, {2, false, "skyhole"},
                          {3, false, "cloud"},   {4, true, "skyhole"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.index));
        buildStage(c.index);
        Ogre::SceneManager* sm = sceneManager();
        // The particle system named in the row must exist before destruction and be gone after it.
        ASSERT_TRUE(sm->hasParticleSystem(c.particles));
        EXPECT_NO_THROW(stage.reset());
        EXPECT_FALSE(sm->hasParticleSystem(c.particles));
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i);
            // All four box nodes must be destroyed with the stage, even on stages that never made
            // any.
            EXPECT_FALSE(sm->hasSceneNode("up_node" + n));
            // The entities stay, detached, until the next stage clears the scene.
            EXPECT_EQ(sm->hasEntity("up_entity" + n), c.updrafts);
            if (c.updrafts) {
                EXPECT_EQ(sm->getEntity("up_entity" + n)->getParentSceneNode(), nullptr);
            }
        }
    }
}

TEST_F(StageArenaTest, UpdraftStageLeavesNodesItDidNotMakeAlone)
{
    auto* earth = build<SVStage1FrameListener>();
    Ogre::SceneManager* sm = sceneManager();
    // Someone else took the second box's node away; the stage must not reach for it.
    sm->destroySceneNode("up_node2");
    Ogre::SceneNode* stranger = sm->getRootSceneNode()->createChildSceneNode("up_node2");
    // The stranger shares only the name: destroying the stage must leave it in place while
    // up_node1 and up_node3 are removed.
    EXPECT_NO_THROW(stage.reset());
    EXPECT_TRUE(sm->hasSceneNode("up_node2"));
    EXPECT_EQ(sm->getSceneNode("up_node2"), stranger);
    EXPECT_FALSE(sm->hasSceneNode("up_node1"));
    EXPECT_FALSE(sm->hasSceneNode("up_node3"));
    (void)earth;
}

TEST_F(StageArenaTest, StageWithoutItsSceneDestroysNothing)
{
    // The listeners are made but createScene never runs, so their destruction must not touch an
    // up_node1 created outside them.
    for (int index = 0; index < stages::kStageCount; ++index) {
        world.reset();
        world = std::make_unique<SVWorld>(sceneManager(), 0);
        std::unique_ptr<SVActionFrameListener> never(createStageListener(index, nullptr, camera));
        Ogre::SceneNode* node = sceneManager()->getRootSceneNode()->createChildSceneNode("up_node1");
        EXPECT_NO_THROW(never.reset()) << index;
        EXPECT_TRUE(sceneManager()->hasSceneNode("up_node1")) << index;
        // The outside node is destroyed by the test itself, so the next index can create a node
        // with that name again.
        sceneManager()->destroySceneNode(node);
    }
    // Indices outside 0 to kStageCount − 1, such as 5 and −1, return null.
    EXPECT_EQ(createStageListener(5, nullptr, camera), nullptr);
    EXPECT_EQ(createStageListener(-1, nullptr, camera), nullptr);
}

TEST_F(StageArenaTest, UpdraftStagesBuildAgainAfterEachOther)
{
    // The first build is made outside EXPECT_NO_THROW; the rebuilds that follow reuse the same
    // node and entity names.
    build<SVStage1FrameListener>();
    EXPECT_NO_THROW(build<SVStage1FrameListener>());
    EXPECT_NO_THROW(build<SVTimeAttackFrameListener>());
    // After Earth and then Life, up_node1 stands at Life's (600, 200, 600), so the last build's
    // boxes are the ones in the scene.
    EXPECT_EQ(sceneManager()->getSceneNode("up_node1")->getPosition(), Ogre::Vector3(600, 200, 600));
}

}
