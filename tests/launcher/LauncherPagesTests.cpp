// The launcher's pages as its web view lays them out: each must fit the view's width, with
// nothing running past the right edge into a horizontal scroll.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "launcher/ClauncherDlg.h"
#include "launcher/resource.h"
#include "platform/fake/FakeDialog.h"

namespace Fake = Platform::Fake;

namespace {

// The page's width against the view's, and the innermost element that reaches furthest right.
const char* const kMeasure = R"js(
(function () {
  var root = document.documentElement;
  var widest = null, right = 0;
  document.querySelectorAll('body *').forEach(function (e) {
    var r = e.getBoundingClientRect().right;
    if (r >= right) { right = r; widest = e; }
  });
  var name = widest ? widest.tagName.toLowerCase() + ' "' +
      widest.textContent.replace(/\s+/g, ' ').trim().slice(0, 60) + '"' : '';
  return [root.scrollWidth, root.clientWidth, Math.ceil(right), name].join('|');
})()
)js";

// Filled by the callbacks: loaded is set only by a well-formed measure, and error holds the reason
// when the page could not be loaded or measured.
struct Layout {
    bool loaded = false;
    std::string error;
    int scrollWidth = 0;
    int viewWidth = 0;
    int rightmost = 0;
    std::string widest;
};

// Shared by all callbacks of one layOut call; it lives on layOut's stack, so each callback must be
// finished or disconnected before layOut returns. measuring is true while a script evaluation is
// under way.
struct Load {
    GMainLoop* loop;
    Layout* layout;
    GCancellable* cancel;
    bool measuring = false;
    bool timedOut = false;
};

void onMeasured(GObject* view, GAsyncResult* result, gpointer data)
{
    Load* load = static_cast<Load*>(data);
    load->measuring = false;
    GError* error = nullptr;
    // On a failure or a cancellation the call returns null and sets error.
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value) {
        gchar* text = jsc_value_to_string(value);
        std::istringstream in(text);
        std::string field;
        std::vector<std::string> fields;
        while (std::getline(in, field, '|'))
            fields.push_back(field);
        // The script joins four fields, but getline drops an empty last one: "800|800|790|" gives
        // three fields, so the element name may be missing.
        if (fields.size() >= 3) {
            load->layout->loaded = true;
            load->layout->scrollWidth = std::atoi(fields[0].c_str());
            load->layout->viewWidth = std::atoi(fields[1].c_str());
            load->layout->rightmost = std::atoi(fields[2].c_str());
            load->layout->widest = fields.size() > 3 ? fields[3] : "";
        } else {
            load->layout->error = std::string("unexpected measure: ") + text;
        }
        g_free(text);
        g_object_unref(value);
    } else if (load->layout->error.empty()) {
        load->layout->error = error ? error->message : "the measure failed";
        g_clear_error(&error);
    }
    // Every branch ends the main loop that layOut is waiting in.
    g_main_loop_quit(load->loop);
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    Load* load = static_cast<Load*>(data);
    // A failed load finishes too, after its failure has been told.
    if (event != WEBKIT_LOAD_FINISHED || !load->layout->error.empty())
        return;
    load->measuring = true;
    // The measure runs asynchronously; the cancellable lets layOut stop it, and onMeasured
    // receives the result.
    webkit_web_view_evaluate_javascript(view, kMeasure, -1, nullptr, nullptr, load->cancel, onMeasured, load);
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
{
    Load* load = static_cast<Load*>(data);
    // Returning TRUE marks the failure as handled, so no other handler deals with it.
    load->layout->error = std::string("cannot load ") + uri + ": " + error->message;
    g_main_loop_quit(load->loop);
    return TRUE;
}

gboolean onTimeout(gpointer data)
{
    Load* load = static_cast<Load*>(data);
    // timedOut tells layOut that this source has already removed itself by returning
    // G_SOURCE_REMOVE.
    load->timedOut = true;
    load->layout->error = "the page did not load in time";
    g_main_loop_quit(load->loop);
    return G_SOURCE_REMOVE;
}

// Lays the page out in a web view of the given size, set up as the launcher's own.
Layout layOut(const std::string& path, int width, int height)
{
    Layout layout;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window), fixed);
    GtkWidget* view = webkit_web_view_new();
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The view gets exactly the width and height of the dialog's web view rect.
    gtk_widget_set_size_request(view, width, height);
    gtk_fixed_put(GTK_FIXED(fixed), view, 0, 0);
    gtk_widget_show_all(window);

    Load load{g_main_loop_new(nullptr, FALSE), &layout, g_cancellable_new()};
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), &load);
    g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), &load);
    // A page that neither loads nor fails within 60 seconds ends the wait through onTimeout.
    guint timeout = g_timeout_add_seconds(60, onTimeout, &load);
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
    g_free(uri);
    g_main_loop_run(load.loop);
    // The timeout source is removed only while it still exists; after onTimeout it is gone
    // already.
    if (!load.timedOut)
        g_source_remove(timeout);
    // A measure still under way reports its cancellation before `load` goes.
    g_cancellable_cancel(load.cancel);
    // Runs the main context until onMeasured has run and cleared measuring.
    while (load.measuring)
        g_main_context_iteration(nullptr, TRUE);
    // After this, no signal raised while the window is destroyed can reach load once layOut has
    // returned.
    g_signal_handlers_disconnect_by_data(view, &load);
    gtk_widget_destroy(window);
    // Pending events are handled so that the window is gone before the next case opens another.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    g_object_unref(load.cancel);
    g_main_loop_unref(load.loop);
    return layout;
}

}

TEST(LauncherPagesTest, EachPageFitsTheWidthOfTheDialogsWebView)
{
    // gtk_init_check fails without a display, and the test is skipped instead of failing.
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
        GTEST_SKIP() << "needs an X display";
    struct Case {
        const char* name;
        int button;
    };
    const Case cases[] = {{"the game page", IDC_WEBSITE}, {"the manual", IDC_MANUAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog itself says where its web view lies and which page the button shows.
        Fake::reset();
        Fake::queueClick(c.button);
        Fake::queueEscape();
        {
            ClauncherDlg dlg;
            dlg.DoModal();
        }
        // Copies are taken because the next case's Fake::reset clears the record.
        const std::vector<int> rect = Fake::record().controlRects[IDC_BROWSER];
        const std::vector<std::string> pages = Fake::record().navigations[IDC_BROWSER];
        ASSERT_EQ(rect.size(), 4u);
        ASSERT_FALSE(pages.empty());

        // The last navigation is the page the button showed, named relative to the resource
        // folder.
        const Layout layout = layOut(Platform::resourceFolder() + "/" + pages.back(), rect[2], rect[3]);
        ASSERT_TRUE(layout.loaded) << layout.error;
        // A vertical scroll bar may take its own strip; the page is measured inside what is left.
        EXPECT_GT(layout.viewWidth, rect[2] - 30);
        EXPECT_LE(layout.viewWidth, rect[2]);
        // A scrollWidth above the visible width means that content runs past the right edge; the
        // message names the element that reaches furthest right.
        EXPECT_LE(layout.scrollWidth, layout.viewWidth)
            << layout.widest << " ends at " << layout.rightmost << " px";
    }
}
