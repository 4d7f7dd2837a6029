#include "platform/MessageBox.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

namespace Platform {

namespace {

bool boxesDisabled() {
    const char* value = std::getenv("SOLVANE_NO_MESSAGE_BOX");
    return value && *value && std::strcmp(value, "0") != 0;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    if (lines.empty())
        lines.push_back("");
    return lines;
}

struct Layout {
    int padding = 16;
    int iconSize = 32;
    int lineHeight = 0;
    int textLeft = 0;
    int width = 0;
    int height = 0;
    int buttonX = 0, buttonY = 0, buttonW = 80, buttonH = 28;
};

// One modal box on its own connection, so that it works before and after the program window.
void runBox(Display* d, const std::string& caption, const std::vector<std::string>& lines,
            MessageBoxIcon icon, bool systemModal) {
    const int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    Colormap colormap = DefaultColormap(d, screen);
    // The messages carry Japanese: ask for a face that has kana and kanji.
    XftFont* font = XftFontOpenName(d, screen, "IPAGothic,DejaVu Sans:size=11:lang=ja");
    if (!font)
        font = XftFontOpenName(d, screen, "sans:size=11");
    if (!font)
        return;

    Layout l;
    l.lineHeight = font->ascent + font->descent + 2;
    l.textLeft = l.padding + (icon == MessageBoxIcon::Error ? l.iconSize + l.padding : 0);
    int textWidth = 0;
    for (const std::string& line : lines) {
        XGlyphInfo extents;
        XftTextExtentsUtf8(d, font, reinterpret_cast<const FcChar8*>(line.data()),
                           static_cast<int>(line.size()), &extents);
        textWidth = std::max(textWidth, static_cast<int>(extents.xOff));
    }
    const int textHeight = static_cast<int>(lines.size()) * l.lineHeight;
    l.width = std::max(l.textLeft + textWidth + l.padding, 200);
    l.height = l.padding + std::max(textHeight, l.iconSize) + l.padding + l.buttonH + l.padding;
    l.buttonX = (l.width - l.buttonW) / 2;
    l.buttonY = l.height - l.padding - l.buttonH;

    const int x = (DisplayWidth(d, screen) - l.width) / 2;
    const int y = (DisplayHeight(d, screen) - l.height) / 2;
    XSetWindowAttributes wa{};
    wa.background_pixel = WhitePixel(d, screen);
    wa.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                    StructureNotifyMask;
    ::Window w = XCreateWindow(d, RootWindow(d, screen), std::max(0, x), std::max(0, y),
                               static_cast<unsigned>(l.width), static_cast<unsigned>(l.height),
                               0, CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixel | CWEventMask, &wa);
    XStoreName(d, w, caption.c_str());
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &deleteWindow, 1);
    Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    if (systemModal) {
        Atom states[] = {XInternAtom(d, "_NET_WM_STATE_ABOVE", False),
                         XInternAtom(d, "_NET_WM_STATE_MODAL", False)};
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(states), 2);
    }
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = l.width;
    hints->min_height = hints->max_height = l.height;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
    XMapRaised(d, w);

    XftDraw* draw = XftDrawCreate(d, w, visual, colormap);
    XftColor black, red, white;
    XftColorAllocName(d, visual, colormap, "black", &black);
    XftColorAllocName(d, visual, colormap, "#c0201c", &red);
    XftColorAllocName(d, visual, colormap, "white", &white);
    XftColor grey;
    XftColorAllocName(d, visual, colormap, "#d8d8d8", &grey);

    auto paint = [&]() {
        XClearWindow(d, w);
        if (icon == MessageBoxIcon::Error) {
            XftDrawRect(draw, &red, l.padding, l.padding, l.iconSize, l.iconSize);
            const char* cross = "X";
            XftDrawStringUtf8(draw, &white, font, l.padding + l.iconSize / 2 - font->max_advance_width / 3,
                              l.padding + l.iconSize / 2 + font->ascent / 2,
                              reinterpret_cast<const FcChar8*>(cross), 1);
        }
        int baseline = l.padding + font->ascent;
        for (const std::string& line : lines) {
            XftDrawStringUtf8(draw, &black, font, l.textLeft, baseline,
                              reinterpret_cast<const FcChar8*>(line.data()),
                              static_cast<int>(line.size()));
            baseline += l.lineHeight;
        }
        XftDrawRect(draw, &grey, l.buttonX, l.buttonY, l.buttonW, l.buttonH);
        XGlyphInfo ok;
        XftTextExtentsUtf8(d, font, reinterpret_cast<const FcChar8*>("OK"), 2, &ok);
        XftDrawStringUtf8(draw, &black, font, l.buttonX + (l.buttonW - ok.xOff) / 2,
                          l.buttonY + (l.buttonH + font->ascent - font->descent) / 2,
                          reinterpret_cast<const FcChar8*>("OK"), 2);
        XFlush(d);
    };

    bool done = false;
    bool focused = false;
    while (!done) {
        XEvent ev;
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        XNextEvent(d, &ev);
        switch (ev.type) {
        case MapNotify:
            if (!focused) {
                XSetInputFocus(d, w, RevertToParent, CurrentTime);
                focused = true;
            }
            break;
        case Expose:
            if (ev.xexpose.count == 0)
                paint();
            break;
        case KeyPress: {
            KeySym key = XLookupKeysym(&ev.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
                done = true;
            break;
        }
        case ButtonRelease:
            if (ev.xbutton.x >= l.buttonX && ev.xbutton.x < l.buttonX + l.buttonW &&
                ev.xbutton.y >= l.buttonY && ev.xbutton.y < l.buttonY + l.buttonH)
                done = true;
            break;
        case ClientMessage:
            if (static_cast<Atom>(ev.xclient.data.l[0]) == deleteWindow)
                done = true;
            break;
        default:
            break;
        }
    }
    XftColorFree(d, visual, colormap, &black);
    XftColorFree(d, visual, colormap, &red);
    XftColorFree(d, visual, colormap, &white);
    XftColorFree(d, visual, colormap, &grey);
    XftDrawDestroy(draw);
    XftFontClose(d, font);
    XDestroyWindow(d, w);
    XSync(d, False);
}

}

void showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon,
                    bool systemModal) {
    std::cerr << (caption.empty() ? "" : caption + ": ") << text << std::endl;
    if (boxesDisabled())
        return;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return;
    runBox(d, caption, splitLines(text), icon, systemModal);
    XCloseDisplay(d);
}

}
