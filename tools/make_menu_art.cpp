// Draws the pictures of the title, the result screen and the touch controls into the media
// folder. Each picture is at least as large in pixels as it is drawn in the 640x480 window.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "tools/CairoArt.h"

namespace {

using CairoArt::Colour;
using CairoArt::roundedRect;

// Dark navy for rims and outlines on the title and result art.
const Colour kNavy{0.06, 0.1, 0.3};
const Colour kWhite{1, 1, 1};
// Near-black ink, the dark half of every outlined stroke and label.
const Colour kInk{0.03, 0.05, 0.15};
// The five stages' colours: water, earth, air, fire, life.
const Colour kStageColours[5] = {
    {0.2, 0.55, 1.0}, {0.55, 0.4, 0.2}, {0.75, 0.95, 1.0}, {1.0, 0.3, 0.15}, {0.45, 0.9, 0.35}};

// Sets a solid source colour from a Colour, opaque unless alpha is given.
void source(cairo_t* cr, Colour c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Text centred on (cx, cy), filled over a wide outline so that it reads on any ground.
void lettering(cairo_t* cr, const char* text, const char* font, double pixels, double cx, double cy,
               Colour fill, Colour outline, double outlineWidth, double spacing = 0)
{
    // The layout and font description are freed at the end. The letter-spacing attribute list is
    // released once the layout holds it.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font);
    pango_font_description_set_absolute_size(desc, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    if (spacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        // Spacing is in pixels and is converted to Pango units.
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(spacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, text, -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Centring uses the ink extents, the pixels actually inked, not the logical box. With ink.x 2,
    // ink width 100 and cx 280, x is 228, so the ink spans 230 to 330.
    const double x = cx - ink.x - ink.width / 2.0, y = cy - ink.y - ink.height / 2.0;
    // Clears any earlier path so that only the glyph outlines are stroked and filled.
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The outline is stroked first and the fill covers its inner half, so only half of
    // outlineWidth shows outside the letters. A width of 0 skips the outline altogether.
    if (outlineWidth > 0) {
        source(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_stroke_preserve(cr);
    }
    source(cr, fill);
    cairo_fill(cr);
    pango_font_description_free(desc);
    g_object_unref(layout);
}

bool picture(const std::string& path, int width, int height, const std::function<void(cairo_t*)>& draw)
{
    // Every picture starts fully transparent; draw paints only what it needs, and CairoArt::save
    // frees the surface and the context.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    return CairoArt::save(surface, cr, path, "make_menu_art");
}

void star(cairo_t* cr, double cx, double cy, double r, Colour fill)
{
    cairo_new_path(cr);
    for (int k = 0; k < 10; ++k) {
        // There are ten points 36° apart, starting straight up, alternating between r and 0.45 r.
        // Even k gives the five tips and odd k the notches.
        const double a = -M_PI / 2 + k * M_PI / 5, rr = (k % 2) ? r * 0.45 : r;
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    source(cr, fill);
    cairo_fill_preserve(cr);
    // A dark brown rim 12% of the radius is drawn over the gold fill.
    source(cr, {0.45, 0.25, 0.0});
    cairo_set_line_width(cr, r * 0.12);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void sun(cairo_t* cr, double cx, double cy, double r, int rays, double rayAlpha, Colour inner, Colour outer)
{
    for (int k = 0; k < rays; ++k) {
        // Each ray is a triangle with its base on a circle at 0.9 r, half-width w, and its tip at
        // 2.1 r. With 12 rays, w is 0.55 × 15° = 8.25°.
        const double a = 2 * M_PI * k / rays, w = M_PI / rays * 0.55;
        cairo_move_to(cr, cx + r * 0.9 * std::cos(a - w), cy + r * 0.9 * std::sin(a - w));
        cairo_line_to(cr, cx + r * 2.1 * std::cos(a), cy + r * 2.1 * std::sin(a));
        cairo_line_to(cr, cx + r * 0.9 * std::cos(a + w), cy + r * 0.9 * std::sin(a + w));
        cairo_close_path(cr);
    }
    // All ray triangles share one path and one fill. The radial fade takes them from rayAlpha at
    // 0.8 r to clear at 2.1 r, so the tips vanish.
    cairo_pattern_t* rayFade = cairo_pattern_create_radial(cx, cy, r * 0.8, cx, cy, r * 2.1);
    cairo_pattern_add_color_stop_rgba(rayFade, 0, outer.r, outer.g, outer.b, rayAlpha);
    cairo_pattern_add_color_stop_rgba(rayFade, 1, outer.r, outer.g, outer.b, 0);
    cairo_set_source(cr, rayFade);
    cairo_fill(cr);
    cairo_pattern_destroy(rayFade);

    // The disc's highlight starts up and left of the centre, near white, then passes through inner
    // to outer at the rim.
    cairo_pattern_t* disc = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(disc, 0, 1, 1, 0.92);
    cairo_pattern_add_color_stop_rgb(disc, 0.45, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(disc, 1, outer.r, outer.g, outer.b);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, disc);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
}

void cloud(cairo_t* cr, double x, double y, double s, Colour c, double alpha)
{
    // Each bump is an x offset, a y offset and a radius, all as multiples of s.
    const double bumps[][3] = {{0, 0, 1}, {0.9, 0.15, 0.8}, {-0.9, 0.2, 0.75}, {0.4, -0.45, 0.8}, {-0.35, -0.35, 0.7}};
    cairo_new_path(cr);
    for (const auto& b : bumps) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + b[0] * s, y + b[1] * s, b[2] * s, 0, 2 * M_PI);
    }
    // The winding rule fills the overlapping circles as one shape, so their overlaps are neither
    // holes nor doubled in alpha. The rule stays set on the context for later fills.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    source(cr, c, alpha);
    cairo_fill(cr);
}

void sky(cairo_t* cr, int h, Colour top, Colour bottom)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    // Paints the whole surface, so it has to come before anything else in a picture.
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void hills(cairo_t* cr, int w, int h, double base, double height, double phase, Colour c)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= w; x += 8)
        cairo_line_to(cr, x, base - height * (0.6 + 0.4 * std::sin(x * 0.012 + phase)) * (0.7 + 0.3 * std::sin(x * 0.031)));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    source(cr, c);
    cairo_fill(cr);
}

// The light card under the score and the best list, which are drawn in dark ink.
void card(cairo_t* cr)
{
    // The card covers x 40 to 420 and y 34 to 434, the left side of the 640×480 screen.
    roundedRect(cr, 40, 34, 380, 400, 18);
    source(cr, kWhite, 0.62);
    cairo_fill_preserve(cr);
    source(cr, kWhite, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void starRow(cairo_t* cr, int count)
{
    // Stars run right to left from x 600 in steps of 46, so five stars end at x 416, clear of the
    // card's right edge at 420.
    for (int k = 0; k < count; ++k)
        star(cr, 600 - k * 46, 440, 20, {1.0, 0.85, 0.2});
}

// ---------------------------------------------------------------- title

bool titlePlate(const std::string& path)
{
    return picture(path, 512, 96, [](cairo_t* cr) {
        // The plate fills 4 to 508 across and 6 to 90 down. A radius of 40 rounds the short ends
        // almost to half-circles.
        roundedRect(cr, 4, 6, 504, 84, 40);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, 90);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.3, 0.7);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.04, 0.08, 0.28);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        source(cr, {1.0, 0.8, 0.3});
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        sun(cr, 70, 48, 18, 12, 0.9, {1.0, 0.85, 0.3}, {1.0, 0.55, 0.1});
        // An outline width of 0 draws the lettering fill-only, spaced 6 px.
        lettering(cr, "Solvane", "DejaVu Sans Bold", 48, 280, 38, kWhite, kInk, 0, 6);
        lettering(cr, "a shooter of five skies", "DejaVu Sans", 17, 280, 77, {0.8, 0.88, 1.0}, kInk, 0, 2);
    });
}

bool titlePicture(const std::string& path)
{
    return picture(path, 512, 512, [](cairo_t* cr) {
        const double cx = 256, cy = 200;
        // The halo paints the whole square, fading from warm yellow at radius 60 to clear at 196.
        cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 60, cx, cy, 196);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1.0, 0.9, 0.55, 0.8);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1.0, 0.9, 0.55, 0);
        cairo_set_source(cr, halo);
        cairo_paint(cr);
        cairo_pattern_destroy(halo);

        // The orbit passes behind the sun at the top and in front of it at the bottom.
        auto orbit = [&](double from, double to) {
            // The orbit is built under a rotate and a 0.3 vertical squash, which are restored
            // before stroking so the line keeps an even width.
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, -0.3);
            cairo_scale(cr, 1.0, 0.3);
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, 215, from, to);
            cairo_restore(cr);
            source(cr, kNavy);
            cairo_set_line_width(cr, 14);
            // Navy at 14 px, then light blue at 8 px, leaves 3 px navy edges on each side.
            cairo_stroke_preserve(cr);
            source(cr, {0.35, 0.75, 1.0});
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
        };
        auto orb = [&](double angle, Colour c) {
            const double x = 215 * std::cos(angle), y = 215 * 0.3 * std::sin(angle);
            // The same rotation by -0.3 and 0.3 squash are applied by hand, as the orb is drawn
            // without the transform and must land on the ring.
            const double ox = cx + x * std::cos(-0.3) - y * std::sin(-0.3), oy = cy + x * std::sin(-0.3) + y * std::cos(-0.3);
            cairo_pattern_t* g = cairo_pattern_create_radial(ox - 5, oy - 5, 2, ox, oy, 17);
            cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
            cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
            cairo_arc(cr, ox, oy, 17, 0, 2 * M_PI);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
            source(cr, kNavy);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        };
        const double orbAngles[5] = {M_PI * 0.95, M_PI * 1.3, M_PI * 1.7, M_PI * 0.25, M_PI * 0.6};
        // Angles π to 2π give negative y, the far side above the sun. That half and the orbs at
        // 1.3π and 1.7π are drawn before the sun so the sun covers them.
        orbit(M_PI, 2 * M_PI);
        for (int k = 1; k < 3; ++k)
            orb(orbAngles[k], kStageColours[k]);
        sun(cr, cx, cy, 105, 18, 0.85, {1.0, 0.82, 0.3}, {0.98, 0.45, 0.1});
        cairo_arc(cr, cx, cy, 105, 0, 2 * M_PI);
        source(cr, {0.6, 0.2, 0.02});
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // The near half, 0 to π, is drawn after the sun, and so are the orbs at 0.95π, 0.25π and
        // 0.6π, whose positive sine puts them below the centre and in front.
        orbit(0, M_PI);
        for (int k : {0, 3, 4})
            orb(orbAngles[k], kStageColours[k]);

        // The name, dark on the light title screen, with a white rim against the sun.
        cairo_save(cr);
        // A dark copy offset by (5, 6) is the drop shadow.
        cairo_translate(cr, 5, 6);
        lettering(cr, "Solvane", "DejaVu Sans Bold", 106, cx, 400, {0, 0, 0.1}, {0, 0, 0.1}, 4);
        cairo_restore(cr);
        // A 14 px white outline shows 7 px around the letters. The pass after it draws the same
        // fill again with a 3 px navy edge just inside that white band.
        lettering(cr, "Solvane", "DejaVu Sans Bold", 106, cx, 400, {0.1, 0.28, 0.85}, kWhite, 14);
        lettering(cr, "Solvane", "DejaVu Sans Bold", 106, cx, 400, {0.1, 0.28, 0.85}, kNavy, 3);
    });
}

// ---------------------------------------------------------------- touch controls

// A white line on a wider dark one, so that it reads on any background.
void outlinedStroke(cairo_t* cr, double inkWidth, double inkAlpha, double whiteWidth, double whiteAlpha)
{
    // The dark stroke is preserved and the narrower white one drawn on the same path, so a dark
    // border of half the width difference shows on each side.
    source(cr, kInk, inkAlpha);
    cairo_set_line_width(cr, inkWidth);
    cairo_stroke_preserve(cr);
    source(cr, kWhite, whiteAlpha);
    cairo_set_line_width(cr, whiteWidth);
    cairo_stroke(cr);
}

// The dark band is 5 px wider than the white, leaving 2.5 px of ink on each side.
void ringStroke(cairo_t* cr, double width) { outlinedStroke(cr, width + 5, 0.85, width, 0.95); }

bool closeArea(const std::string& path)
{
    return picture(path, 64, 64, [](cairo_t* cr) {
        roundedRect(cr, 4, 4, 56, 56, 12);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 4, 0, 60);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.95, 0.3, 0.25, 0.92);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.05, 0.05, 0.92);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        // The ring is stroked on the rounded square kept by fill_preserve.
        ringStroke(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 20, 20);
        cairo_line_to(cr, 44, 44);
        cairo_move_to(cr, 44, 20);
        cairo_line_to(cr, 20, 44);
        // The cross is stroked white at 7 px over ink at 11 px, with round caps.
        outlinedStroke(cr, 11, 0.8, 7, 1);
    });
}

bool stickPad(const std::string& path)
{
    return picture(path, 256, 256, [](cairo_t* cr) {
        const double c = 128;
        // The disc fades from faint at the centre to darker at the rim, radius 118 in a 256
        // square.
        cairo_arc(cr, c, c, 118, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 20, c, c, 118);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.2, 0.45, 0.15);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.1, 0.3, 0.45);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        ringStroke(cr, 6);
        cairo_arc(cr, c, c, 52, 0, 2 * M_PI);
        const double dash[] = {8, 8};
        cairo_set_dash(cr, dash, 2, 0);
        source(cr, kWhite, 0.6);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The dash is cleared so that the arrows below are stroked solid.
        cairo_set_dash(cr, nullptr, 0, 0);
        for (int k = 0; k < 4; ++k) {
            const double a = k * M_PI / 2;
            // Turns a point given along and across the direction a into picture coordinates.
            auto at = [&](double along, double side, double* x, double* y) {
                *x = c + along * std::cos(a) - side * std::sin(a);
                *y = c + along * std::sin(a) + side * std::cos(a);
            };
            double x, y;
            cairo_new_path(cr);
            // The tip is at 104 from the centre and the base at 80, 17 px either side. For k 0 the
            // tip is at (232, 128).
            at(104, 0, &x, &y);
            cairo_move_to(cr, x, y);
            at(80, 17, &x, &y);
            cairo_line_to(cr, x, y);
            at(80, -17, &x, &y);
            cairo_line_to(cr, x, y);
            cairo_close_path(cr);
            source(cr, kWhite, 0.95);
            cairo_fill_preserve(cr);
            source(cr, kInk, 0.85);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    });
}

bool stickKnob(const std::string& path)
{
    return picture(path, 128, 128, [](cairo_t* cr) {
        cairo_arc(cr, 64, 64, 56, 0, 2 * M_PI);
        // The gradient's start is up and left of the centre, putting the highlight there.
        cairo_pattern_t* g = cairo_pattern_create_radial(50, 48, 4, 64, 64, 56);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.6, 0.82, 1.0);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.15, 0.38, 0.85);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        source(cr, kInk, 0.9);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        // An inner white ring of radius 30 marks the grip.
        cairo_arc(cr, 64, 64, 30, 0, 2 * M_PI);
        source(cr, kWhite, 0.7);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
}

bool button(const std::string& path, const char* label, double labelPixels, Colour light, Colour dark,
            const std::function<void(cairo_t*)>& icon)
{
    // The lambda holds label, colours and icon by reference; it runs inside picture, before button
    // returns.
    return picture(path, 128, 128, [&](cairo_t* cr) {
        cairo_arc(cr, 64, 64, 56, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(50, 44, 6, 64, 64, 56);
        cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, 0.92);
        cairo_pattern_add_color_stop_rgba(g, 1, dark.r, dark.g, dark.b, 0.85);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        ringStroke(cr, 5);
        // The icon is drawn in the upper part of the disc and the label below it at y 86, after
        // the icon so the label sits on top.
        icon(cr);
        lettering(cr, label, "DejaVu Sans Bold", labelPixels, 64, 86, kWhite, kInk, 5);
    });
}

void crosshair(cairo_t* cr)
{
    // The circle and both bars are one path, stroked together with a dark-under-white outline.
    cairo_arc(cr, 64, 46, 15, 0, 2 * M_PI);
    cairo_move_to(cr, 64, 24);
    cairo_line_to(cr, 64, 68);
    cairo_move_to(cr, 42, 46);
    cairo_line_to(cr, 86, 46);
    outlinedStroke(cr, 7, 0.8, 3.5, 1);
}

void bolt(cairo_t* cr)
{
    // Six points trace the bolt's zigzag, closed back to the first.
    const double pts[][2] = {{70, 20}, {50, 50}, {63, 50}, {56, 72}, {80, 40}, {66, 40}};
    cairo_new_path(cr);
    for (const auto& p : pts)
        cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    source(cr, {1.0, 0.95, 0.4});
    cairo_fill_preserve(cr);
    source(cr, kInk, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- result backgrounds

bool resultBackground(const std::string& path, int band)
{
    // Draws one of six skies, 640×480, the window size. Band 6, and any other value, falls to the
    // default. Every band ends with the card.
    return picture(path, 640, 480, [band](cairo_t* cr) {
        const int w = 640, h = 480;
        switch (band) {
        case 1:  // a grey, rainy sky
            sky(cr, h, {0.5, 0.55, 0.64}, {0.78, 0.8, 0.84});
            cloud(cr, 520, 90, 60, {0.35, 0.38, 0.45}, 0.95);
            cloud(cr, 380, 60, 45, {0.42, 0.45, 0.52}, 0.9);
            cloud(cr, 600, 170, 40, {0.45, 0.48, 0.55}, 0.9);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int k = 0; k < 70; ++k) {
                // The fmod steps scatter 70 streaks without randomness, over x −30 to 670 and y
                // 140 to 470. For k 1 the streak starts at (67.3, 193.7).
                const double x = std::fmod(k * 97.3, 700.0) - 30, y = 140 + std::fmod(k * 53.7, 330.0);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x - 10, y + 26);
            }
            // All streaks share one path and are stroked once.
            source(cr, {0.85, 0.9, 1.0}, 0.7);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            hills(cr, w, h, 470, 40, 0.5, {0.38, 0.42, 0.46});
            break;
        case 2:  // dawn: the sun comes up over a calm sea
            sky(cr, h, {0.55, 0.7, 0.95}, {1.0, 0.78, 0.6});
            sun(cr, 530, 390, 80, 16, 0.6, {1.0, 0.75, 0.35}, {1.0, 0.5, 0.25});
            // The sea covers the lower 90 px and hides the sun's lower half, which is centred on
            // its top edge.
            cairo_rectangle(cr, 0, 390, w, 90);
            source(cr, {0.35, 0.5, 0.8});
            cairo_fill(cr);
            for (int k = 0; k < 6; ++k) {
                // The reflection strips narrow as they go down: k 0 spans x 450 to 610 at y 400,
                // and k 5 spans x 490 to 570 at y 460.
                cairo_rectangle(cr, 450 + k * 8, 400 + k * 12, 160 - k * 16, 4);
                source(cr, {1.0, 0.8, 0.5}, 0.7);
                cairo_fill(cr);
            }
            cloud(cr, 470, 110, 36, {1.0, 0.85, 0.85}, 0.85);
            cloud(cr, 590, 200, 28, {1.0, 0.9, 0.85}, 0.8);
            break;
        case 3:  // a clear noon over green hills: the first stage mastered or on its way
            sky(cr, h, {0.3, 0.6, 1.0}, {0.78, 0.92, 1.0});
            sun(cr, 545, 95, 60, 18, 0.7, {1.0, 0.95, 0.5}, {1.0, 0.75, 0.2});
            cloud(cr, 470, 240, 34, kWhite, 0.95);
            hills(cr, w, h, 440, 70, 1.0, {0.45, 0.8, 0.35});
            hills(cr, w, h, 475, 50, 2.5, {0.3, 0.65, 0.25});
            starRow(cr, 1);
            break;
        case 4:  // a golden afternoon: two stages mastered
            sky(cr, h, {0.98, 0.72, 0.3}, {1.0, 0.95, 0.75});
            sun(cr, 520, 120, 75, 20, 0.8, {1.0, 0.92, 0.5}, {1.0, 0.6, 0.15});
            hills(cr, w, h, 450, 60, 0.3, {0.85, 0.55, 0.25});
            hills(cr, w, h, 480, 40, 1.9, {0.7, 0.4, 0.2});
            starRow(cr, 2);
            break;
        case 5:  // sunset with a rainbow: three stages mastered
            sky(cr, h, {0.45, 0.22, 0.6}, {1.0, 0.55, 0.3});
            for (int k = 0; k < 6; ++k) {
                const Colour bands[6] = {{1, 0.2, 0.2}, {1, 0.6, 0.1}, {1, 0.95, 0.2}, {0.3, 0.9, 0.3}, {0.2, 0.6, 1}, {0.6, 0.3, 0.9}};
                cairo_new_path(cr);
                // The upper half-circles, from radius 250 inward in 14 px steps, meet edge to edge
                // at the 14 px width. Each band is stroked on its own.
                cairo_arc(cr, 520, 470, 250 - k * 14, M_PI, 2 * M_PI);
                source(cr, bands[k], 0.55);
                cairo_set_line_width(cr, 14);
                cairo_stroke(cr);
            }
            sun(cr, 520, 430, 65, 16, 0.6, {1.0, 0.7, 0.3}, {1.0, 0.35, 0.2});
            hills(cr, w, h, 470, 45, 0.8, {0.3, 0.12, 0.35});
            starRow(cr, 3);
            break;
        default:  // the whole sky in glory: four or five stages mastered
            sky(cr, h, {0.72, 0.6, 1.0}, {1.0, 0.82, 0.92});
            sun(cr, 540, 170, 70, 24, 0.9, {1.0, 0.98, 0.7}, {1.0, 0.7, 0.3});
            for (int k = 0; k < 5; ++k) {
                // The five stage orbs sit on a circle of radius 110 around the sun, from angle
                // 0.5π in steps of 0.22π. For k 0 the orb is at (540, 280).
                const double a = M_PI * (0.5 + 0.22 * k);
                cairo_arc(cr, 540 + 110 * std::cos(a), 170 + 110 * std::sin(a), 18, 0, 2 * M_PI);
                source(cr, kStageColours[k]);
                cairo_fill_preserve(cr);
                source(cr, kNavy);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
            for (int k = 0; k < 40; ++k) {
                // The sparkles are crosses placed by fmod, with arms of 3, 5, 7 or 9 px cycling
                // with k, all stroked as one path.
                const double x = std::fmod(k * 137.1, 640.0), y = std::fmod(k * 71.3, 480.0), s = 3 + (k % 4) * 2;
                cairo_move_to(cr, x - s, y);
                cairo_line_to(cr, x + s, y);
                cairo_move_to(cr, x, y - s);
                cairo_line_to(cr, x, y + s);
            }
            source(cr, kWhite, 0.85);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            starRow(cr, 5);
            break;
        }
        // The card is drawn last, over the scenery, so the score and the best list have a light
        // ground.
        card(cr);
    });
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_menu_art OUTDIR\n");
        return 2;
    }
    // The trailing slash is added here, so the file names below are plain.
    const std::string out = std::string(argv[1]) + "/";
    bool ok = titlePlate(out + "menus_copy.png") && titlePicture(out + "menus_title.png") &&
              closeArea(out + "menus_close.png") && stickPad(out + "action_pad.png") &&
              stickKnob(out + "action_knob.png") &&
              button(out + "action_button.png", "SHOT", 27, {1.0, 0.6, 0.3}, {0.8, 0.18, 0.08}, crosshair) &&
              button(out + "action_special.png", "SPECIAL", 20, {0.75, 0.55, 1.0}, {0.3, 0.12, 0.75}, bolt);
    // The result backgrounds are written as result_back1 to result_back6. The loop stops at the
    // first save that fails, as does the chain above.
    for (int band = 1; ok && band <= 6; ++band)
        ok = resultBackground(out + "result_back" + std::to_string(band) + ".png", band);
    return ok ? 0 : 1;
}
