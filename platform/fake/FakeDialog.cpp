/*
 * Provides a scripted dialog backend for tests. DoModal writes the dialog's pixel layout, focus
 * and state into the shared Fake::record(), creates fake buttons and web views, and then runs
 * queued actions in order until one ends the dialog. Tests must queue their clicks, keys and
 * paints before calling DoModal, because the queue is only drained there. Fake::reset clears the
 * record, the queue and the program folder override.
 */
#include "platform/fake/FakeDialog.h"

#include "platform/dialog/DialogInternal.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>

#include <unistd.h>

namespace Platform {

namespace {

// Empty: the test program's own folder.
std::string& programFolderSet()
{
    static std::string folder;
    return folder;
}

std::deque<std::function<void(Dialog&)>>& events()
{
    static std::deque<std::function<void(Dialog&)>> queue;
    return queue;
}

// Width and height from a PNG's header.
bool pngSize(const std::string& path, int& width, int& height)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    // Bytes 16 and 20 hold the IHDR width and height as big-endian 32-bit values, following the
    // PNG signature and chunk header.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return false;
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G')
        return false;
    auto be32 = [&](int at) {
        return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 |
               int(header[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

class FakeButton : public Button {
public:
    explicit FakeButton(int id) : mId(id) {}
    void SetBitmap(const Bitmap& bitmap) override;

private:
    int mId;
};

class FakeWebView : public WebView {
public:
    explicit FakeWebView(int id) : mId(id) {}
    void Navigate2(const std::string& address) override
    {
        Fake::record().navigations[mId].push_back(address);
    }

private:
    int mId;
};

}

struct Bitmap::Data {
    std::string path;
    int width = 0, height = 0;
};

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;

bool Bitmap::LoadBitmap(int resourceId)
{
    // Any previous image is dropped first, so a failed load leaves the bitmap empty.
    mData.reset();
    auto data = std::make_unique<Data>();
    data->path = resourcePath("bitmap", resourceId);
    if (!pngSize(data->path, data->width, data->height))
        return false;
    mData = std::move(data);
    return true;
}

bool Bitmap::empty() const { return !mData; }
int Bitmap::width() const { return mData ? mData->width : 0; }
int Bitmap::height() const { return mData ? mData->height : 0; }

void FakeButton::SetBitmap(const Bitmap& bitmap)
{
    // An empty bitmap is recorded as an empty path, which clears the face.
    Fake::record().buttonFaces[mId] = bitmap.empty() ? std::string() : bitmap.data()->path;
}

struct Dialog::Impl {
    std::map<int, std::unique_ptr<Button>> buttons;
    std::map<int, std::unique_ptr<WebView>> webViews;
    bool painting = false;
    bool iconic = false;
    bool ended = false;
    int result = 0;
};

struct DialogAccess {
    // Lets the queued paint action reach the dialog's private state.
    static Dialog::Impl& impl(Dialog& d) { return *d.mImpl; }
};

Dialog::Dialog(const DialogTemplate& dialogTemplate)
    : mTemplate(dialogTemplate), mImpl(std::make_unique<Impl>())
{
}

Dialog::~Dialog() = default;

std::string Internal::programFolderOverride()
{
    return programFolderSet();
}

bool initCommonControls()
{
    return true;
}

int Dialog::DoModal()
{
    Fake::Record& r = Fake::record();
    r.templateId = mTemplate.id;
    r.widthPixels = dialogUnitsToPixelsX(mTemplate.width);
    r.heightPixels = dialogUnitsToPixelsY(mTemplate.height);
    r.controlRects.clear();
    r.tabOrder.clear();
    for (const DialogItem& item : mTemplate.items) {
        int x = dialogUnitsToPixelsX(item.x), y = dialogUnitsToPixelsY(item.y);
        // Width and height come from converting both edges, so rounding cannot leave gaps or
        // overlaps between adjacent controls.
        r.controlRects[item.id] = {x, y, dialogUnitsToPixelsX(item.x + item.width) - x,
                                   dialogUnitsToPixelsY(item.y + item.height) - y};
        r.tabOrder.push_back(item.id);
        // Every control that is not a button becomes a web view. Controls are rebuilt on each
        // DoModal, replacing any with the same ID.
        if (item.kind == ControlKind::Button)
            mImpl->buttons[item.id] = std::make_unique<FakeButton>(item.id);
        else
            mImpl->webViews[item.id] = std::make_unique<FakeWebView>(item.id);
    }
    mImpl->ended = false;
    // As with a real dialog, OnInitDialog returning false means it set focus itself, so the first
    // control is not focused.
    if (OnInitDialog() && !mTemplate.items.empty())
        r.focus = mTemplate.items.front().id;
    r.shown = true;
    // Actions run one at a time, and an action may queue more. Actions left after EndDialog stay
    // queued for the next dialog.
    while (!mImpl->ended && !events().empty()) {
        std::function<void(Dialog&)> event = std::move(events().front());
        events().pop_front();
        event(*this);
    }
    r.shown = false;
    if (!mImpl->ended) {
        // A dialog that runs out of actions without ending returns -1, and any actions it queued
        // are discarded.
        events().clear();
        return -1;
    }
    return mImpl->result;
}

void Dialog::EndDialog(int result)
{
    mImpl->ended = true;
    mImpl->result = result;
    Fake::record().ended = true;
    Fake::record().result = result;
}

Button* Dialog::GetButton(int controlId)
{
    auto it = mImpl->buttons.find(controlId);
    return it == mImpl->buttons.end() ? nullptr : it->second.get();
}

WebView* Dialog::GetWebView(int controlId)
{
    auto it = mImpl->webViews.find(controlId);
    return it == mImpl->webViews.end() ? nullptr : it->second.get();
}

void Dialog::SetIcon(const Icon& icon, bool big)
{
    (big ? Fake::record().bigIcon : Fake::record().smallIcon) = icon.path();
}

bool Dialog::IsIconic() const { return mImpl->iconic; }
int Dialog::clientWidth() const { return dialogUnitsToPixelsX(mTemplate.width); }
int Dialog::clientHeight() const { return dialogUnitsToPixelsY(mTemplate.height); }

void Dialog::eraseIconBackground()
{
    // Drawing is recorded only while a queued paint is running OnPaint.
    if (mImpl->painting)
        Fake::record().iconBackgroundErased = true;
}

void Dialog::drawIcon(int x, int y, const Icon& icon)
{
    if (mImpl->painting)
        Fake::record().iconsDrawn.push_back({x, y, icon.path()});
}

int systemIconWidth() { return 32; }
int systemIconHeight() { return 32; }

int appMessageBox(const std::string& text, unsigned type)
{
    Application* app = Application::current();
    std::string caption = app ? app->appName() : std::string();
    // The message is written to standard error and always answered with OK, so tests never block.
    std::cerr << caption << ": " << text << std::endl;
    Fake::record().messageBoxes.push_back({text, caption, type});
    return IDOK;
}

namespace Fake {

Record& record()
{
    static Record r;
    return r;
}

void reset()
{
    // Everything a test can set is cleared here: the record, pending actions and the folder
    // override.
    record() = Record();
    events().clear();
    programFolderSet().clear();
}

void setProgramFolder(const std::string& folder)
{
    programFolderSet() = folder;
}

void queue(std::function<void(Dialog&)> action)
{
    events().push_back(std::move(action));
}

void queueClick(int controlId)
{
    queue([controlId](Dialog& d) { d.OnCommand(controlId); });
}

// The dialog manager turns Escape into the Cancel command, and Return (with no push button
// focused) into the OK command.
void queueEscape()
{
    queue([](Dialog& d) { d.OnCommand(IDCANCEL); });
}

void queueReturn()
{
    queue([](Dialog& d) { d.OnCommand(IDOK); });
}

// Closing the window is the same as Escape, and both send IDCANCEL.
void queueClose()
{
    queue([](Dialog& d) { d.OnCommand(IDCANCEL); });
}

void queuePaint(bool iconic)
{
    queue([iconic](Dialog& d) {
        Dialog::Impl& impl = DialogAccess::impl(d);
        impl.iconic = iconic;
        // painting is set only around OnPaint, so drawing from anywhere else is not recorded.
        impl.painting = true;
        d.OnPaint();
        impl.painting = false;
    });
}

}

}
