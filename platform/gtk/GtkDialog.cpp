#include "platform/Dialog.h"

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/Shell.h"
#include "platform/dialog/DialogInternal.h"

namespace Platform {

std::string Internal::programFolderOverride()
{
    return std::string();
}

namespace {

// The strip behind the picture buttons matches the pictures' corners. A picture button shows
// its picture alone whether pointed at or not, and in a window in the background: the theme's
// looks for those (backgrounds, picture highlight and shadow, and their fades) would frame the
// picture once it has been clicked. Of its own it shows a focus ring, once the keyboard is in
// use, in a gold that stands out on the dark strip and on the bright pictures alike, and while
// it is held a lighter strip with the picture a pixel down and right. A click leaves the focus
// where it was, so that a button looks after a click as it did before.
const char* const kDialogCss =
    "window.launcher-dialog { background-color: #0f1729; }"
    "button.picture-button { padding: 0; margin: 0; border-width: 0; border-radius: 0;"
    "  min-width: 0; min-height: 0; background: #0f1729; box-shadow: none;"
    "  outline: 2px solid #ffc640; outline-offset: -2px; -gtk-outline-radius: 6px;"
    "  transition: none; -gtk-icon-effect: none; -gtk-icon-shadow: none; }"
    "button.picture-button:active { background: #2b3f6b; padding: 1px 0 0 2px; }";

std::string pageUri(const std::string& address)
{
    if (address.find(':') != std::string::npos)
        return address;
    std::string path = resourceFolder() + "/" + address;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string result = uri ? uri : address;
    g_free(uri);
    return result;
}

class GtkPictureButton : public Button {
public:
    explicit GtkPictureButton(GtkWidget* widget) : mWidget(widget) {}
    void SetBitmap(const Bitmap& bitmap) override;
    GtkWidget* widget() const { return mWidget; }

private:
    GtkWidget* mWidget;
};

class GtkWebView : public WebView {
public:
    explicit GtkWebView(GtkWidget* widget) : mWidget(widget) {}
    void Navigate2(const std::string& address) override
    {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(mWidget), pageUri(address).c_str());
    }
    GtkWidget* widget() const { return mWidget; }

private:
    GtkWidget* mWidget;
};

}

struct Bitmap::Data {
    GdkPixbuf* pixbuf = nullptr;
    ~Data()
    {
        if (pixbuf)
            g_object_unref(pixbuf);
    }
};

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;

bool Bitmap::LoadBitmap(int resourceId)
{
    mData.reset();
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(resourcePath("bitmap", resourceId).c_str(), nullptr);
    if (!pixbuf)
        return false;
    mData = std::make_unique<Data>();
    mData->pixbuf = pixbuf;
    return true;
}

bool Bitmap::empty() const { return !mData; }
int Bitmap::width() const { return mData ? gdk_pixbuf_get_width(mData->pixbuf) : 0; }
int Bitmap::height() const { return mData ? gdk_pixbuf_get_height(mData->pixbuf) : 0; }

void GtkPictureButton::SetBitmap(const Bitmap& bitmap)
{
    GtkWidget* image = bitmap.empty() ? nullptr : gtk_image_new_from_pixbuf(bitmap.data()->pixbuf);
    gtk_button_set_image(GTK_BUTTON(mWidget), image);
    gtk_button_set_always_show_image(GTK_BUTTON(mWidget), TRUE);
}

struct Dialog::Impl {
    GtkWidget* window = nullptr;
    std::map<int, std::unique_ptr<GtkPictureButton>> buttons;
    std::map<int, std::unique_ptr<GtkWebView>> webViews;
    GMainLoop* loop = nullptr;
    bool ended = false;
    int result = 0;
    bool iconic = false;
    cairo_t* paint = nullptr;
};

struct DialogAccess {
    static Dialog::Impl& impl(Dialog& d) { return *d.mImpl; }
};

namespace {

// What a picture button's handlers share: the command it gives, and the key holding it down.
struct PictureButtonState {
    Dialog* dialog;
    int id;
    bool held = false;
    guint16 heldKeycode = 0;
};

void onButtonClicked(GtkButton*, gpointer data)
{
    PictureButtonState* state = static_cast<PictureButtonState*>(data);
    state->dialog->OnCommand(state->id);
}

void freePictureButtonState(gpointer data)
{
    delete static_cast<PictureButtonState*>(data);
}

// The keys with which the window activates the focused widget.
bool isPressKey(guint keyval)
{
    switch (keyval) {
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
    case GDK_KEY_Return:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_KP_Enter:
        return true;
    default:
        return false;
    }
}

void letGo(GtkWidget* widget, PictureButtonState* state)
{
    state->held = false;
    gtk_widget_unset_state_flags(widget, GTK_STATE_FLAG_ACTIVE);
}

// A key holds a picture button down until the key comes up, and clicks it then, once. GTK's
// own press lets go of the button after a quarter of a second with the key still down, and
// presses it again on every repeat of the key: a held key started one game after another.
gboolean onPictureKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data)
{
    if (!isPressKey(event->keyval))
        return FALSE;
    PictureButtonState* state = static_cast<PictureButtonState*>(data);
    if (!state->held) {
        state->held = true;
        state->heldKeycode = event->hardware_keycode;
        gtk_widget_set_state_flags(widget, GTK_STATE_FLAG_ACTIVE, FALSE);
    }
    return TRUE;
}

gboolean onPictureKeyRelease(GtkWidget* widget, GdkEventKey* event, gpointer data)
{
    PictureButtonState* state = static_cast<PictureButtonState*>(data);
    if (!state->held || event->hardware_keycode != state->heldKeycode)
        return FALSE;
    letGo(widget, state);
    gtk_button_clicked(GTK_BUTTON(widget));
    return TRUE;
}

// The focus leaving a button that a key holds lets it go without a click.
gboolean onPictureFocusOut(GtkWidget* widget, GdkEventFocus*, gpointer data)
{
    PictureButtonState* state = static_cast<PictureButtonState*>(data);
    if (state->held)
        letGo(widget, state);
    return FALSE;
}

// The button sets its own state when the pointer comes or goes, which would drop the pressed
// look of a key still holding it.
void onPictureStateFlags(GtkWidget* widget, GtkStateFlags, gpointer data)
{
    PictureButtonState* state = static_cast<PictureButtonState*>(data);
    if (state->held && !(gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_ACTIVE))
        gtk_widget_set_state_flags(widget, GTK_STATE_FLAG_ACTIVE, FALSE);
}

// Escape is the Cancel command anywhere in the dialog. Return is the OK command unless a
// push button (which clicks itself) or the web view has the focus.
gboolean onKeyPress(GtkWidget* window, GdkEventKey* event, gpointer data)
{
    Dialog* dialog = static_cast<Dialog*>(data);
    if (event->keyval == GDK_KEY_Escape) {
        dialog->OnCommand(IDCANCEL);
        return TRUE;
    }
    if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
        if (focus && (GTK_IS_BUTTON(focus) || WEBKIT_IS_WEB_VIEW(focus)))
            return FALSE;
        dialog->OnCommand(IDOK);
        return TRUE;
    }
    return FALSE;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    static_cast<Dialog*>(data)->OnCommand(IDCANCEL);
    return TRUE;
}

gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    Dialog* dialog = static_cast<Dialog*>(data);
    DialogAccess::impl(*dialog).iconic = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return FALSE;
}

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    Dialog* dialog = static_cast<Dialog*>(data);
    Dialog::Impl& impl = DialogAccess::impl(*dialog);
    impl.paint = cr;
    dialog->OnPaint();
    impl.paint = nullptr;
    // A minimised dialog shows only what OnPaint drew.
    return impl.iconic ? TRUE : FALSE;
}

gboolean onReapTimer(gpointer)
{
    reapStartedPrograms();
    return G_SOURCE_CONTINUE;
}

void applyCss()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kDialogCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

}

Dialog::Dialog(const DialogTemplate& dialogTemplate)
    : mTemplate(dialogTemplate), mImpl(std::make_unique<Impl>())
{
}

Dialog::~Dialog()
{
    if (mImpl->window)
        gtk_widget_destroy(mImpl->window);
}

bool initCommonControls()
{
    return gtk_init_check(nullptr, nullptr);
}

int Dialog::DoModal()
{
    if (!gdk_display_get_default() && !initCommonControls()) {
        std::cerr << "No display: the dialog cannot be shown" << std::endl;
        Internal::noteDialogFailure();
        return -1;
    }
    applyCss();

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    mImpl->window = window;
    gtk_style_context_add_class(gtk_widget_get_style_context(window), "launcher-dialog");
    // No caption or border; the title only names the task-bar entry.
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_NORMAL);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    if (Application* app = Application::current())
        gtk_window_set_title(GTK_WINDOW(window), app->appName().c_str());

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, dialogUnitsToPixelsX(mTemplate.width),
                                dialogUnitsToPixelsY(mTemplate.height));
    gtk_container_add(GTK_CONTAINER(window), fixed);

    GList* focusChain = nullptr;
    for (const DialogItem& item : mTemplate.items) {
        int x = dialogUnitsToPixelsX(item.x), y = dialogUnitsToPixelsY(item.y);
        int w = dialogUnitsToPixelsX(item.x + item.width) - x;
        int h = dialogUnitsToPixelsY(item.y + item.height) - y;
        GtkWidget* widget;
        if (item.kind == ControlKind::Button) {
            widget = gtk_button_new();
            gtk_widget_set_focus_on_click(widget, FALSE);
            gtk_style_context_add_class(gtk_widget_get_style_context(widget), "picture-button");
            AtkObject* accessible = gtk_widget_get_accessible(widget);
            atk_object_set_name(accessible, item.text);
            PictureButtonState* state = new PictureButtonState{this, item.id};
            g_object_set_data_full(G_OBJECT(widget), "picture-button-state", state,
                                   freePictureButtonState);
            g_signal_connect(widget, "clicked", G_CALLBACK(onButtonClicked), state);
            g_signal_connect(widget, "key-press-event", G_CALLBACK(onPictureKeyPress), state);
            g_signal_connect(widget, "key-release-event", G_CALLBACK(onPictureKeyRelease), state);
            g_signal_connect(widget, "focus-out-event", G_CALLBACK(onPictureFocusOut), state);
            g_signal_connect(widget, "state-flags-changed", G_CALLBACK(onPictureStateFlags), state);
            mImpl->buttons[item.id] = std::make_unique<GtkPictureButton>(widget);
        } else {
            widget = webkit_web_view_new();
            WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(widget));
            webkit_settings_set_hardware_acceleration_policy(settings,
                                                             WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
            mImpl->webViews[item.id] = std::make_unique<GtkWebView>(widget);
        }
        gtk_widget_set_size_request(widget, w, h);
        gtk_fixed_put(GTK_FIXED(fixed), widget, x, y);
        focusChain = g_list_append(focusChain, widget);
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(fixed), focusChain);
    G_GNUC_END_IGNORE_DEPRECATIONS

    g_signal_connect(window, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(onWindowState), this);
    g_signal_connect(window, "draw", G_CALLBACK(onDraw), this);

    mImpl->ended = false;
    bool defaultFocus = OnInitDialog();
    gtk_widget_show_all(window);
    if (defaultFocus && focusChain)
        gtk_widget_grab_focus(GTK_WIDGET(focusChain->data));
    gtk_window_present(GTK_WINDOW(window));
    g_list_free(focusChain);

    guint reaper = g_timeout_add(500, onReapTimer, nullptr);
    if (!mImpl->ended) {
        mImpl->loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(mImpl->loop);
        g_main_loop_unref(mImpl->loop);
        mImpl->loop = nullptr;
    }
    g_source_remove(reaper);

    mImpl->buttons.clear();
    mImpl->webViews.clear();
    gtk_widget_destroy(window);
    mImpl->window = nullptr;
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    return mImpl->result;
}

void Dialog::EndDialog(int result)
{
    mImpl->ended = true;
    mImpl->result = result;
    if (mImpl->loop)
        g_main_loop_quit(mImpl->loop);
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

void Dialog::SetIcon(const Icon& icon, bool)
{
    // X keeps one list of icon sizes per window: the big and the small icon both come from
    // the same picture.
    if (mImpl->window && !icon.empty())
        gtk_window_set_icon_from_file(GTK_WINDOW(mImpl->window), icon.path().c_str(), nullptr);
}

bool Dialog::IsIconic() const { return mImpl->iconic; }
int Dialog::clientWidth() const { return dialogUnitsToPixelsX(mTemplate.width); }
int Dialog::clientHeight() const { return dialogUnitsToPixelsY(mTemplate.height); }

void Dialog::eraseIconBackground()
{
    if (!mImpl->paint)
        return;
    cairo_set_source_rgb(mImpl->paint, 0.06, 0.09, 0.16);
    cairo_paint(mImpl->paint);
}

void Dialog::drawIcon(int x, int y, const Icon& icon)
{
    if (!mImpl->paint || icon.empty())
        return;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_size(icon.path().c_str(), systemIconWidth(),
                                                         systemIconHeight(), nullptr);
    if (!pixbuf)
        return;
    gdk_cairo_set_source_pixbuf(mImpl->paint, pixbuf, x, y);
    cairo_paint(mImpl->paint);
    g_object_unref(pixbuf);
}

int systemIconWidth() { return 32; }
int systemIconHeight() { return 32; }

int appMessageBox(const std::string& text, unsigned type)
{
    Application* app = Application::current();
    std::string caption = app ? app->appName() : std::string();
    std::cerr << caption << ": " << text << std::endl;
    if (!gdk_display_get_default())
        return IDOK;

    GtkWindow* owner = nullptr;
    if (app && app->m_pMainWnd)
        owner = GTK_WINDOW(DialogAccess::impl(*app->m_pMainWnd).window);
    GtkMessageType kind = (type & 0xF0) == MB_ICONEXCLAMATION || (type & 0xF0) == 0
                              ? GTK_MESSAGE_WARNING
                              : GTK_MESSAGE_INFO;
    GtkWidget* box = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_OK, "%s",
                                            text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    GtkWidget* image = gtk_image_new_from_icon_name(
        kind == GTK_MESSAGE_WARNING ? "dialog-warning" : "dialog-information", GTK_ICON_SIZE_DIALOG);
    // The box shows its own parts only: an image set later stays hidden unless shown.
    gtk_widget_show(image);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), image);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    return IDOK;
}

}
