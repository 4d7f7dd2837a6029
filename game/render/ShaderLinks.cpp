/*
 * Checks that the vertex and fragment GLSL programs of each pass in the scripts' materials link,
 * and ends the game when a pair does not. checkShaderLinks walks materials, techniques and passes.
 * It gathers each program with the programs it attaches, and tries each distinct pair once. It
 * reads back the engine's own link first and otherwise links the sources through the platform
 * layer. On failure, refuse asks the link-blame rules which stage's own or attached sources the GL
 * log points at, then throws a described verdict.
 */
#include "game/render/ShaderLinks.h"

#include "game/rules/LinkBlame.h"
#include "game/rules/Verdicts.h"
#include "platform/ShaderLink.h"

#include <OgreException.h>
#include <OgreGpuProgram.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>

#include <set>
#include <utility>
#include <vector>

namespace Solvane {

namespace {

using Programs = std::vector<Ogre::GpuProgramPtr>;

// "a", "a and b", "a, b and c".
std::string listed(const Programs& programs, std::string (*name)(const Ogre::GpuProgramPtr&)) {
    std::string text;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (i > 0)
            text += i + 1 == programs.size() ? " and " : ", ";
        text += name(programs[i]);
    }
    return text;
}

std::string fileOf(const Ogre::GpuProgramPtr& program) { return program->getSourceFile(); }

// A program the engine will link: GLSL, from a script, built from one source file, read, and
// compiled without an error.
bool linkable(const Ogre::GpuProgramPtr& program) {
    return program && program->getLanguage() == "glsl" && !program->getOrigin().empty() &&
           !program->getSourceFile().empty() && !program->getSource().empty() && !program->hasCompileError();
}

// `program`, then the programs it attaches and theirs, each once, as the engine links them into
// one; false when one of them is not linkable. The engine reads an attached program's source
// without loading it.
bool gather(const Ogre::GpuProgramPtr& program, Programs& into) {
    // One unlinkable program anywhere in the chain drops the whole pass from the check instead of
    // failing it.
    if (!linkable(program))
        return false;
    for (const Ogre::GpuProgramPtr& known : into) {
        // A program already gathered stops here, so an attach cycle or a program attached twice
        // neither recurses forever nor is linked twice.
        if (known == program)
            return true;
    }
    into.push_back(program);
    for (const Ogre::String& name : Ogre::StringUtil::split(program->getParameter("attach"), " \t")) {
        if (name.empty())
            continue;
        const Ogre::GpuProgramPtr attached =
            Ogre::HighLevelGpuProgramManager::getSingleton().getByName(name, program->getGroup());
        if (!gather(attached, into))
            return false;
    }
    return true;
}

Platform::ShaderSources sourcesOf(const Programs& vertex, const Programs& fragment) {
    Platform::ShaderSources sources;
    for (const Ogre::GpuProgramPtr& program : vertex)
        sources.vertex.push_back(program->getSource());
    for (const Ogre::GpuProgramPtr& program : fragment)
        sources.fragment.push_back(program->getSource());
    return sources;
}

// Ends the game naming the shaders the GL's words blame; the others only by their files.
void refuse(const Programs& vertex, const Programs& fragment, std::string log) {
    // Trailing blanks are cut, so an all-blank log becomes empty. Line breaks become spaces, so
    // the log fits the one-line verdict text.
    log.erase(log.find_last_not_of(" \t\r\n") + 1);
    for (char& c : log) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    const rules::LinkBlame blame =
        rules::linkBlame(log, {vertex.front()->getSource(), vertex.size() > 1},
                         {fragment.front()->getSource(), fragment.size() > 1});
    Programs damaged, others;
    const auto sort = [&](const Programs& stage, bool own, bool attached) {
        for (std::size_t i = 0; i < stage.size(); ++i)
            ((i == 0 ? own : attached) ? damaged : others).push_back(stage[i]);
    };
    sort(vertex, blame.vertexOwn, blame.vertexAttached);
    sort(fragment, blame.fragmentOwn, blame.fragmentAttached);
    const std::string with = others.empty() ? "" : " with " + listed(others, fileOf);
    rules::Verdict verdict;
    // One blamed program gets a verdict naming it, its kind and its script. Several get one
    // verdict listing their files, with "together" when no other file is left to name.
    if (damaged.size() == 1) {
        const Ogre::GpuProgramPtr& shader = damaged.front();
        const char* kind = shader->getType() == Ogre::GPT_VERTEX_PROGRAM ? "vertex program" : "fragment program";
        verdict = {rules::Damage::ShaderDamaged, shader->getSourceFile(), shader->getGroup(), kind, shader->getName(),
                   "it does not link" + with + ": " + log, 0, shader->getOrigin()};
    } else {
        verdict = {rules::Damage::ShadersDamaged, listed(damaged, fileOf), damaged.front()->getGroup(), "", "",
                   "they do not link" + (with.empty() ? std::string(" together") : with) + ": " + log};
    }
    // The throw leaves checkShaderLinks at the first failing pair, so later pairs go unchecked.
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, rules::describe({verdict}), "checkShaderLinks");
}

}

void checkShaderLinks() {
    // Keyed by the pass's own two programs, so materials sharing that pair are linked only once.
    std::set<std::pair<const Ogre::GpuProgram*, const Ogre::GpuProgram*>> tried;
    Ogre::ResourceManager::ResourceMapIterator materials = Ogre::MaterialManager::getSingleton().getResourceIterator();
    while (materials.hasMoreElements()) {
        const Ogre::MaterialPtr material = Ogre::static_pointer_cast<Ogre::Material>(materials.getNext());
        // Materials with no origin did not come from a script, so there is no script to blame for
        // them.
        if (material->getOrigin().empty())
            continue;
        for (const Ogre::Technique* technique : material->getTechniques()) {
            for (const Ogre::Pass* pass : technique->getPasses()) {
                if (!pass->hasVertexProgram() || !pass->hasFragmentProgram())
                    continue;
                const Ogre::GpuProgramPtr& vertexProgram = pass->getVertexProgram();
                const Ogre::GpuProgramPtr& fragmentProgram = pass->getFragmentProgram();
                Programs vertex, fragment;
                // Because || short-circuits, a pair is recorded only after both chains gather, and
                // an unlinkable pair is never inserted.
                if (!gather(vertexProgram, vertex) || !gather(fragmentProgram, fragment) ||
                    !tried.insert({vertexProgram.get(), fragmentProgram.get()}).second)
                    continue;
                const Platform::ShaderSources sources = sourcesOf(vertex, fragment);
                std::string log;
                const Platform::LinkState linked = Platform::engineLink(sources, log);
                // NotMade means the engine never linked this pair during the warm-up, so
                // shadersLink links the sources here and writes to the same log.
                if (linked == Platform::LinkState::Linked ||
                    (linked == Platform::LinkState::NotMade && Platform::shadersLink(sources, log)))
                    continue;
                refuse(vertex, fragment, log);
            }
        }
    }
}

}
