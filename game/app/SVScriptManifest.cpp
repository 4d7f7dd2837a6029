#include "game/app/SVScriptManifest.h"

#include "game/app/SVScriptReports.h"
#include "game/rules/ListDigest.h"

#include <OgreException.h>
#include <OgreFontManager.h>
#include <OgreGpuProgramManager.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

namespace Solvane {

namespace {

const char* const kEndWord = "end";
// Longer names and engine errors are cut in a message: a damaged file can hold megabytes
// where a name should be.
const std::size_t kNameBytes = 80;
const std::size_t kErrorBytes = 300;

// The first `bytes` of `text`, not cut inside a UTF-8 sequence, and "..." when it is longer.
std::string shortened(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

// An engine error on one line, as a part of the one line that ends the game: a shader
// compiler's lines are joined, and the line feed it ends with is dropped.
std::string quoted(const std::string& error) {
    std::string line = shortened(error, kErrorBytes);
    line.erase(line.find_last_not_of(" \t\r\n") + 1);
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line;
}

Ogre::GpuProgramPtr programOf(const std::string& name, Ogre::GpuProgramType type) {
    Ogre::GpuProgramPtr program =
        Ogre::HighLevelGpuProgramManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
    if (!program) {
        if (Ogre::GpuProgramManager* programs = Ogre::GpuProgramManager::getSingletonPtr())
            program = programs->getByName(name, Ogre::RGN_AUTODETECT, false);
    }
    return program && program->getType() == type ? program : Ogre::GpuProgramPtr();
}

// The managers' indexes only: nothing is loaded to find a definition. A definition counts only
// where its own script made it: the engine makes materials of its own for the names that a
// particle template asks for, and those satisfy a lookup by name. The game copes without a
// compositor (no bloom), so that is listed, for its script's errors, but not looked up.
struct Kind {
    const char* keyword;
    const char* described;
    std::string (*origin)(const std::string& name);  // "" when undefined; nullptr: not looked up
    bool program;
};

const Kind kKinds[] = {
    {"material", "material",
     [](const std::string& name) {
         const Ogre::MaterialPtr m = Ogre::MaterialManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
         return m ? m->getOrigin() : std::string();
     },
     false},
    {"particle_system", "particle template",
     [](const std::string& name) {
         const Ogre::ParticleSystem* t = Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
         return t ? t->getOrigin() : std::string();
     },
     false},
    {"overlay", "overlay",
     [](const std::string& name) {
         const Ogre::Overlay* o = Ogre::OverlayManager::getSingleton().getByName(name);
         return o ? o->getOrigin() : std::string();
     },
     false},
    {"font", "font",
     [](const std::string& name) {
         const Ogre::FontPtr f = Ogre::FontManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
         return f ? f->getOrigin() : std::string();
     },
     false},
    {"compositor", "compositor", nullptr, false},
    {"vertex_program", "vertex program",
     [](const std::string& name) {
         const Ogre::GpuProgramPtr p = programOf(name, Ogre::GPT_VERTEX_PROGRAM);
         return p ? p->getOrigin() : std::string();
     },
     true},
    {"fragment_program", "fragment program",
     [](const std::string& name) {
         const Ogre::GpuProgramPtr p = programOf(name, Ogre::GPT_FRAGMENT_PROGRAM);
         return p ? p->getOrigin() : std::string();
     },
     true},
};

const Kind* kindOf(const std::string& keyword) {
    for (const Kind& kind : kKinds) {
        if (keyword == kind.keyword)
            return &kind;
    }
    return nullptr;
}

[[noreturn]] void refuse(const std::string& file, const std::string& why) {
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "\"" + file + "\", the list of what the data set's scripts define, is damaged: " + why,
                "SVScriptManifest::parse");
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
        parts.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    parts.push_back(line.substr(from));
    return parts;
}

bool isCount(const std::string& text, std::size_t expected) {
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos &&
           std::stoul(text) == expected;
}

// Whether `text`, an engine error, names `name` as a word of its own: not as a part of a longer
// name or of a file name ("water" in "water.material(3)").
bool names(const std::string& text, const std::string& name) {
    const auto before = [](char c) { return std::strchr(" \t'\"(:,[", c) != nullptr; };
    const auto after = [&text](std::size_t at) {
        if (at == text.size())
            return true;
        const char c = text[at];
        if (c == '.')
            return at + 1 == text.size() || text[at + 1] == ' ';
        return std::strchr(" \t'\"),:;]", c) != nullptr;
    };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        if ((at == 0 || before(text[at - 1])) && after(at + name.size()))
            return true;
    }
    return false;
}

Ogre::GpuProgramPtr programOf(const SVScriptManifest::Definition& definition) {
    return programOf(definition.name, definition.kind == "vertex_program" ? Ogre::GPT_VERTEX_PROGRAM
                                                                          : Ogre::GPT_FRAGMENT_PROGRAM);
}

// The engine builds a program as its script is read, or here, and says what went wrong only
// in its log, naming the program.
std::string shaderFault(const SVScriptReports& reports, const SVScriptManifest::Definition& definition) {
    const Kind* kind = kindOf(definition.kind);
    const Ogre::GpuProgramPtr program = programOf(definition);
    std::string why;
    if (!program->isLoaded()) {
        try {
            program->load();
        } catch (const Ogre::Exception& e) {
            why = e.getDescription();
        }
    }
    if (!program->hasCompileError() && why.empty())
        return "";
    const std::string name = shortened(definition.name, kNameBytes);
    const std::string source = program->getSourceFile();
    if (why.empty())
        why = reports.logged("'" + definition.name + "'");
    if (why.empty() && !source.empty())
        why = reports.logged(source);
    if (why.empty())
        why = "it does not build";
    why = quoted(why);
    if (source.empty())
        return "Script " + definition.script + " of resource group " + program->getGroup() + " is damaged: " +
               kind->described + " " + name + " cannot be built: " + why;
    const std::string shader = "Shader " + shortened(source, kNameBytes);
    const std::string of = ", the source of " + std::string(kind->described) + " " + name + " in " + definition.script;
    if (!Ogre::ResourceGroupManager::getSingleton().resourceExists(program->getGroup(), source))
        return shader + of + ", is in no resource group (is the file missing?)";
    return shader + " of resource group " + program->getGroup() + of + ", is damaged: " + why;
}

// The material that particle template `name` names when no script defines it: the engine
// then makes one of that name, blank, as it reads the template, and draws the effect with it
// without a word. Empty when a script defines it or the engine's own material is meant.
std::string undefinedMaterial(const std::string& name) {
    const Ogre::ParticleSystem* effect = Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
    if (!effect)
        return "";
    const std::string& material = effect->getMaterialName();
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // A lookup in a group falls back to the groups of the global pool.
    const Ogre::MaterialPtr own = materials.getByName(material, Ogre::RGN_INTERNAL);
    if (own && own->getGroup() == Ogre::RGN_INTERNAL)
        return "";
    const Ogre::MaterialPtr made = materials.getByName(material, effect->getResourceGroupName());
    return made && !made->getOrigin().empty() ? "" : material;
}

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
        if ((at == 0 || !inIdentifier(text[at - 1])) && (end == text.size() || !inIdentifier(text[end])))
            return true;
    }
    return false;
}

// The engine finds a program's parameters in its source. When the script sets a parameter
// that the source names but the engine did not find there, the source is what is damaged:
// a stray byte hides a declaration from the engine.
std::string parameterFault(const SVScriptManifest::Definition& definition, const std::string& error) {
    const std::string parameter = missingParameter(error);
    if (parameter.empty())
        return "";
    const Ogre::GpuProgramPtr program = programOf(definition);
    if (!program || program->getSourceFile().empty() || !holdsIdentifier(program->getSource(), parameter) ||
        program->getDefaultParameters()->_findNamedConstantDefinition(parameter))
        return "";
    return "Shader " + shortened(program->getSourceFile(), kNameBytes) + " of resource group " + program->getGroup() +
           ", the source of " + kindOf(definition.kind)->described + " " + shortened(definition.name, kNameBytes) +
           " in " + definition.script + ", is damaged: " + quoted(error);
}

}

SVScriptManifest SVScriptManifest::parse(const std::string& text, const std::string& file) {
    SVScriptManifest manifest;
    bool ended = false;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string::npos ? text.size() : newline;
        const std::vector<std::string> line = fields(text.substr(at, end - at));
        const std::size_t lineStart = at;
        at = end + 1;
        const std::string where = "line " + std::to_string(++number);
        if (ended)
            refuse(file, where + " follows its end line");
        if ((line.size() == 2 || line.size() == 3) && line[0] == kEndWord) {
            if (!isCount(line[1], manifest.mDefinitions.size()))
                refuse(file, "its end line does not count the " + std::to_string(manifest.mDefinitions.size()) +
                                 " definitions before it");
            if (line.size() != 3 || line[2] != rules::listDigest(text.substr(0, lineStart)))
                refuse(file, "its lines do not match the digest on its end line");
            ended = true;
            continue;
        }
        if (line.size() != 3 || line[0].empty() || line[1].empty() || line[2].empty())
            refuse(file, where + " is not a script, a kind and a name");
        if (!kindOf(line[1]))
            refuse(file, where + " names a kind of definition the game does not check: " +
                             shortened(line[1], kNameBytes));
        manifest.mDefinitions.push_back({line[0], line[1], line[2]});
    }
    if (!ended)
        refuse(file, number == 0 ? std::string("it is empty")
                                 : "it is cut short: no end line after line " + std::to_string(number));
    return manifest;
}

void SVScriptManifest::check(SVScriptReports& reports, const std::string& stoppedBy) const {
    // Each script once, in the order of the list, with its definitions.
    std::vector<std::pair<std::string, std::vector<const Definition*>>> scripts;
    for (const Definition& d : mDefinitions) {
        auto at = std::find_if(scripts.begin(), scripts.end(), [&d](const auto& s) { return s.first == d.script; });
        if (at == scripts.end())
            at = scripts.insert(scripts.end(), {d.script, {}});
        at->second.push_back(&d);
    }
    bool anyMet = false;
    for (const auto& s : scripts)
        anyMet = anyMet || reports.met(s.first);
    // Copied: the reports go on recording while the programs are built.
    const SVScriptReports::Met* interrupted = stoppedBy.empty() ? nullptr : reports.interrupted();
    const std::optional<SVScriptReports::Met> stoppedIn =
        interrupted ? std::optional<SVScriptReports::Met>(*interrupted) : std::nullopt;
    const Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();

    struct Verdict {
        const std::string* script;
        std::optional<std::string> group;  // of the group that came to it; none: no group did
        std::vector<const Definition*> missing;
        std::vector<std::string> shaders;  // sentences naming the damaged sources of its programs
        std::vector<const Definition*> programs;  // its programs that its own script made
        std::vector<std::string> references;  // sentences naming what it uses that no script defines
    };
    std::vector<Verdict> verdicts;
    std::vector<const Definition*> lost;
    std::set<std::string> listedMaterials;
    for (const Definition& d : mDefinitions) {
        if (d.kind == "material")
            listedMaterials.insert(d.name);
    }
    {
        // What the engine says as it builds a program is kept for the sentence of its source.
        const SVScriptReports::Watch watch(reports);
        for (const auto& [script, definitions] : scripts) {
            const SVScriptReports::Met* met = reports.met(script);
            if ((met && met->skipped) || (!met && !anyMet))
                continue;
            // Reading stopped before it came to this script.
            if (!met && stoppedIn && groups.resourceExistsInAnyGroup(script))
                continue;
            Verdict verdict{&script, met ? std::optional<std::string>(met->group) : std::nullopt, {}, {}, {}, {}};
            for (const Definition* d : definitions) {
                const Kind* kind = kindOf(d->kind);
                if (!kind->origin)
                    continue;
                if (kind->origin(d->name) != script) {
                    verdict.missing.push_back(d);
                    lost.push_back(d);
                    continue;
                }
                if (d->kind == "particle_system") {
                    // A material the list names is its own script's to define, and named as such.
                    const std::string material = undefinedMaterial(d->name);
                    if (!material.empty() && !listedMaterials.count(material))
                        verdict.references.push_back("particle template " + shortened(d->name, kNameBytes) +
                                                     " names material " + shortened(material, kNameBytes) +
                                                     ", which no script defines");
                }
                if (!kind->program)
                    continue;
                verdict.programs.push_back(d);
                const std::string shader = shaderFault(reports, *d);
                if (!shader.empty())
                    verdict.shaders.push_back(shader);
            }
            verdicts.push_back(std::move(verdict));
        }
    }
    // An error that names what another script should have defined and did not follows from
    // that script's damage: the line that ends the game names the damaged file, never an
    // intact one that uses it.
    const auto follows = [&lost](const std::string& error, const std::string& script) {
        return std::any_of(lost.begin(), lost.end(), [&](const Definition* d) {
            return d->script != script && names(error, d->name);
        });
    };
    // So does all that the script being read when such an error stopped the reading did not
    // come to define.
    const bool stopFollows = stoppedIn && follows(stoppedBy, stoppedIn->script);
    if (stopFollows) {
        for (Verdict& v : verdicts) {
            if (*v.script == stoppedIn->script)
                v.missing.clear();
        }
    }

    std::string text;
    const auto add = [&text](const std::string& sentence) {
        if (sentence.empty())
            return;
        if (!text.empty())
            text += ". ";
        text += sentence;
    };
    for (const Verdict& v : verdicts) {
        const std::string script = shortened(*v.script, kNameBytes);
        std::string undefined;
        if (!v.missing.empty()) {
            const Definition* first = v.missing.front();
            undefined = std::string(kindOf(first->kind)->described) + " " + shortened(first->name, kNameBytes);
            if (v.missing.size() > 1)
                undefined += " nor " + std::to_string(v.missing.size() - 1) + " more of its definitions";
        }
        if (!v.group) {
            if (!undefined.empty())
                add("Script " + script + " is in no resource group, so it does not define " + undefined +
                    " (is the file missing?)");
            continue;
        }
        if (!undefined.empty())
            add("Script " + script + " of resource group " + *v.group + " does not define " + undefined +
                " (is the file damaged?)");
        if (!v.references.empty())
            add("Script " + script + " of resource group " + *v.group + " is damaged: " + v.references.front());
        std::vector<std::string> shaders = v.shaders;
        if (shaders.empty()) {
            const std::string error = reports.firstError(*v.script, *v.group);
            for (const Definition* d : v.programs) {
                const std::string shader = parameterFault(*d, error);
                if (!shader.empty()) {
                    shaders.push_back(shader);
                    break;
                }
            }
        }
        for (const std::string& shader : shaders)
            add(shader);
        // Told either way: a program that could not be built leaves its script with errors
        // about the program's parameters.
        const std::string report = reports.tell(*v.script, *v.group);
        if (shaders.empty() && !follows(report, *v.script))
            add(quoted(report));
    }
    if (stoppedIn && !stopFollows)
        add("Script " + shortened(stoppedIn->script, kNameBytes) + " of resource group " + stoppedIn->group +
            " is damaged: " + quoted(stoppedBy));
    if (!text.empty())
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, text, "SVScriptManifest::check");
}

}
