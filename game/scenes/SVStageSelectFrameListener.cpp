/*
 * Runs the stage menu. createScene loads SVGameData, works out how many stages totalScore opens,
 * captions all five entries from the record and shows only the open ones. Each frameEnded lays the
 * texts out again once, takes touches on visible entries and the OK area, then passes the
 * selection, cooldown, frame time, Up/Down/shot and visibility to rules::stageSelectFrame and
 * adopts its result. It then repaints the highlight, starts the chosen stage through
 * createStageListener or ends on Escape. The destructor hides the overlay and stops all sounds,
 * which is what ends the title music.
 */
#include "game/scenes/SVStageSelectFrameListener.h"

#include "game/SVGameData.h"
#include "game/input/TouchPoint.h"
#include "game/rules/Fades.h"
#include "game/rules/StageSelectRules.h"
#include "game/scenes/SVActionFrameListener.h"
#include "game/stages/StageFactory.h"
#include "sound/SoundManager.h"

#include <OgreLogManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreOverlayContainer.h>
#include <OgreStringConverter.h>
#include <OgreTextAreaOverlayElement.h>

namespace Solvane {

namespace {
const char* const kDisplayOverlay = "stage_select/display";
const char* const kEntryPrefix = "stage_select/stage";
const char* const kOkArea = "stage_select/ok";
// Plain entry colour; kSelectedColour marks the highlighted one.
const Ogre::ColourValue kEntryColour(0.5f, 0.5f, 0.6f, 1);
const Ogre::ColourValue kSelectedColour(0, 0, 0.1f, 1);

// Lays out every text under the element again.
void layOutTexts(Ogre::OverlayElement* element)
{
    // Re-setting a caption to itself forces that text to be laid out again; containers are walked
    // child by child, so texts at any depth are reached.
    if (auto* text = dynamic_cast<Ogre::TextAreaOverlayElement*>(element))
        text->setCaption(text->getCaption());
    if (auto* container = dynamic_cast<Ogre::OverlayContainer*>(element)) {
        for (const auto& child : container->getChildren())
            layOutTexts(child.second);
    }
}
}

SVStageSelectFrameListener::SVStageSelectFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera)
    : SVFrameListener(window, camera)
{
}

SVStageSelectFrameListener::~SVStageSelectFrameListener()
{
    if (Ogre::Overlay* display = Ogre::OverlayManager::getSingleton().getByName(kDisplayOverlay))
        display->hide();
    if (SoundManager* sound = SoundManager::getSingletonPtr())
        sound->StopAllSounds();
}

void SVStageSelectFrameListener::createScene(Ogre::SceneManager*)
{
    // Starting at the lock value gives the rules a lock-out period before input counts.
    cooldown = rules::kStageSelectStartLock;
    SVGameData* record = SVGameData::getSingleton();
    record->load();
    const int unlocked = rules::unlockedStageCount(record->totalScore);

    requireOverlay(kDisplayOverlay, "SVStageSelectFrameListener::createScene")->show();
    Ogre::LogManager::getSingleton().logMessage("Stage select: " + Ogre::StringConverter::toString(unlocked) + " of " +
                                                Ogre::StringConverter::toString(kEntries) + " stages open");
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    for (int i = 0; i < kEntries; ++i) {
        // Elements are found by the prefix plus the index 0 to 4, so entries[i] is the element
        // whose name ends in i.
        entries[i] = overlays.getOverlayElement(kEntryPrefix + Ogre::StringConverter::toString(i));
        const std::string caption = rules::stageSelectCaption(i, record->totalScore[i], record->bestScore[i]);
        entries[i]->setCaption(caption);
        entries[i]->setColour(kEntryColour);
        // With unlocked = 2, entries 0 and 1 are shown and 2 to 4 are hidden. Hidden entries
        // become false in frameEnded's visible[] array, so touches and the rules never land on
        // them.
        if (i < unlocked) {
            entries[i]->show();
            // What the record holds for the player, as shown.
            Ogre::LogManager::getSingleton().logMessage("Stage select: \"" + caption + "\"");
        } else {
            entries[i]->hide();
        }
    }
}

// One frame, in order: lock-out, touches on the entries and the OK area, Down, then Up, the
// highlight kept on the open entries, the colours, and last the start or Escape.
bool SVStageSelectFrameListener::frameEnded(const Ogre::FrameEvent& event)
{
    if (!SVFrameListener::frameEnded(event))
        return false;
    const float dt = rules::frameSeconds(event.timeSinceLastFrame);
    // A text laid out before its font was loaded shows nothing; the first frame drawn loads the
    // fonts, so the texts are laid out once more after it.
    if (!textsLaidOut) {
        if (Ogre::Overlay* display = Ogre::OverlayManager::getSingleton().getByName(kDisplayOverlay)) {
            for (Ogre::OverlayContainer* element : display->get2DElements())
                layOutTexts(element);
        }
        textsLaidOut = true;
    }

    // The selection before this frame is kept so the highlight is logged only when it changes.
    const int highlighted = selected;
    bool visible[kEntries] = {};
    for (int i = 0; i < kEntries; ++i) {
        // A null entry counts as not visible.
        visible[i] = entries[i] && entries[i]->isVisible();
        if (visible[i] && findTouchInside(entries[i]))
            selected = i;
    }
    // A touch on the OK area is the same as pressing Z.
    if (findTouchInside(Ogre::OverlayManager::getSingleton().getOverlayElement(kOkArea)))
        inputState.shot = true;

    const rules::StageSelectFrame step =
        rules::stageSelectFrame(selected, cooldown, dt, inputState.down, inputState.up, inputState.shot, visible);
    selected = step.selected;
    cooldown = step.cooldown;
    // Only a press the rules consumed is cleared from inputState; one they did not take is left in
    // place.
    if (step.tookDown)
        inputState.down = false;
    if (step.tookUp)
        inputState.up = false;

    // Every entry is reset first, so exactly the selected entry carries the highlight colour
    // afterwards.
    for (Ogre::OverlayElement* entry : entries) {
        if (entry)
            entry->setColour(kEntryColour);
    }
    if (entries[selected])
        entries[selected]->setColour(kSelectedColour);
    if (selected != highlighted)
        Ogre::LogManager::getSingleton().logMessage(std::string("Stage select: ") + rules::kStageNames[selected] +
                                                    " highlighted");

    // Start is tested before Escape, so a frame that has both starts the stage.
    if (step.start) {
        SVGameData::getSingleton()->nextListener = createStageListener(selected, renderWindow, camera);
        return false;
    }
    if (inputState.escape) {
        SVGameData::getSingleton()->nextListener = nullptr;
        return false;
    }
    return true;
}

}
