#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Dialog.h"

// The test side of the fake dialog backend: DoModal plays the queued events after
// OnInitDialog and returns -1 if they run out before the dialog ends. What the dialog did
// is kept in the record until reset().
namespace Platform::Fake {

struct MessageBoxShown {
    std::string text;
    std::string caption;
    unsigned type;
};

struct IconDrawn {
    int x, y;
    std::string path;
};

struct Record {
    bool shown = false;
    int templateId = 0;
    int widthPixels = 0, heightPixels = 0;
    // Control id → pixel rectangle {x, y, width, height}.
    std::map<int, std::vector<int>> controlRects;
    std::vector<int> tabOrder;
    int focus = 0;
    // Web view id → every address navigated to, in order.
    std::map<int, std::vector<std::string>> navigations;
    // Button id → path of its face ("" when a set bitmap was empty).
    std::map<int, std::string> buttonFaces;
    std::string bigIcon, smallIcon;
    std::vector<MessageBoxShown> messageBoxes;
    bool iconBackgroundErased = false;
    std::vector<IconDrawn> iconsDrawn;
    int result = 0;
    bool ended = false;
};

Record& record();
// Also makes programFolder() the test program's own folder again.
void reset();
// Where programFolder() says the program lies, as if it had been started from there: the
// resources and whatever the program finds beside itself are looked for in that folder.
void setProgramFolder(const std::string& folder);

// Events for the next DoModal.
void queueClick(int controlId);
void queueEscape();
void queueReturn();
void queueClose();
void queuePaint(bool iconic);
void queue(std::function<void(Dialog&)> action);

}
