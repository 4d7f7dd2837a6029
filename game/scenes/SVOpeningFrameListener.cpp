/*
 * Runs the title scene. createScene shows the title overlay with the title and copy pictures fully
 * transparent and the prompt hidden, then starts the powder particle system and the looped title
 * music. Each frameEnded adds the frame's seconds to elapsedTime and applies whatever alphas and
 * prompt reveal rules::titleFade reports for that time. A touch on the title picture counts as a
 * shot. A shot hands over to the stage select through SVGameData's nextListener, while Escape
 * leaves nextListener null, and either one returns false so this scene ends.
 */
#include "game/scenes/SVOpeningFrameListener.h"

#include "game/SVGameData.h"
#include "game/scenes/SVStageSelectFrameListener.h"
#include "game/input/TouchPoint.h"
#include "game/rules/Fades.h"
#include "sound/SoundManager.h"

#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

namespace Solvane {

namespace {
const char* const kTitleOverlay = "opening/title";
const char* const kTitleElement = "opening/title";
const char* const kCopyElement = "opening/copy";
const char* const kPromptElement = "opening/pressZ";
const char* const kPowderName = "feather_powder";
const char* const kPowderTemplate = "opening/powder";
const char* const kTitleMusic = "001.mp3";
}

SVOpeningFrameListener::SVOpeningFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera)
    : SVFrameListener(window, camera) {}

// Both pointers stay null until createScene runs, so destroying a listener whose scene was never
// built touches nothing.
SVOpeningFrameListener::~SVOpeningFrameListener() {
    // The system is destroyed through the scene manager that created it, which is reached from the
    // system itself.
    if (powderParticles)
        powderParticles->_getManager()->destroyParticleSystem(powderParticles);
    if (titleOverlay)
        titleOverlay->hide();
}

void SVOpeningFrameListener::createScene(Ogre::SceneManager* sceneManager) {
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    titleOverlay = requireOverlay(kTitleOverlay, "SVOpeningFrameListener::createScene");
    titleOverlay->show();

    titleUnit = firstTextureUnit(overlays.getOverlayElement(kTitleElement));
    copyUnit = firstTextureUnit(overlays.getOverlayElement(kCopyElement));
    // Both pictures start at alpha 0, so nothing shows until the fade rules raise them.
    setManualAlpha(titleUnit, 0);
    setManualAlpha(copyUnit, 0);

    // The prompt stays hidden until a frame's fade reports showPrompt.
    overlays.getOverlayElement(kPromptElement)->hide();

    powderParticles = sceneManager->createParticleSystem(kPowderName, kPowderTemplate);
    sceneManager->getRootSceneNode()
        ->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY)
        ->attachObject(powderParticles);

    placeCamera(camera, Ogre::Vector3(0, 0, -50), Ogre::Vector3(0, 0, 0), 5);

    if (SoundManager* sound = SoundManager::getSingletonPtr()) {
        // Music plays only when a SoundManager exists; without one the scene runs silent.
        const int music = sound->CreateLooped2DSound(kTitleMusic);
        sound->PlaySound(music, nullptr, nullptr);
    }
    Ogre::LogManager::getSingleton().logMessage("Title scene begins");
}

bool SVOpeningFrameListener::frameEnded(const Ogre::FrameEvent& event) {
    if (!SVFrameListener::frameEnded(event))
        return false;

    // Time accumulates across frames, and the fade is always recomputed from the total rather than
    // from this frame's step.
    elapsedTime += rules::frameSeconds(event.timeSinceLastFrame);
    const rules::TitleFade fade = rules::titleFade(elapsedTime);
    if (fade.setCopy)
        setManualAlpha(copyUnit, fade.copyAlpha);
    if (fade.setTitle)
        setManualAlpha(titleUnit, fade.titleAlpha);
    // This runs on every frame the fade asks for it, and each time it lays the caption out again
    // and shows the prompt.
    if (fade.showPrompt) {
        Ogre::OverlayElement* prompt = Ogre::OverlayManager::getSingleton().getOverlayElement(kPromptElement);
        // The font of a text that was hidden since the scripts were parsed loads only when the
        // text is first drawn, after its glyphs were laid out without it: lay them out again.
        prompt->setCaption(prompt->getCaption());
        prompt->show();
    }

    // A touch on the title picture is treated exactly like pressing Z.
    if (findTouchInside(Ogre::OverlayManager::getSingleton().getOverlayElement(kTitleElement)))
        inputState.shot = true;

    // Shot is tested before Escape, so if both arrive on one frame the game goes on to the stage
    // select.
    if (inputState.shot) {
        SVGameData::getSingleton()->nextListener = new SVStageSelectFrameListener(renderWindow, camera);
        return false;
    }
    if (inputState.escape) {
        SVGameData::getSingleton()->nextListener = nullptr;
        return false;
    }
    return true;
}

}
