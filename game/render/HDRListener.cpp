/*
 * Passes a bloom blur kernel to the HDR compositor's two blur passes. computeBloomWeights sizes
 * the kernel from the width of the "rt_bloom0" texture definition and copies its weights and
 * offsets into the listener's arrays. Ogre calls notifyMaterialSetup as each pass's material is
 * set up. It loads the material and writes that pass's offsets, with the shared weights, into the
 * fragment program. The values written are whatever the arrays hold at that moment: zeros if
 * computeBloomWeights has not run yet.
 */
#include "game/render/HDRListener.h"

#include <OgreCompositionTechnique.h>
#include <OgreGpuProgramParams.h>
#include <OgreLogManager.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include <cstring>

namespace Solvane {

namespace {
const char* const kBloomTexture = "rt_bloom0";

// A pass without a fragment program, or a program that dropped a constant, is logged and left
// without that constant rather than ending the run.
void setKernelConstants(Ogre::Technique* technique, const float (*offsets)[4], const float (*weights)[4],
                        Ogre::uint32 passId)
{
    // Only pass 0 of the chosen technique is fed; a missing technique or program is logged and
    // skipped.
    if (!technique || technique->getNumPasses() == 0 || !technique->getPass(0)->hasFragmentProgram()) {
        Ogre::LogManager::getSingleton().logMessage(
            "HDRListener: pass " + Ogre::StringConverter::toString(passId) + " has no fragment program");
        return;
    }
    Ogre::GpuProgramParametersSharedPtr params = technique->getPass(0)->getFragmentProgramParameters();
    // Taking the address of [0][0] hands the setter the whole contiguous kBloomTaps-by-4 array.
    const std::pair<const char*, const float*> constants[] = {{"sampleOffsets", &offsets[0][0]},
                                                              {"sampleWeights", &weights[0][0]}};
    for (const auto& constant : constants) {
        if (!params->_findNamedConstantDefinition(constant.first)) {
            Ogre::LogManager::getSingleton().logMessage("HDRListener: pass " +
                                                        Ogre::StringConverter::toString(passId) +
                                                        " does not use " + constant.first);
            continue;
        }
        // Writes kBloomTaps times 4 floats; for example, 15 taps write 60 floats per constant.
        params->setNamedConstant(constant.first, constant.second, kBloomTaps, 4);
    }
}
}

HDRListener::HDRListener() = default;

HDRListener::~HDRListener() = default;

void HDRListener::setViewportSize(int width, int height)
{
    viewportWidth = width;
    viewportHeight = height;
}

void HDRListener::computeBloomWeights(Ogre::CompositorInstance* instance)
{
    if (!instance || !instance->getTechnique())
        return;
    // The loop does not stop at a match, so if several definitions share the name, the last one
    // sets the kernel.
    for (Ogre::CompositionTechnique::TextureDefinition* def : instance->getTechnique()->getTextureDefinitions()) {
        if (def->name != kBloomTexture)
            continue;
        bloomTextureSize = int(def->width);
        BloomKernel kernel;
        computeBloomKernel(bloomTextureSize, kernel);
        std::memcpy(sampleWeights, kernel.weights, sizeof(sampleWeights));
        std::memcpy(horizontalOffsets, kernel.horizontalOffsets, sizeof(horizontalOffsets));
        std::memcpy(verticalOffsets, kernel.verticalOffsets, sizeof(verticalOffsets));
    }
}

void HDRListener::notifyMaterialSetup(Ogre::uint32 passId, Ogre::MaterialPtr& material)
{
    // Any other pass of the compositor gets no constants from this listener.
    if (passId != kVerticalPass && passId != kHorizontalPass)
        return;
    if (!material)
        return;
    // Loading first gives the material compiled techniques to choose from, before its pass
    // parameters are read.
    material->load();
    if (passId == kVerticalPass) {
        // The vertical pass takes the first technique as it stands, and the horizontal pass takes
        // the best supported one.
        Ogre::Technique* technique = material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
        setKernelConstants(technique, verticalOffsets, sampleWeights, passId);
    } else {
        setKernelConstants(material->getBestTechnique(), horizontalOffsets, sampleWeights, passId);
    }
}

void HDRListener::notifyMaterialRender(Ogre::uint32, Ogre::MaterialPtr&)
{
}

}
