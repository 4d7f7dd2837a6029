// Under X with the GL render system: the warm-up draws what the play can show, through the
// bloom too, and leaves the window as the scenes expect it.
#include "game/render/CompositorCheck.h"
#include "game/render/SVHighQualityScripts.h"
#include "game/render/ShaderWarmUp.h"
#include "game/rules/ResultRules.h"
#include "tests/game/render/GLRoot.h"

#include <Ogre.h>
#include <OgreCompositorManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreRenderObjectListener.h>
#include <OgreRenderTargetListener.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Solvane;

namespace {

// What the window's draws drew, in whatever scene manager the drawn viewport shows.
class DrawnRecord : public Ogre::RenderTargetListener, public Ogre::RenderObjectListener {
public:
    // The record registers itself on the target here and removes itself in the destructor, so only
    // draws made during its lifetime are recorded; the tests keep it in a block that ends before
    // the window's state is checked.
    explicit DrawnRecord(Ogre::RenderTarget* target) : mTarget(target) { mTarget->addListener(this); }
    ~DrawnRecord() override { mTarget->removeListener(this); }

    // Object listeners belong to scene managers, not to render targets. Each viewport update
    // therefore adds this record to the scene manager its camera shows, and mListened keeps that
    // to once per manager. Scenes the warm-up switches to are recorded as well.
    void preViewportUpdate(const Ogre::RenderTargetViewportEvent& event) override
    {
        Ogre::SceneManager* scene = event.source->getCamera()->getSceneManager();
        if (mListened.insert(scene).second)
            scene->addRenderObjectListener(this);
    }
    // For each object drawn, the material name is reached through pass, then technique, then
    // material. Mesh names come only from sub-entities, so overlays and rectangles add materials
    // and programs but no meshes.
    void notifyRenderSingleObject(Ogre::Renderable* renderable, const Ogre::Pass* pass,
                                  const Ogre::AutoParamDataSource*, const Ogre::LightList*, bool) override
    {
        materials.insert(pass->getParent()->getParent()->getName());
        if (pass->hasFragmentProgram())
            fragmentPrograms.insert(pass->getFragmentProgram()->getName());
        if (const auto* sub = dynamic_cast<const Ogre::SubEntity*>(renderable))
            meshes.insert(sub->getParent()->getMesh()->getName());
    }

    std::set<std::string> materials;
    std::set<std::string> fragmentPrograms;
    std::set<std::string> meshes;

private:
    Ogre::RenderTarget* mTarget;
    std::set<Ogre::SceneManager*> mListened;
};


// Used after a warm-up to check that no viewport of the window is left with a compositor chain.
bool anyChain(Ogre::RenderTarget* target)
{
    for (unsigned short i = 0; i < target->getNumViewports(); ++i) {
        if (Ogre::CompositorManager::getSingleton().hasCompositorChain(target->getViewport(i)))
            return true;
    }
    return false;
}

// Only materials with a non-empty origin, meaning those read from a script, are kept; materials
// created in code have no origin and are left out.
std::vector<Ogre::MaterialPtr> scriptMaterials()
{
    std::vector<Ogre::MaterialPtr> found;
    Ogre::ResourceManager::ResourceMapIterator materials = Ogre::MaterialManager::getSingleton().getResourceIterator();
    while (materials.hasMoreElements()) {
        const Ogre::MaterialPtr material = Ogre::static_pointer_cast<Ogre::Material>(materials.getNext());
        if (!material->getOrigin().empty())
            found.push_back(material);
    }
    return found;
}

// A sky box's material: a cube map in its first unit. The stage draws its own from its first
// frame.
bool isSky(const Ogre::MaterialPtr& material)
{
    // Only the first pass of the first technique is looked at.
    const Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    return pass->getNumTextureUnitStates() > 0 &&
           pass->getTextureUnitState(0)->getTextureType() == Ogre::TEX_TYPE_CUBE_MAP;
}

bool isProgrammed(const Ogre::MaterialPtr& material)
{
    for (const Ogre::Technique* technique : material->getTechniques()) {
        for (const Ogre::Pass* pass : technique->getPasses()) {
            if (pass->isProgrammable())
                return true;
        }
    }
    return false;
}

// The compositor draws copies of the bloom's materials, with their programs.
void expectTheBloomsProgramsDrawn(const DrawnRecord& drawn)
{
    // Collects the fragment programs of the materials whose script SVHighQualityScripts marks as
    // high-quality only, and expects each of those programs to have been drawn. The match is on
    // program names, not material names, because the compositor draws copies of these materials.
    std::set<std::string> programs;
    for (const Ogre::MaterialPtr& material : scriptMaterials()) {
        if (!SVHighQualityScripts::onlyForHighQuality(material->getOrigin()))
            continue;
        for (const Ogre::Technique* technique : material->getTechniques()) {
            for (const Ogre::Pass* pass : technique->getPasses()) {
                if (pass->hasFragmentProgram())
                    programs.insert(pass->getFragmentProgram()->getName());
            }
        }
    }
    // Without this, an empty set would let the loop below pass without checking anything.
    ASSERT_FALSE(programs.empty()) << "the data set's bloom has no programs";
    for (const std::string& program : programs)
        EXPECT_TRUE(drawn.fragmentPrograms.count(program)) << "bloom program " << program;
}

}

TEST(ShaderWarmUpGL, PlayDrawsEveryMeshAndMaterialThroughTheBloomTooThenLeavesTheWindowAsItWas)
{
    GLRoot& gl = GLRoot::get();
    // As the set-up has them by then.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Later only meshes that are loaded and have sub-meshes are required to be drawn, so loading
    // every mesh of every group here makes that check cover all of them.
    for (const Ogre::String& group : groups.getResourceGroups()) {
        const Ogre::StringVectorPtr names = groups.findResourceNames(group, "*.mesh");
        for (const Ogre::String& mesh : *names)
            Ogre::MeshManager::getSingleton().load(mesh, group);
    }
    // The warm-up may add viewports, but it must remove them again; the count is compared
    // afterwards.
    const unsigned short viewports = gl.window->getNumViewports();
    // One overlay shown beforehand, as a scene would have it; the warm-up shows the others.
    std::map<std::string, bool> shown;
    Ogre::OverlayManager::OverlayMapIterator overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
    // The iterator's first overlay is shown and the rest are hidden, and shown records this. With
    // overlays A, B and C, for example, A must be visible again after the warm-up and B and C
    // hidden, even though the warm-up shows them all.
    for (bool first = true; overlays.hasMoreElements(); first = false) {
        Ogre::Overlay* overlay = overlays.getNext();
        first ? overlay->show() : overlay->hide();
        shown[overlay->getName()] = first;
    }
    {
        DrawnRecord drawn(gl.window);
        warmUpPlay(gl.window, gl.overlays, "HDR");

        Ogre::ResourceManager::ResourceMapIterator meshes = Ogre::MeshManager::getSingleton().getResourceIterator();
        while (meshes.hasMoreElements()) {
            const Ogre::MeshPtr mesh = Ogre::static_pointer_cast<Ogre::Mesh>(meshes.getNext());
            if (mesh->isLoaded() && mesh->getNumSubMeshes() > 0) {
                EXPECT_TRUE(drawn.meshes.count(mesh->getName())) << "mesh " << mesh->getName();
            }
        }
        for (const Ogre::MaterialPtr& material : scriptMaterials()) {
            // Bloom-only materials are left out because they are checked by program at
            // expectTheBloomsProgramsDrawn. Sky boxes are left out because the stage draws its
            // own.
            if (!SVHighQualityScripts::onlyForHighQuality(material->getOrigin()) && !isSky(material)) {
                EXPECT_TRUE(drawn.materials.count(material->getName())) << "material " << material->getName();
            }
        }
        expectTheBloomsProgramsDrawn(drawn);
    }
    EXPECT_EQ(gl.window->getNumViewports(), viewports);
    EXPECT_FALSE(anyChain(gl.window));
    for (const auto& overlay : shown)
        EXPECT_EQ(Ogre::OverlayManager::getSingleton().getByName(overlay.first)->isVisible(), overlay.second)
            << "overlay " << overlay.first;
}

TEST(ShaderWarmUpGL, ProgramsDrawsTheMaterialsWithProgramsThroughTheBloomTooThenLeavesTheWindowAsItWas)
{
    GLRoot& gl = GLRoot::get();
    const unsigned short viewports = gl.window->getNumViewports();
    {
        DrawnRecord drawn(gl.window);
        // Unlike warmUpPlay, this takes no overlay system. Only script materials with programs,
        // bloom-only ones excepted, are required to be drawn.
        warmUpPrograms(gl.window, "HDR");
        // Guards against a pass with nothing checked when the data set has no such material.
        bool some = false;
        for (const Ogre::MaterialPtr& material : scriptMaterials()) {
            if (SVHighQualityScripts::onlyForHighQuality(material->getOrigin()) || !isProgrammed(material))
                continue;
            some = true;
            EXPECT_TRUE(drawn.materials.count(material->getName())) << "material " << material->getName();
        }
        EXPECT_TRUE(some) << "the data set has no material with programs";
        expectTheBloomsProgramsDrawn(drawn);
    }
    EXPECT_EQ(gl.window->getNumViewports(), viewports);
    EXPECT_FALSE(anyChain(gl.window));
}

TEST(ShaderWarmUpGL, CompositorCheckLeavesTheViewportAsItFoundIt)
{
    GLRoot& gl = GLRoot::get();
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    struct Case {
        const char* name;
        const char* compositor;
        bool drawn;
        bool chainBefore;  // the viewport holds a chain of its own before the check
    };
    const Case cases[] = {
        {"built and compiled", "HDR", false, false},
        {"drawn through", "HDR", true, false},
        {"missing", "NoSuchCompositor", false, false},
        {"beside a chain the viewport had", "HDR", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // getCompositorChain creates a chain for the viewport when it has none, giving the check a
        // chain of the viewport's own to leave in place.
        if (c.chainBefore)
            compositors.getCompositorChain(gl.viewport);
        bool drew = false;
        const std::function<void()> draw = [&] {
            drew = true;
            gl.window->update(false);
        };
        // An empty function is passed in the cases that must not draw.
        checkCompositor(gl.viewport, c.compositor, c.drawn ? draw : std::function<void()>());
        // The draw is expected only when the case asks for it and the compositor exists; for
        // "NoSuchCompositor" the callback must never run.
        EXPECT_EQ(drew, c.drawn && std::string(c.compositor) == "HDR");
        EXPECT_EQ(compositors.hasCompositorChain(gl.viewport), c.chainBefore);
        // A chain that was there before must still be there, with no compositor instances. It is
        // then removed so the next case starts without a chain.
        if (c.chainBefore) {
            EXPECT_EQ(compositors.getCompositorChain(gl.viewport)->getCompositorInstances().size(), 0u);
            compositors.removeCompositorChain(gl.viewport);
        }
    }
}

TEST(ShaderWarmUpGL, PlayLeavesAPictureHeldBackUnloaded)
{
    GLRoot& gl = GLRoot::get();
    const Ogre::MaterialPtr background =
        Ogre::MaterialManager::getSingleton().getByName(rules::resultBackgroundName(2), "General");
    ASSERT_TRUE(background);
    // The picture is the texture in the first unit of the background's first pass.
    const Ogre::String picture = background->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureName();
    // The material and its texture are both unloaded first, so any load during the warm-up would
    // show in the checks below.
    background->unload();
    Ogre::TextureManager::getSingleton().unload(picture, "General");
    // As the result's backgrounds are held back while the scripts are read.
    background->setBackgroundLoaded(true);

    warmUpPlay(gl.window, gl.overlays, "");

    // The test passes if the texture is gone or still unloaded. Either way, warmUpPlay must not
    // have loaded a picture whose material is held back.
    const Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(picture, "General");
    EXPECT_FALSE(texture && texture->isLoaded()) << picture;
    EXPECT_FALSE(background->isLoaded());
}
