/*
 * Runs the result screen. The constructor saves the play for the given stage before any scene
 * exists. createScene clears the sky box, shows the score overlay with the score, the best scores
 * and every background hidden, then picks one background from score and totalScore, loads only its
 * material and makes it fully transparent. frameEnded shows the counting score from one second and
 * the fading background and best scores from two seconds. A shot after two seconds returns to the
 * title, and Escape after half a second ends with a null nextListener. The destructor hides the
 * overlay, loads the game data again and stops all sounds.
 */
#include "game/scenes/SVResultFrameListener.h"

#include "game/SVGameData.h"
#include "game/scenes/SVOpeningFrameListener.h"
#include "game/input/TouchPoint.h"
#include "game/render/SVDeferredPictures.h"
#include "game/rules/Fades.h"
#include "game/rules/ResultRules.h"
#include "sound/SoundManager.h"

#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

namespace Solvane {

namespace {
const char* const kScoreOverlay = "result/score";
const char* const kScoreElement = "result/stage/score";
const char* const kBestElement = "result/stage/best_score";
}

SVResultFrameListener::SVResultFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, int stage)
    : SVFrameListener(window, camera) {
    // The result is saved at construction, so it is recorded even if the scene is never built.
    SVGameData::getSingleton()->saveResult(stage);
}

SVResultFrameListener::~SVResultFrameListener() {
    if (Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName(kScoreOverlay))
        overlay->hide();
    SVGameData::getSingleton()->load();
    if (SoundManager* sound = SoundManager::getSingletonPtr())
        sound->StopAllSounds();
}

void SVResultFrameListener::createScene(Ogre::SceneManager* sceneManager) {
    // Passing false turns off any sky box a stage left on the shared scene manager.
    sceneManager->setSkyBox(false, "", 5000, true, Ogre::Quaternion::IDENTITY,
                            Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);

    placeCamera(camera, Ogre::Vector3(0, 0, -50), Ogre::Vector3(0, 0, 0), 5);

    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    requireOverlay(kScoreOverlay, "SVResultFrameListener::createScene")->show();
    overlays.getOverlayElement(kScoreElement)->hide();
    overlays.getOverlayElement(kBestElement)->hide();
    // Background names are numbered from 1 through kResultBackgroundCount inclusive, and all are
    // hidden so only the chosen one can appear.
    for (int i = 1; i <= rules::kResultBackgroundCount; ++i)
        overlays.getOverlayElement(rules::resultBackgroundName(i))->hide();

    const SVGameData* record = SVGameData::getSingleton();
    background = overlays.getOverlayElement(rules::resultBackgroundElement(record->score, record->totalScore));
    // Held back at start-up: only the background shown is ever loaded.
    SVDeferredPictures::load(background->getMaterial());
    backgroundUnit = firstTextureUnit(background);
    setManualAlpha(backgroundUnit, 0);
}

bool SVResultFrameListener::frameEnded(const Ogre::FrameEvent& event) {
    if (!SVFrameListener::frameEnded(event))
        return false;

    // The time before this frame is kept so that the log below fires only on the frame that
    // crosses 3 s. For example, 2.98 to 3.01 logs, but the next frame, starting from 3.01, does
    // not.
    const Ogre::Real before = elapsedTime;
    elapsedTime += rules::frameSeconds(event.timeSinceLastFrame);
    const Ogre::Real t = elapsedTime;
    SVGameData* record = SVGameData::getSingleton();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();

    if (t > 1) {
        Ogre::OverlayElement* score = overlays.getOverlayElement(kScoreElement);
        // The caption is rebuilt every frame from the running time, so the shown number follows
        // countUpScore as t grows.
        score->setCaption("Score : " + std::to_string(rules::countUpScore(t, record->score)));
        score->show();
    }
    if (t > 2) {
        background->show();
        // No upper limit: past 1 the product with the texture's own alpha keeps rising, so
        // the picture's partly clear parts turn opaque too.
        setManualAlpha(backgroundUnit, t - 2);
        if (before <= 3 && t > 3)
            Ogre::LogManager::getSingleton().logMessage("Result: " + background->getName() + " shown in full");
        Ogre::OverlayElement* best = overlays.getOverlayElement(kBestElement);
        best->setCaption(rules::bestScoreText(record->bestScore));
        best->show();
    }

    // A touch may set shot at any time, but the transition below only acts on it once t is past 2.
    if (findTouchInside(background))
        inputState.shot = true;

    if (t > 2 && inputState.shot) {
        record->nextListener = new SVOpeningFrameListener(renderWindow, camera);
        return false;
    }
    // Escape is ignored during the first half second.
    if (inputState.escape && t > 0.5f) {
        record->nextListener = nullptr;
        return false;
    }
    return true;
}

}
