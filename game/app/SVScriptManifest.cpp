#include "game/app/SVScriptManifest.h"

#include "game/app/SVScriptReports.h"
#include "game/render/ShaderFaults.h"

#include <OgreCompositor.h>
#include <OgreCompositorManager.h>
#include <OgreException.h>
#include <OgreFontManager.h>
#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace Solvane {

using rules::Damage;
using rules::Verdict;

namespace {

// The script that made the definition of `name`, from the managers' indexes only: nothing is
// loaded to find it. Empty when none did. A definition counts only where its own script made
// it: the engine makes materials of its own for the names that a particle template asks for,
// and those satisfy a lookup by name. The game plays without the bloom when the compositor's
// script is not there at all; one that is there and lacks it is damaged.
struct Origin {
    const char* keyword;
    std::string (*of)(const std::string& name);
    bool playsWithoutScript = false;
};

const Origin kOrigins[] = {
    {"material",
     [](const std::string& name) {
         const Ogre::MaterialPtr m = Ogre::MaterialManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
         return m ? m->getOrigin() : std::string();
     }},
    {"particle_system",
     [](const std::string& name) {
         const Ogre::ParticleSystem* t = Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
         return t ? t->getOrigin() : std::string();
     }},
    {"overlay",
     [](const std::string& name) {
         const Ogre::Overlay* o = Ogre::OverlayManager::getSingleton().getByName(name);
         return o ? o->getOrigin() : std::string();
     }},
    {"font",
     [](const std::string& name) {
         const Ogre::FontPtr f = Ogre::FontManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
         return f ? f->getOrigin() : std::string();
     }},
    {"compositor",
     [](const std::string& name) {
         const Ogre::CompositorPtr c = Ogre::CompositorManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
         return c ? c->getOrigin() : std::string();
     },
     true},
    {"vertex_program",
     [](const std::string& name) {
         const Ogre::GpuProgramPtr p = listedProgram(name, "vertex_program");
         return p ? p->getOrigin() : std::string();
     }},
    {"fragment_program",
     [](const std::string& name) {
         const Ogre::GpuProgramPtr p = listedProgram(name, "fragment_program");
         return p ? p->getOrigin() : std::string();
     }},
};

const Origin& originKindOf(const SVScriptManifest::Definition& d) {
    return *std::find_if(std::begin(kOrigins), std::end(kOrigins),
                         [&d](const Origin& origin) { return d.kind == origin.keyword; });
}

std::string originOf(const SVScriptManifest::Definition& d) { return originKindOf(d).of(d.name); }

const char* described(const SVScriptManifest::Definition& d) { return rules::scriptKindOf(d.kind)->described; }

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

}

SVScriptManifest SVScriptManifest::parse(const std::string& text, const std::string& file) {
    rules::ScriptList list = rules::readScriptList(text);
    if (!list.fault.empty())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    rules::describe({{Damage::ListDamaged, file, "", "", "", list.fault}}), "SVScriptManifest::parse");
    SVScriptManifest manifest;
    manifest.mDefinitions = std::move(list.definitions);
    return manifest;
}

std::vector<Verdict> SVScriptManifest::verdicts(SVScriptReports& reports, const std::string& stoppedBy) const {
    // Each script once, in the order of the list, with its definitions.
    std::vector<std::pair<std::string, std::vector<const Definition*>>> scripts;
    std::set<std::string> listedMaterials;
    for (const Definition& d : mDefinitions) {
        auto at = std::find_if(scripts.begin(), scripts.end(), [&d](const auto& s) { return s.first == d.script; });
        if (at == scripts.end())
            at = scripts.insert(scripts.end(), {d.script, {}});
        at->second.push_back(&d);
        if (d.kind == "material")
            listedMaterials.insert(d.name);
    }
    bool anyMet = false;
    for (const auto& s : scripts)
        anyMet = anyMet || reports.met(s.first);
    // Copied: the reports go on recording while the programs are built.
    const SVScriptReports::Met* interrupted = stoppedBy.empty() ? nullptr : reports.interrupted();
    const std::optional<SVScriptReports::Met> stoppedIn =
        interrupted ? std::optional<SVScriptReports::Met>(*interrupted) : std::nullopt;
    const Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();

    std::vector<Verdict> found;
    // What the engine says as it builds a program is kept for the verdict of its source.
    const SVScriptReports::Watch watch(reports);
    const LoggedLookup logged = [&reports](const std::string& part) { return reports.logged(part); };
    for (const auto& [script, definitions] : scripts) {
        const SVScriptReports::Met* met = reports.met(script);
        if ((met && met->skipped) || (!met && !anyMet))
            continue;
        // Reading stopped before it came to this script.
        if (!met && stoppedIn && groups.resourceExistsInAnyGroup(script))
            continue;
        std::vector<Verdict> lost, faults;
        std::vector<const Definition*> programs;
        for (const Definition* d : definitions) {
            const std::string origin = originOf(*d);
            if (origin != script) {
                if (met)
                    lost.push_back({Damage::ScriptIncomplete, script, met->group, described(*d), d->name});
                else if (!originKindOf(*d).playsWithoutScript)
                    lost.push_back({Damage::ScriptMissing, script, "", described(*d), d->name});
                continue;
            }
            if (d->kind == "particle_system") {
                // A material the list names is its own script's to define, and named as such.
                const std::string material = undefinedMaterial(d->name);
                if (!material.empty() && !listedMaterials.count(material) &&
                    std::none_of(faults.begin(), faults.end(),
                                 [](const Verdict& v) { return v.damage == Damage::ScriptReference; }))
                    faults.push_back({Damage::ScriptReference, script, met->group, described(*d), d->name, material});
            }
            if (!rules::scriptKindOf(d->kind)->program)
                continue;
            programs.push_back(d);
            if (std::optional<Verdict> fault = programFault(*d, logged))
                faults.push_back(*fault);
        }
        found.insert(found.end(), lost.begin(), lost.end());
        found.insert(found.end(), faults.begin(), faults.end());
        if (!met)
            continue;
        const auto isProgramFault = [](const Verdict& v) {
            return v.damage == Damage::ShaderMissing || v.damage == Damage::ShaderDamaged || v.damage == Damage::Unbuilt;
        };
        if (std::none_of(faults.begin(), faults.end(), isProgramFault)) {
            const std::string error = reports.firstError(script, met->group);
            for (const Definition* d : programs) {
                if (std::optional<Verdict> fault = hiddenParameterFault(*d, error)) {
                    found.push_back(*fault);
                    break;
                }
            }
        }
        // Told either way, so that the game's last words do not name it again.
        if (std::optional<Verdict> report = reports.tell(script, met->group))
            found.push_back(*report);
    }
    if (!stoppedIn)
        return found;
    // The engine stops at a second definition of a name: whichever of the two scripts it read
    // second, the one that is not the name's own in the list made it again.
    for (const Definition& d : mDefinitions) {
        if (!rules::names(stoppedBy, d.name))
            continue;
        const std::string origin = originOf(d);
        const std::string again = stoppedIn->script == d.script ? origin : origin == d.script ? stoppedIn->script : "";
        const SVScriptReports::Met* met = again.empty() ? nullptr : reports.met(again);
        if (met && again != d.script) {
            found.push_back({Damage::ScriptRedefines, again, met->group, described(d), d.name, "", 0, d.script});
            break;
        }
    }
    found.push_back({Damage::ScriptStopped, stoppedIn->script, stoppedIn->group, "", "", stoppedBy});
    return found;
}

void SVScriptManifest::check(SVScriptReports& reports, std::exception_ptr stopped) const {
    std::string stoppedBy;
    if (stopped) {
        try {
            std::rethrow_exception(stopped);
        } catch (const Ogre::Exception& e) {
            stoppedBy = e.getDescription();
        } catch (...) {
        }
    }
    const std::string text = rules::describe(verdicts(reports, stoppedBy));
    if (!text.empty())
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, text, "SVScriptManifest::check");
    if (stopped)
        std::rethrow_exception(stopped);
}

}
