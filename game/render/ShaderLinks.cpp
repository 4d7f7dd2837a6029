#include "game/render/ShaderLinks.h"

#include "platform/ShaderLink.h"

#include <OgreException.h>
#include <OgreGpuProgram.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include <set>
#include <utility>

namespace Solvane {

namespace {

// A shader the way its message names it: its file, group, program and script.
std::string described(const Ogre::GpuProgramPtr& program) {
    const char* kind = program->getType() == Ogre::GPT_VERTEX_PROGRAM ? "vertex" : "fragment";
    return program->getSourceFile() + " of resource group " + program->getGroup() + ", the source of " + kind +
           " program " + program->getName() + " in " + program->getOrigin();
}

// A pair the engine will link: GLSL, from a script, and built from one source file each.
bool linkable(const Ogre::GpuProgramPtr& program) {
    return program && program->getLanguage() == "glsl" && !program->getOrigin().empty() &&
           !program->getSourceFile().empty() && program->isLoaded() && !program->hasCompileError() &&
           program->getParameter("attach").empty();
}

// The GL names the stage it blames; otherwise the pair is.
void refuse(const Ogre::GpuProgramPtr& vertex, const Ogre::GpuProgramPtr& fragment, std::string log) {
    log.erase(log.find_last_not_of(" \t\r\n") + 1);
    for (char& c : log) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    const bool vertexNamed = log.find("vertex shader") != std::string::npos;
    const bool fragmentNamed = log.find("fragment shader") != std::string::npos;
    std::string message;
    if (vertexNamed != fragmentNamed) {
        const Ogre::GpuProgramPtr& damaged = vertexNamed ? vertex : fragment;
        const Ogre::GpuProgramPtr& other = vertexNamed ? fragment : vertex;
        message = "Shader " + described(damaged) + ", is damaged: it does not link with " + other->getSourceFile() +
                  ": " + log;
    } else {
        message = "Shaders " + described(vertex) + " and " + described(fragment) + " do not link: " + log;
    }
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, message, "checkShaderLinks");
}

}

void checkShaderLinks() {
    std::set<std::pair<const Ogre::GpuProgram*, const Ogre::GpuProgram*>> tried;
    Ogre::ResourceManager::ResourceMapIterator materials = Ogre::MaterialManager::getSingleton().getResourceIterator();
    while (materials.hasMoreElements()) {
        const Ogre::MaterialPtr material = Ogre::static_pointer_cast<Ogre::Material>(materials.getNext());
        if (material->getOrigin().empty())
            continue;
        for (const Ogre::Technique* technique : material->getTechniques()) {
            for (const Ogre::Pass* pass : technique->getPasses()) {
                if (!pass->hasVertexProgram() || !pass->hasFragmentProgram())
                    continue;
                const Ogre::GpuProgramPtr& vertex = pass->getVertexProgram();
                const Ogre::GpuProgramPtr& fragment = pass->getFragmentProgram();
                if (!linkable(vertex) || !linkable(fragment) || !tried.insert({vertex.get(), fragment.get()}).second)
                    continue;
                std::string log;
                if (!Platform::shadersLink(vertex->getSource(), fragment->getSource(), log))
                    refuse(vertex, fragment, log);
            }
        }
    }
}

}
