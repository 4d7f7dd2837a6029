/*
 * Shows an error or notice as a small modal X window drawn with Xft, after first echoing it to
 * standard error. showMessageBox logs the text and then calls showMessageWindow. That call does
 * nothing when an environment variable turns boxes off or a closing signal has already arrived;
 * otherwise it opens its own X connection and runs runBox until the user dismisses the box. runBox
 * measures and wraps the text, sizes a fixed window around the icon, text and OK button, sets
 * window-manager hints, and pumps events, repainting on expose. The closing-signal state from the
 * Window module is checked throughout, so a request to end also closes the box.
 */
#include "platform/MessageBox.h"
#include "platform/Window.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

namespace Platform {

namespace {

// Any non-empty value other than "0" turns boxes off; an unset, empty or "0" value leaves them on.
bool boxesDisabled() {
    const char* value = std::getenv("SOLVANE_NO_MESSAGE_BOX");
    return value && *value && std::strcmp(value, "0") != 0;
}

// getline drops the newlines, so "a\n" gives the single line "a"; an empty text still gives one
// empty line, so the layout always has a row to measure.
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

int textWidth(Display* d, XftFont* font, const std::string& text) {
    XGlyphInfo extents;
    XftTextExtentsUtf8(d, font, reinterpret_cast<const FcChar8*>(text.data()),
                       static_cast<int>(text.size()), &extents);
    // Uses the advance rather than the ink extents, so trailing spaces count toward the width.
    return extents.xOff;
}

// The longest start of `text` that fits `limit` pixels, cut between characters, at least one.
std::size_t fittingPrefix(Display* d, XftFont* font, const std::string& text, int limit) {
    std::size_t fits = 0;
    for (std::size_t end = 1; end <= text.size(); ++end) {
        // A byte is a valid cut point unless it is a UTF-8 continuation byte (10xxxxxx), so a
        // multi-byte character is never split.
        const bool boundary = end == text.size() || (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (!boundary)
            continue;
        // The first character is always taken, even if it alone is wider than `limit`; each cut in
        // wrapLines therefore removes at least one character, and its loop ends.
        if (fits && textWidth(d, font, text.substr(0, end)) > limit)
            break;
        fits = end;
    }
    return fits;
}

// A long error (a file name, an engine description) would run off the screen: lines wider
// than `limit` pixels are broken at blanks, and a word longer than a line between characters.
std::vector<std::string> wrapLines(Display* d, XftFont* font, const std::vector<std::string>& lines,
                                   int limit) {
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        // A line that fits is kept as is, runs of spaces included; only an overlong line is
        // re-split on whitespace, which merges repeated blanks into one.
        if (textWidth(d, font, line) <= limit) {
            wrapped.push_back(line);
            continue;
        }
        std::string current;
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            const std::string candidate = current.empty() ? word : current + " " + word;
            if (textWidth(d, font, candidate) <= limit) {
                current = candidate;
                continue;
            }
            if (!current.empty())
                wrapped.push_back(current);
            current = word;
            // A single word that is still too wide is cut into pieces that each fit a line; the
            // last piece stays in `current` to gather the words that follow.
            while (textWidth(d, font, current) > limit) {
                const std::size_t cut = fittingPrefix(d, font, current, limit);
                wrapped.push_back(current.substr(0, cut));
                current.erase(0, cut);
            }
        }
        // Flushes the last partial line; an overlong line made only of blanks contains no words
        // and so yields one empty line.
        wrapped.push_back(current);
    }
    return wrapped;
}

// Pixel geometry of the box: padding, icon size and button size are fixed, and runBox computes the
// rest from the font and the text.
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
void runBox(Display* d, const std::string& caption, const std::vector<std::string>& givenLines,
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
    // Adds two pixels of spacing between lines on top of the font's ascent and descent.
    l.lineHeight = font->ascent + font->descent + 2;
    // Only Error boxes draw an icon, so only they push the text right by the icon and a second
    // padding; other icons keep the text at the left padding.
    l.textLeft = l.padding + (icon == MessageBoxIcon::Error ? l.iconSize + l.padding : 0);
    // Wrap width is at most 760 pixels, or less on a narrow screen. Example: a 1920-wide screen
    // gives 760, so an Error box wraps at max(760 - 64 - 16, 120) = 680 pixels.
    const int widest = std::min(DisplayWidth(d, screen) - 2 * l.padding, 760);
    const std::vector<std::string> lines =
        wrapLines(d, font, givenLines, std::max(widest - l.textLeft - l.padding, 120));
    int linesWidth = 0;
    for (const std::string& line : lines)
        linesWidth = std::max(linesWidth, textWidth(d, font, line));
    const int textHeight = static_cast<int>(lines.size()) * l.lineHeight;
    // Never narrower than 200. The height stacks padding, the taller of the text and the icon,
    // padding, the button and padding; one 20-pixel line gives 16 + 32 + 16 + 28 + 16 = 108.
    l.width = std::max(l.textLeft + linesWidth + l.padding, 200);
    l.height = l.padding + std::max(textHeight, l.iconSize) + l.padding + l.buttonH + l.padding;
    l.buttonX = (l.width - l.buttonW) / 2;
    l.buttonY = l.height - l.padding - l.buttonH;

    // Centred on the screen; when the box is larger than the screen, the window's own position is
    // clamped to 0, while the size hints keep this raw centre.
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
    // Found by its class and process, as the box of this program, by window managers and tools.
    XClassHint classHint;
    // XClassHint takes non-const char pointers, so the names are copied into local strings that
    // stay alive through XSetClassHint.
    std::string resName = program_invocation_short_name;
    std::string resClass = "MessageBox";
    classHint.res_name = &resName[0];
    classHint.res_class = &resClass[0];
    XSetClassHint(d, w, &classHint);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // Asking for WM_DELETE_WINDOW makes the window manager send a ClientMessage when the user
    // closes the box, and the event loop treats that as OK.
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &deleteWindow, 1);
    Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    // Only a system-modal box asks to stay above other windows and to be modal; both states are
    // written in a single property.
    if (systemModal) {
        Atom states[] = {XInternAtom(d, "_NET_WM_STATE_ABOVE", False),
                         XInternAtom(d, "_NET_WM_STATE_MODAL", False)};
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(states), 2);
    }
    // Equal minimum and maximum sizes keep the window manager from resizing the fixed layout.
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

    // Redraws everything from `lines` and the layout, so a full repaint is correct after any
    // expose.
    auto paint = [&]() {
        XClearWindow(d, w);
        if (icon == MessageBoxIcon::Error) {
            XftDrawRect(draw, &red, l.padding, l.padding, l.iconSize, l.iconSize);
            const char* cross = "X";
            // Places the letter roughly in the middle of the square: a third of the widest glyph
            // left of the centre, and half the ascent below it.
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
        // The label is centred horizontally by its advance; the baseline is placed so that the
        // ascent and descent sit evenly within the button's height.
        XftDrawStringUtf8(draw, &black, font, l.buttonX + (l.buttonW - ok.xOff) / 2,
                          l.buttonY + (l.buttonH + font->ascent - font->descent) / 2,
                          reinterpret_cast<const FcChar8*>("OK"), 2);
        XFlush(d);
    };

    bool done = false;
    bool focused = false;
    while (!done) {
        // A signal to end closes the box as its OK does; the poll below wakes at least every
        // tenth of a second to see it.
        if (closingSignal() != 0)
            break;
        XEvent ev;
        // When nothing is queued, waits on the connection's socket for up to 100 ms and then loops
        // back, so the signal is checked again before XNextEvent could block.
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        XNextEvent(d, &ev);
        switch (ev.type) {
        // Focus is requested once, on the first MapNotify, because the window can only take input
        // focus once it is viewable.
        case MapNotify:
            if (!focused) {
                XSetInputFocus(d, w, RevertToParent, CurrentTime);
                focused = true;
            }
            break;
        case Expose:
            // Only the last event in a series of exposes repaints, since paint redraws the whole
            // window anyway.
            if (ev.xexpose.count == 0)
                paint();
            break;
        case KeyPress: {
            // Index 0 gives the unshifted keysym, so held modifiers do not change which keys close
            // the box.
            KeySym key = XLookupKeysym(&ev.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
                done = true;
            break;
        }
        // Closes only on a release whose position falls inside the button rectangle; button
        // presses are ignored.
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
    // Runs on every way out of the loop, including the break on a signal; the final XSync makes
    // the window's destruction reach the server before the connection is closed.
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
    // Written before any window appears, so the text is kept even when no box can be shown.
    std::cerr << (caption.empty() ? "" : caption + ": ") << text << std::endl;
    showMessageWindow(caption, text, icon, systemModal);
}

void showMessageWindow(const std::string& caption, const std::string& text, MessageBoxIcon icon,
                       bool systemModal) {
    if (boxesDisabled() || closingSignal() != 0)
        return;
    // A null name takes the display from DISPLAY; without a display the message exists only on
    // standard error.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return;
    runBox(d, caption, splitLines(text), icon, systemModal);
    XCloseDisplay(d);
}

}
