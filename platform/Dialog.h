#pragma once

#include <memory>
#include <string>
#include <vector>

// What a modal dialog program expects of its framework: an application object, dialogs laid
// out from templates in dialog units, picture buttons, a web view, icons, a message map from
// control id to handler and message boxes. Real backend: GTK with WebKitGTK; fake backend:
// plays scripted events for tests.
namespace Platform {

// Command ids that end a dialog by default.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Message-box styles and answers.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;

// A dialog unit is a quarter of the dialog font's average character width horizontally and
// an eighth of its height vertically. The scale is fixed, chosen so that a 90 × 24 button
// holds a 171 × 41 picture: x pixels = dlu × 8 / 4, y pixels = dlu × 14 / 8, rounded.
constexpr int kDialogBaseUnitX = 8;
constexpr int kDialogBaseUnitY = 14;
int dialogUnitsToPixelsX(int dlu);
int dialogUnitsToPixelsY(int dlu);

// The program's resources (pictures, icons, pages) lie in the folder "<program>_res" beside
// the executable: bitmap N is "bitmap_N.png", icon group N is "icon_N.png". programFolder()
// is the folder of the running executable, whatever the current directory.
std::string programFolder();
std::string resourceFolder();
std::string resourcePath(const std::string& kind, int id);

// The one application object of the program. Its name is the executable's file name
// without extension.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs once at start; returning false ends the program.
    virtual bool InitInstance();
    const std::string& appName() const;

    class Dialog* m_pMainWnd = nullptr;

    static Application* current();

private:
    mutable std::string mAppName;
};

// Starts the windowing toolkit (the common controls and the host of web views). False when
// there is no display.
bool initCommonControls();

// The program's entry: runs the application's InitInstance. Status 0, or 1 when a dialog
// could not be shown.
int runApplication(Application& app);

// A picture from the program's resources.
class Bitmap {
public:
    Bitmap();
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // False, leaving the bitmap empty, when the resource is missing or unreadable.
    bool LoadBitmap(int resourceId);
    bool empty() const;
    int width() const;
    int height() const;

    struct Data;
    Data* data() const { return mData.get(); }

private:
    std::unique_ptr<Data> mData;
};

// An icon from the program's resources (a shared handle: copies name the same picture).
class Icon {
public:
    static Icon load(int resourceId);
    bool empty() const { return mPath.empty(); }
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

enum class ControlKind { Button, WebView };

struct DialogItem {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, width, height;  // dialog units
};

// A borderless pop-up dialog that has its own task-bar entry and is centred when it opens.
struct DialogTemplate {
    int id;
    int x, y, width, height;  // dialog units
    const char* fontName;
    int fontPoints;
    std::vector<DialogItem> items;  // creation order, which is also the tab order
};

class WebView {
public:
    virtual ~WebView() = default;
    // Replaces the page shown. An address without a scheme names a file in the program's
    // resource folder.
    virtual void Navigate2(const std::string& address) = 0;
};

class Button {
public:
    virtual ~Button() = default;
    // The face shown instead of the text; an empty bitmap leaves the button without a face.
    virtual void SetBitmap(const Bitmap& bitmap) = 0;
};

class Dialog;
using CommandHandler = void (Dialog::*)();

struct MessageMapEntry {
    int controlId;
    CommandHandler handler;
};

// A handler of a derived dialog, stored in its message map.
template <class D>
MessageMapEntry onClicked(int controlId, void (D::*handler)())
{
    return {controlId, static_cast<CommandHandler>(handler)};
}

class Dialog {
public:
    explicit Dialog(const DialogTemplate& dialogTemplate);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Shows the dialog and runs its message loop until EndDialog; returns EndDialog's result,
    // or -1 when the dialog could not be shown.
    int DoModal();
    void EndDialog(int result);

    // Called when the controls exist and before the dialog shows. Returning true lets the
    // dialog give the focus to its first tab stop.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Painting of the client area; the base paints nothing of its own.
    virtual void OnPaint();

    // Button clicks and commands: the message map first, then OK and Cancel.
    void OnCommand(int controlId);

    Button* GetButton(int controlId);
    WebView* GetWebView(int controlId);
    void SetIcon(const Icon& icon, bool big);

    bool IsIconic() const;
    // The client area in pixels.
    int clientWidth() const;
    int clientHeight() const;
    // Only valid inside OnPaint.
    void eraseIconBackground();
    void drawIcon(int x, int y, const Icon& icon);

    const DialogTemplate& dialogTemplate() const { return mTemplate; }

    struct Impl;
    friend struct DialogAccess;

protected:
    virtual const std::vector<MessageMapEntry>& GetMessageMap() const;

private:
    DialogTemplate mTemplate;
    std::unique_ptr<Impl> mImpl;
};

// The size of a system icon, for drawing one centred.
int systemIconWidth();
int systemIconHeight();

// A modal message box over the main window, captioned with the application name; MB_OK
// boxes carry the exclamation icon. Returns the button pressed (IDOK). The text also goes
// to stderr.
int appMessageBox(const std::string& text, unsigned type = MB_OK);

}
