/*
 * Holds the platform-independent half of the dialog layer. It finds the program's folder and its
 * resource files, tracks the current Application, converts dialog units to pixels and routes
 * command IDs to handlers. gApplication is set by the most recently constructed Application, and
 * resourceFolder and appMessageBox-style callers read it through Application::current(). The
 * failure flag is set by a backend through noteDialogFailure and turned into runApplication's exit
 * status.
 */
#include "platform/Dialog.h"

#include "platform/dialog/DialogInternal.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <unistd.h>

namespace Platform {

namespace {

Application* gApplication = nullptr;
bool gDialogFailed = false;

std::string executablePath()
{
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink does not add a terminator, so the returned length builds the string. A failure or
    // an empty link gives "", and callers then fall back to "." or "program".
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), std::size_t(n)) : std::string();
}

// Rounds halves away from zero, as the dialog manager's scaling does.
int scale(int dlu, int base, int divisor)
{
    // std::lround sends halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    return int(std::lround(double(dlu) * base / divisor));
}

}

void Internal::noteDialogFailure() { gDialogFailed = true; }
bool Internal::dialogFailed() { return gDialogFailed; }

int dialogUnitsToPixelsX(int dlu) { return scale(dlu, kDialogBaseUnitX, 4); }
int dialogUnitsToPixelsY(int dlu) { return scale(dlu, kDialogBaseUnitY, 8); }

// The running executable's folder (links resolved), or "." when it cannot be read; unless the
// backend places the program elsewhere.
std::string programFolder()
{
    const std::string folder = Internal::programFolderOverride();
    if (!folder.empty())
        return folder;
    std::string exe = executablePath();
    std::string::size_type slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

std::string resourceFolder()
{
    const char* name = gApplication ? gApplication->appName().c_str() : "program";
    // For a program "demo" in "/opt/demo", this gives "/opt/demo/demo_res". Before any Application
    // exists, the name is "program".
    return programFolder() + "/" + name + "_res";
}

std::string resourcePath(const std::string& kind, int id)
{
    // For example, kind "icon" and id 7 give ".../demo_res/icon_7.png".
    return resourceFolder() + "/" + kind + "_" + std::to_string(id) + ".png";
}

Application::Application()
{
    // The newest Application replaces any earlier one as current.
    gApplication = this;
}

Application::~Application()
{
    // The global is cleared only if no later Application has taken over.
    if (gApplication == this)
        gApplication = nullptr;
}

bool Application::InitInstance()
{
    return true;
}

const std::string& Application::appName() const
{
    // The name is worked out on first use and cached, so the executable is read at most once per
    // successful lookup.
    if (mAppName.empty()) {
        std::string exe = executablePath();
        // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is kept.
        std::string name = exe.substr(exe.rfind('/') + 1);
        std::string::size_type dot = name.rfind('.');
        // Only a dot past the first character ends the name: "game.bin" becomes "game", while
        // ".hidden" stays as it is.
        if (dot != std::string::npos && dot > 0)
            name.erase(dot);
        mAppName = name.empty() ? "program" : name;
    }
    return mAppName;
}

Application* Application::current()
{
    return gApplication;
}

int runApplication(Application& app)
{
    // InitInstance runs the program (a modal dialog) and says whether a message loop should
    // follow; a dialog program has none. A dialog that could not be shown is a failed run.
    app.InitInstance();
    return Internal::dialogFailed() ? 1 : 0;
}

Icon Icon::load(int resourceId)
{
    Icon icon;
    std::string path = resourcePath("icon", resourceId);
    // An unreadable or missing file leaves the icon with an empty path.
    if (access(path.c_str(), R_OK) == 0)
        icon.mPath = path;
    return icon;
}

bool Dialog::OnInitDialog()
{
    return true;
}

void Dialog::OnOK()
{
    EndDialog(IDOK);
}

void Dialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void Dialog::OnPaint() {}

const std::vector<MessageMapEntry>& Dialog::GetMessageMap() const
{
    static const std::vector<MessageMapEntry> none;
    return none;
}

void Dialog::OnCommand(int controlId)
{
    // The first map entry whose ID matches wins, and OK or Cancel defaults are then skipped.
    for (const MessageMapEntry& entry : GetMessageMap()) {
        if (entry.controlId == controlId) {
            (this->*entry.handler)();
            return;
        }
    }
    // Any other unmatched ID is ignored.
    if (controlId == IDOK)
        OnOK();
    else if (controlId == IDCANCEL)
        OnCancel();
}

}
