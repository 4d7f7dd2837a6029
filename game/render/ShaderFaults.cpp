/*
 * Finds why a GPU program from the scripts does not build and turns the cause into a verdict.
 * programFault loads the program and, on an exception or a compile error, recovers the reason from
 * the engine's log through the caller's lookup. It then blames the script, a missing source file,
 * or a damaged one. hiddenParameterFault takes the parameter name out of an engine error and
 * blames the source when that name appears in it as an identifier but the engine found no such
 * constant.
 */
#include "game/render/ShaderFaults.h"

#include <OgreException.h>
#include <OgreGpuProgramManager.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreResourceGroupManager.h>

#include <cctype>

namespace Solvane {

namespace {

// The parameter that an engine error says a program does not have; empty for any other error.
std::string missingParameter(const std::string& error) {
    const std::string before = "Parameter called ";
    const std::size_t at = error.find(before);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + before.size();
    const std::size_t end = error.find(" does not exist", from);
    return end == std::string::npos ? "" : error.substr(from, end - from);
}

// Whether `text` holds `name` as an identifier of its own, not as a part of a longer one.
bool holdsIdentifier(const std::string& text, const std::string& name) {
    const auto inIdentifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        // Both neighbours of a match must be outside an identifier. For "tint", a match inside
        // "tint_scale" or "mytint" is rejected, but one in "float4 tint;" is accepted. The search
        // resumes one past each match so overlapping matches are still tried.
        if ((at == 0 || !inIdentifier(text[at - 1])) && (end == text.size() || !inIdentifier(text[end])))
            return true;
    }
    return false;
}

rules::Verdict sourceVerdict(rules::Damage damage, const Ogre::GpuProgramPtr& program,
                             const rules::ScriptDefinition& definition, const std::string& detail) {
    return {damage,
            program->getSourceFile(),
            damage == rules::Damage::ShaderMissing ? std::string() : program->getGroup(),
            rules::scriptKindOf(definition.kind)->described,
            definition.name,
            detail,
            0,
            definition.script};
}

}

Ogre::GpuProgramPtr listedProgram(const std::string& name, const std::string& kind) {
    const Ogre::GpuProgramType type = kind == "vertex_program" ? Ogre::GPT_VERTEX_PROGRAM : Ogre::GPT_FRAGMENT_PROGRAM;
    Ogre::GpuProgramPtr program =
        Ogre::HighLevelGpuProgramManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
    if (!program) {
        if (Ogre::GpuProgramManager* programs = Ogre::GpuProgramManager::getSingletonPtr())
            program = programs->getByName(name, Ogre::RGN_AUTODETECT, false);
    }
    // Any kind other than "vertex_program" is taken as a fragment program. A found program of the
    // other type gives null.
    return program && program->getType() == type ? program : Ogre::GpuProgramPtr();
}

std::optional<rules::Verdict> programFault(const rules::ScriptDefinition& definition, const LoggedLookup& logged) {
    const Ogre::GpuProgramPtr program = listedProgram(definition.name, definition.kind);
    std::string why;
    if (!program->isLoaded()) {
        try {
            program->load();
        } catch (const Ogre::Exception& e) {
            // When loading throws, the engine's own description becomes the reason and the log is
            // not consulted.
            why = e.getDescription();
        }
    }
    if (!program->hasCompileError() && why.empty())
        return std::nullopt;
    const std::string source = program->getSourceFile();
    // Log lines naming the quoted program are tried first, then those naming its source file, then
    // a fixed phrase.
    if (why.empty())
        why = logged("'" + definition.name + "'");
    if (why.empty() && !source.empty())
        why = logged(source);
    if (why.empty())
        why = "it does not build";
    // With no source file, the program's text lives in its script, so the script file carries the
    // blame.
    if (source.empty())
        return rules::Verdict{rules::Damage::Unbuilt,
                              definition.script,
                              program->getGroup(),
                              rules::scriptKindOf(definition.kind)->described,
                              definition.name,
                              why};
    // A source the program's group cannot find is reported as missing; only one that exists can
    // count as damaged.
    if (!Ogre::ResourceGroupManager::getSingleton().resourceExists(program->getGroup(), source))
        return sourceVerdict(rules::Damage::ShaderMissing, program, definition, "");
    return sourceVerdict(rules::Damage::ShaderDamaged, program, definition, why);
}

std::optional<rules::Verdict> hiddenParameterFault(const rules::ScriptDefinition& definition,
                                                   const std::string& error) {
    const std::string parameter = missingParameter(error);
    if (parameter.empty())
        return std::nullopt;
    const Ogre::GpuProgramPtr program = listedProgram(definition.name, definition.kind);
    // Each test rules out a case the source cannot explain: no program, an inline program, a name
    // absent from the source as an identifier, or a constant the engine did find.
    if (!program || program->getSourceFile().empty() || !holdsIdentifier(program->getSource(), parameter) ||
        program->getDefaultParameters()->_findNamedConstantDefinition(parameter))
        return std::nullopt;
    return sourceVerdict(rules::Damage::ShaderDamaged, program, definition, error);
}

}
