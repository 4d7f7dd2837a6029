/*
 * Loads the game's assets through the HeadlessOgre instance and checks what the game relies on. It
 * covers a skinned probe mesh and its animation, materials, particle templates, overlays and
 * fonts, the sound file's header, and picture sizes. The kActorMeshes table drives four tests:
 * bone movement per animation, mesh bounds against collision shapes, vertex buffer layout, and
 * skinned poses inside collision boxes. largestBoneMove, keysAndBetween and posedVertices pose
 * skeletons by hand so that no frame has to be rendered. Each test that creates an entity or
 * particle system in the shared scene manager destroys it before it ends.
 */
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <OgreFontManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreParticleSystem.h>
#include <OgreSkeletonInstance.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

class AssetLoadTest : public ::testing::Test {
protected:
    // The fixture only borrows this pointer and never deletes it; every test reaches the scene
    // manager and resource groups through it.
    void SetUp() override { ogre = &TestSupport::HeadlessOgre::get(); }
    TestSupport::HeadlessOgre* ogre = nullptr;
};

// The probe's Sway animation lasts 1 s, so adding 0.25 s to a freshly enabled state leaves its
// time position at 0.25 without wrapping.
TEST_F(AssetLoadTest, SkinnedMeshCarriesItsAnimation) {
    Ogre::SceneManager* sm = ogre->sceneManager();
    Ogre::Entity* entity = sm->createEntity("probe", "core_probe.mesh");
    ASSERT_TRUE(entity->hasSkeleton());
    Ogre::AnimationState* sway = entity->getAnimationState("Sway");
    EXPECT_FLOAT_EQ(sway->getLength(), 1.0f);
    sway->setEnabled(true);
    sway->addTime(0.25f);
    EXPECT_FLOAT_EQ(sway->getTimePosition(), 0.25f);
    sm->destroyEntity(entity);
}

// The material must be loaded before its first technique and pass are read; the test expects
// exactly one texture unit, using white.png.
TEST_F(AssetLoadTest, MaterialHasAnEditableTextureUnit) {
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName("core/white");
    ASSERT_TRUE(material);
    material->load();
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    ASSERT_EQ(pass->getNumTextureUnitStates(), 1u);
    EXPECT_EQ(pass->getTextureUnitState(0)->getTextureName(), "white.png");
}

TEST_F(AssetLoadTest, ParticleTemplateHasAnEmitter) {
    Ogre::ParticleSystem* system = ogre->sceneManager()->createParticleSystem("probe_ps", "core/probe");
    EXPECT_GE(system->getNumEmitters(), 1u);
    ogre->sceneManager()->destroyParticleSystem(system);
}

TEST_F(AssetLoadTest, OverlayWithTextAreaUsesOurFont) {
    Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName("core/probe");
    ASSERT_NE(overlay, nullptr);
    Ogre::OverlayElement* text = Ogre::OverlayManager::getSingleton().getOverlayElement("core/probe/text");
    EXPECT_EQ(text->getCaption(), "Probe");
    EXPECT_EQ(text->getParameter("font_name"), "SVFont");
    for (const char* font : {"SVFont", "SVFontBold", "SVFontJP"})
        EXPECT_TRUE(Ogre::FontManager::getSingleton().getByName(font)) << font;
}

// An MP3 opens either with an ID3 tag, whose first three bytes are "ID3", or directly with a
// frame. A frame starts with 0xFF followed by a byte whose top three bits are set, which together
// make the 11 sync bits. The size check rejects a file that is only a header.
TEST_F(AssetLoadTest, SoundIsAnMp3InGeneral) {
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource("001.mp3", "General");
    ASSERT_TRUE(stream);
    unsigned char head[3] = {0, 0, 0};
    ASSERT_EQ(stream->read(head, 3), 3u);
    const bool id3 = head[0] == 'I' && head[1] == 'D' && head[2] == '3';
    const bool frameSync = head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || frameSync);
    EXPECT_GT(stream->size(), 1000u);
}

// The actors' meshes, each with the animations the game asks of it and its collision shape
// in mesh units (the collision size divided by the actor's node scale).
struct ActorMesh {
    // The file name that MeshManager and createEntity look up in the resource groups.
    const char* mesh;
    // Animation names that must exist on the entity; each is checked for bone movement, and, when
    // posedInsideBox is set, for staying inside the box.
    std::vector<const char*> animations;
    bool box;                    // a box of these half sizes, otherwise a sphere of radius x
    // Half sizes per axis. Sphere entries repeat the radius on all three axes, since the bounds
    // test and length() read every axis.
    Ogre::Vector3 collisionHalfSize;
    bool trailsBehind;           // parts reach back past the collision shape (a tail)
    bool posedInsideBox = false; // every pose of its animations stays inside the box
};

// Entries with five values keep posedInsideBox false, so only cuber.mesh and spear.mesh are
// checked pose by pose. snake.mesh alone sets trailsBehind, which frees one side of its z axis in
// the bounds test.
const ActorMesh kActorMeshes[] = {
    {"solvane.mesh", {"Walk", "Run", "RunTurnR", "RunTurnL"}, false, {2.7f, 2.7f, 2.7f}, false},
    {"baller.mesh", {"Walk"}, false, {3, 3, 3}, false},
    {"triangler.mesh", {"Walk"}, false, {3, 3, 3}, false},
    {"cuber.mesh", {"Action"}, true, {10, 10, 10}, false, true},
    {"chakram.mesh", {"Walk"}, false, {5, 5, 5}, false},
    {"star.mesh", {"Action"}, false, {5, 5, 5}, false},
    {"boss.mesh", {"Walk"}, false, {10, 10, 10}, false},
    {"snake.mesh", {"Walk", "Attack"}, false, {2, 2, 2}, true},
    // The Spear's box is long along its own x, across the way it drives (its z): it is drawn
    // in that box, flying broadside.
    {"spear.mesh", {"Walk"}, true, {12.5f, 2.5f, 2.5f}, false, true},
};

// Largest distance any bone moves, and largest angle any bone turns, between the binding
// pose and the poses of the animation at a few times through it.
void largestBoneMove(Ogre::Entity* entity, Ogre::AnimationState* state, Ogre::Real* distance,
                     Ogre::Radian* angle)
{
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    // Returns every bone to the binding pose, manually controlled ones included. _updateTransforms
    // then computes the derived positions and orientations that are recorded as the rest pose.
    skeleton->reset(true);
    skeleton->_updateTransforms();
    std::vector<Ogre::Vector3> restPositions;
    std::vector<Ogre::Quaternion> restOrientations;
    for (unsigned short i = 0; i < skeleton->getNumBones(); ++i) {
        restPositions.push_back(skeleton->getBone(i)->_getDerivedPosition());
        restOrientations.push_back(skeleton->getBone(i)->_getDerivedOrientation());
    }
    *distance = 0;
    *angle = 0;
    // Every other state is disabled so that only the state under test drives the skeleton; another
    // enabled animation would be blended into the measured pose.
    Ogre::AnimationStateSet* states = entity->getAllAnimationStates();
    for (auto& named : states->getAnimationStates())
        named.second->setEnabled(false);
    state->setEnabled(true);
    state->setWeight(1);
    // Seven samples, from 1/8 to 7/8 of the length, leave out the start and the end, where a
    // looping animation may sit at its binding pose.
    for (Ogre::Real fraction : {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}) {
        state->setTimePosition(state->getLength() * fraction);
        skeleton->setAnimationState(*states);
        skeleton->_updateTransforms();
        for (unsigned short i = 0; i < skeleton->getNumBones(); ++i) {
            const Ogre::Bone* bone = skeleton->getBone(i);
            *distance = std::max(*distance, bone->_getDerivedPosition().distance(restPositions[i]));
            Ogre::Radian turn;
            Ogre::Vector3 axis;
            (bone->_getDerivedOrientation() * restOrientations[i].Inverse()).ToAngleAxis(turn, axis);
            // ToAngleAxis can report a turn above pi. The same rotation taken the short way is two
            // pi minus that, so 270 degrees counts as 90.
            if (turn > Ogre::Radian(Ogre::Math::PI))
                turn = Ogre::Radian(Ogre::Math::TWO_PI) - turn;
            *angle = std::max(*angle, turn);
        }
    }
    // The state is left disabled so that the next call, or the next animation of the same entity,
    // starts from a clean set.
    state->setEnabled(false);
}

TEST_F(AssetLoadTest, EveryActorAnimationMovesABone) {
    Ogre::SceneManager* sm = ogre->sceneManager();
    for (const ActorMesh& actor : kActorMeshes) {
        Ogre::Entity* entity = sm->createEntity(std::string("actor_") + actor.mesh, actor.mesh);
        ASSERT_TRUE(entity->hasSkeleton()) << actor.mesh;
        // The length of the half-size vector. For baller's {3, 3, 3} that is about 5.196, so a
        // bone must move more than about 0.156 units unless it turns more than 10 degrees.
        const Ogre::Real size = actor.collisionHalfSize.length();
        for (const char* name : actor.animations) {
            Ogre::AnimationState* state = entity->getAnimationState(name);
            EXPECT_GT(state->getLength(), 0) << actor.mesh << " " << name;
            Ogre::Real distance = 0;
            Ogre::Radian angle;
            largestBoneMove(entity, state, &distance, &angle);
            // A part moves by a visible share of the actor's size, or turns by a visible angle.
            EXPECT_TRUE(distance > 0.03f * size || angle > Ogre::Degree(10))
                << actor.mesh << " " << name << ": moves " << distance << ", turns "
                << Ogre::Degree(angle).valueDegrees() << " degrees";
        }
        // Frees the entity from the shared scene manager before the next actor is created.
        sm->destroyEntity(entity);
    }
}

TEST_F(AssetLoadTest, ActorMeshesMatchTheirCollisionSize) {
    // What is hit is what is seen: no side of a mesh reaches far past its collision shape,
    // a box is filled along every axis, and a sphere at least along its widest one.
    for (const ActorMesh& actor : kActorMeshes) {
        // low and high are how far the bounds reach from the origin on the negative and the
        // positive side of each axis. For cuber's box of half size 10, each side must lie above 7
        // and below 13.
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(actor.mesh, "General");
        const Ogre::AxisAlignedBox& bounds = mesh->getBounds();
        Ogre::Real widest = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const Ogre::Real expected = actor.collisionHalfSize[axis];
            const Ogre::Real low = -bounds.getMinimum()[axis], high = bounds.getMaximum()[axis];
            // For a trailing actor only the positive z side is capped, so the tail on the negative
            // z side may reach any length.
            const bool tail = actor.trailsBehind && axis == 2;
            EXPECT_LT(tail ? high : std::max(low, high), 1.3f * expected) << actor.mesh << " axis " << axis;
            if (actor.box) {
                EXPECT_GT(std::min(low, high), 0.7f * expected) << actor.mesh << " axis " << axis;
            }
            // widest is the largest, over the three axes, of each axis's shorter side. For snake,
            // with radius 2, some axis must reach more than 1.6 on both sides.
            widest = std::max(widest, std::min(low, high));
        }
        EXPECT_GT(widest, 0.8f * actor.collisionHalfSize.x) << actor.mesh;
    }
}

// The keyframe times of an animation, and the times half-way between them, where its
// tracks are interpolated.
std::vector<Ogre::Real> keysAndBetween(const Ogre::Animation* animation)
{
    // Key times are gathered from every node track, then sorted and made unique by exact equality,
    // so a time shared by several bones appears once.
    std::vector<Ogre::Real> keys;
    for (const auto& track : animation->_getNodeTrackList()) {
        for (unsigned short k = 0; k < track.second->getNumKeyFrames(); ++k)
            keys.push_back(track.second->getKeyFrame(k)->getTime());
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<Ogre::Real> times;
    // Midpoints are placed between neighbouring keys: keys {0, 0.5, 1} give {0, 0.25, 0.5, 0.75,
    // 1}. A single key gives itself alone, and no tracks give an empty list.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        times.push_back(keys[k]);
        if (k + 1 < keys.size())
            times.push_back((keys[k] + keys[k + 1]) / 2);
    }
    return times;
}

// The mesh's vertices in the pose its skeleton holds, each moved by the bones it is assigned
// to, as skinning moves it.
std::vector<Ogre::Vector3> posedVertices(Ogre::Entity* entity)
{
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    std::vector<Ogre::Affine3> bones(skeleton->getNumBones());
    // Fills one transform per bone for the pose the skeleton holds. Each transform takes a vertex
    // from the binding pose to its place in that pose, as the skinning code does.
    skeleton->_getBoneMatrices(bones.data());
    const Ogre::MeshPtr& mesh = entity->getMesh();
    std::vector<Ogre::Vector3> posed;
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes()) {
        // A submesh reads either the mesh's shared vertex data with the mesh-level bone
        // assignments, or its own data with its own assignments. Shared vertices are visited again
        // for each submesh that uses them, which does not change the largest reach.
        const Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
        const auto& assignments = sub->useSharedVertices ? mesh->getBoneAssignments() : sub->getBoneAssignments();
        const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        const Ogre::HardwareVertexBufferSharedPtr& buffer = data->vertexBufferBinding->getBuffer(position->getSource());
        // The guard keeps the buffer locked read-only until this submesh is done. vertexStart
        // skips whole vertices of the buffer's stride before the first vertex is read.
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        unsigned char* vertex = static_cast<unsigned char*>(lock.pData) + data->vertexStart * buffer->getVertexSize();
        for (std::size_t v = 0; v < data->vertexCount; ++v, vertex += buffer->getVertexSize()) {
            float* p = nullptr;
            // The position is read as three floats, so the element is taken to be a three-float
            // position.
            position->baseVertexPointerToElement(vertex, &p);
            const Ogre::Vector3 rest(p[0], p[1], p[2]);
            Ogre::Vector3 moved = Ogre::Vector3::ZERO;
            Ogre::Real weights = 0;
            // Assignments are keyed by vertex index; each one adds its bone's transform of the
            // rest position, scaled by its weight.
            const auto bound = assignments.equal_range(v);
            for (auto a = bound.first; a != bound.second; ++a) {
                moved += a->second.weight * (bones[a->second.boneIndex] * rest);
                weights += a->second.weight;
            }
            // Weights must sum to one, or the blended position is scaled. Weights 0.6 and 0.4
            // pass, while a vertex with no assignment sums to 0, fails here, and is posed at the
            // origin.
            EXPECT_NEAR(weights, 1, 1e-4) << mesh->getName() << " vertex " << v;
            posed.push_back(moved);
        }
    }
    return posed;
}

TEST_F(AssetLoadTest, AnimatedActorsStayInsideTheirBox) {
    // What is hit is what is seen in every pose: in the binding pose, at every keyframe of each
    // animation and half-way between keys, no skinned vertex leaves the collision box.
    Ogre::SceneManager* sm = ogre->sceneManager();
    for (const ActorMesh& actor : kActorMeshes) {
        if (!actor.posedInsideBox)
            continue;
        Ogre::Entity* entity = sm->createEntity(std::string("posed_") + actor.mesh, actor.mesh);
        ASSERT_TRUE(entity->hasSkeleton()) << actor.mesh;
        Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
        Ogre::AnimationStateSet* states = entity->getAllAnimationStates();
        // With every state disabled, setAnimationState resets the skeleton to its binding pose,
        // which is the first pose measured.
        for (auto& named : states->getAnimationStates())
            named.second->setEnabled(false);
        const Ogre::AxisAlignedBox box(-actor.collisionHalfSize, actor.collisionHalfSize);
        // Folds each posed vertex into the first octant with abs and keeps the largest value per
        // axis. The result lies inside the box exactly when every vertex's reach on every axis is
        // within the half size.
        const auto reach = [&] {
            Ogre::Vector3 farthest = Ogre::Vector3::ZERO;
            for (const Ogre::Vector3& v : posedVertices(entity))
                farthest.makeCeil(Ogre::Vector3(std::abs(v.x), std::abs(v.y), std::abs(v.z)));
            return farthest;
        };
        skeleton->setAnimationState(*states);
        const Ogre::Vector3 atRest = reach();
        EXPECT_TRUE(box.contains(atRest)) << actor.mesh << " at rest reaches " << atRest << ", its box "
                                          << actor.collisionHalfSize;
        // Each animation is enabled alone with weight 1 and sampled at its keys and the midpoints
        // between them. It is disabled again so that it is not blended into the next animation.
        for (const char* name : actor.animations) {
            Ogre::AnimationState* state = entity->getAnimationState(name);
            state->setEnabled(true);
            state->setWeight(1);
            Ogre::Vector3 farthest = Ogre::Vector3::ZERO;
            std::string firstOut;
            for (Ogre::Real time : keysAndBetween(skeleton->getAnimation(name))) {
                state->setTimePosition(time);
                skeleton->setAnimationState(*states);
                const Ogre::Vector3 posed = reach();
                farthest.makeCeil(posed);
                // Only the first time outside the box is kept for the message, while farthest
                // collects the largest reach over all sampled times.
                if (!box.contains(posed) && firstOut.empty())
                    firstOut = std::to_string(time) + " s";
            }
            EXPECT_TRUE(firstOut.empty()) << actor.mesh << " " << name << " leaves its box first at " << firstOut
                                          << " and reaches " << farthest << ", its box " << actor.collisionHalfSize;
            state->setEnabled(false);
        }
        sm->destroyEntity(entity);
    }
}

TEST_F(AssetLoadTest, ActorMeshesKeepTheirColoursApartFromSkinnedPositions) {
    // Skinning rewrites only the buffer that holds positions and normals; colours in that
    // buffer would be drawn from undefined memory.
    for (const ActorMesh& actor : kActorMeshes) {
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(actor.mesh, "General");
        for (Ogre::SubMesh* sub : mesh->getSubMeshes()) {
            const Ogre::VertexDeclaration* decl = sub->useSharedVertices
                ? mesh->sharedVertexData->vertexDeclaration : sub->vertexData->vertexDeclaration;
            const Ogre::VertexElement* position = decl->findElementBySemantic(Ogre::VES_POSITION);
            const Ogre::VertexElement* colour = decl->findElementBySemantic(Ogre::VES_DIFFUSE);
            // Every actor mesh must carry both positions and diffuse colours, so a missing colour
            // element fails the test rather than skipping it.
            ASSERT_NE(position, nullptr) << actor.mesh;
            ASSERT_NE(colour, nullptr) << actor.mesh;
            EXPECT_NE(position->getSource(), colour->getSource()) << actor.mesh;
            EXPECT_TRUE(Ogre::MaterialManager::getSingleton().getByName(sub->getMaterialName()))
                << actor.mesh << " names a missing material " << sub->getMaterialName();
        }
    }
}

TEST_F(AssetLoadTest, BarrierIsAShellAroundThePlayer) {
    Ogre::MeshPtr barrier = Ogre::MeshManager::getSingleton().load("barrier.mesh", "General");
    // Each half size must exceed 2.7, the same value as the solvane.mesh collision entry.
    const Ogre::Vector3 half = barrier->getBounds().getHalfSize();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_GT(half[axis], 2.7f) << "axis " << axis;
    EXPECT_EQ(barrier->getSubMesh(0)->getMaterialName(), "action/barrier");
}

std::pair<unsigned, unsigned> pngSize(const std::string& name)
{
    // A PNG file opens with an 8-byte signature followed by the IHDR chunk's length and type, then
    // its width and height. The 24 bytes read here end just after the height.
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(name, "General");
    unsigned char head[24] = {};
    // Only bytes 1 to 3 are compared with "PNG". A short read or another format returns {0, 0},
    // which fails any size check against a drawn size above zero.
    if (stream->read(head, sizeof head) != sizeof head || head[1] != 'P' || head[2] != 'N' || head[3] != 'G')
        return {0, 0};
    // Reads a big-endian 32-bit value at the given offset, which puts the width at 16 and the
    // height at 20.
    auto word = [&](int at) {
        return unsigned(head[at]) << 24 | unsigned(head[at + 1]) << 16 | unsigned(head[at + 2]) << 8 | head[at + 3];
    };
    return {word(16), word(20)};
}

void collectPanels(Ogre::OverlayElement* element, std::vector<Ogre::OverlayElement*>& into) {
    // Text areas are left out because their material comes from their font, but their children are
    // still walked when they are containers.
    if (element->getTypeName() != "TextArea")
        into.push_back(element);
    if (element->isContainer()) {
        for (const auto& child : static_cast<Ogre::OverlayContainer*>(element)->getChildren())
            collectPanels(child.second, into);
    }
}

// Overlay pictures are drawn at their own size: mipmaps would only cost memory and start-up,
// and a mipmapped picture drawn slightly smaller than its size turns blurred.
TEST_F(AssetLoadTest, OverlayPicturesHaveNoMipmaps) {
    std::vector<Ogre::OverlayElement*> panels;
    Ogre::OverlayManager::OverlayMapIterator overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
    while (overlays.hasMoreElements()) {
        Ogre::Overlay* overlay = overlays.getNext();
        // The probe shares "white.png" with the actors, which are minified.
        if (overlay->getName() == "core/probe")
            continue;
        // Top-level containers are walked recursively, so nested panels are checked as well.
        for (Ogre::OverlayContainer* top : overlay->get2DElements())
            collectPanels(top, panels);
    }
    // Guards against a pass made of no checks, which would happen if no overlay with panels had
    // loaded.
    ASSERT_FALSE(panels.empty());
    for (Ogre::OverlayElement* panel : panels) {
        const Ogre::MaterialPtr& material = panel->getMaterial();
        // Panels without a material draw no texture, so there is nothing to check on them.
        if (!material)
            continue;
        for (const Ogre::Pass* pass : material->getTechnique(0)->getPasses()) {
            for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                EXPECT_EQ(0u, unit->getNumMipmaps()) << panel->getName() << " " << unit->getTextureName();
        }
    }
}

TEST_F(AssetLoadTest, PicturesAreAtLeastAsLargeAsTheyAreDrawn) {
    // Relative metrics are fractions of the 640 x 480 window.
    const char* elements[] = {"opening/copy", "opening/title", "system/close", "control/arrow", "control/point",
                              "control/shot", "control/special", "result/back1", "result/back2",
                              "result/back3", "result/back4", "result/back5", "result/back6"};
    // Relative sizes are multiplied by the window's pixels: an element 0.5 wide needs a texture at
    // least 320 pixels wide. Collecting the names in a set lets the last check confirm that no two
    // elements share a texture.
    std::set<std::string> textures;
    for (const char* name : elements) {
        Ogre::OverlayElement* element = Ogre::OverlayManager::getSingleton().getOverlayElement(name);
        ASSERT_EQ(element->getMetricsMode(), Ogre::GMM_RELATIVE) << name;
        const Ogre::MaterialPtr& material = element->getMaterial();
        ASSERT_TRUE(material) << name;
        const std::string texture =
            material->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureName();
        const std::pair<unsigned, unsigned> size = pngSize(texture);
        EXPECT_GE(size.first, element->getWidth() * 640) << name << " " << texture;
        EXPECT_GE(size.second, element->getHeight() * 480) << name << " " << texture;
        textures.insert(texture);
    }
    // The six result backgrounds and the two buttons are pictures of their own.
    EXPECT_EQ(textures.size(), std::size(elements));
}

}
