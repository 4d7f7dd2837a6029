// Draws the launcher's button faces and icon into the launcher's resource folder:
// bitmap_<id>.png (32 bits per pixel) and icon_<id>.png (24 bits per pixel).
#include <cmath>
#include <cstdio>
#include <string>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "launcher/resource.h"
#include "tools/CairoArt.h"

namespace {

using CairoArt::Colour;
using CairoArt::roundedRect;

// The icon's field; the button faces are clear around their shapes.
const double kField[3] = {0.06, 0.09, 0.16};

// Centres the text on the canvas from Pango's pixel size, then draws it twice. A width of 171 with
// text 120 px wide puts x at 25.5.
void lettering(cairo_t* cr, const char* text, int width, int height, int pixels)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold");
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text, -1);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(layout, &tw, &th);
    double x = (width - tw) / 2.0, y = (height - th) / 2.0;
    cairo_set_source_rgba(cr, 0, 0, 0.15, 0.6);
    // The first pass is a translucent dark-blue shadow one pixel down and right; the white pass
    // over it leaves the shadow showing only at the lower-right edges.
    cairo_move_to(cr, x + 1, y + 1);
    pango_cairo_show_layout(cr, layout);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// The caller owns both the surface and the context written to cr; save frees both.
cairo_surface_t* canvas(int width, int height, cairo_format_t format, cairo_t** cr)
{
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    *cr = cairo_create(surface);
    // Only the opaque RGB24 icon gets the kField background. ARGB32 faces start fully transparent,
    // as cairo clears new image surfaces.
    if (format == CAIRO_FORMAT_RGB24) {
        cairo_set_source_rgb(*cr, kField[0], kField[1], kField[2]);
        cairo_paint(*cr);
    }
    return surface;
}

// Tags error messages with this tool's name.
bool save(cairo_surface_t* surface, cairo_t* cr, const std::string& path)
{
    return CairoArt::save(surface, cr, path, "make_launcher_art");
}

// A glossy bar: a vertical gradient, a sheen over the upper half, a dark rim, white letters.
bool glossyBar(const std::string& path, int width, int height, const char* text, Colour top,
               Colour bottom, int textPixels)
{
    cairo_t* cr;
    cairo_surface_t* surface = canvas(width, height, CAIRO_FORMAT_ARGB32, &cr);
    // Inset by 1 px so that the 1.5 px rim stroked on this path stays inside the bitmap.
    roundedRect(cr, 1, 1, width - 2, height - 2, 7);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, body);
    // fill_preserve keeps the outline path for the rim stroke below. The rim is the bottom colour
    // at half strength.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_source_rgb(cr, bottom.r * 0.5, bottom.g * 0.5, bottom.b * 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // The sheen covers the upper half. For a 41 px bar it is 18.5 px tall from y 2.5, fading from
    // 0.55 to 0.08 white alpha.
    roundedRect(cr, 3, 2.5, width - 6, height / 2.0 - 2, 5);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 2, 0, height / 2.0);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.08);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);

    lettering(cr, text, width, height, textPixels);
    return save(surface, cr, path);
}

bool closeFace(const std::string& path, int width, int height)
{
    cairo_t* cr;
    cairo_surface_t* surface = canvas(width, height, CAIRO_FORMAT_ARGB32, &cr);
    // The square is as tall as the face less 4 px, and centred across. For 61×41 the side is 37, x
    // 12 and y 2.
    double side = height - 4, x = (width - side) / 2, y = 2;
    roundedRect(cr, x, y, side, side, 4);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + side);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.95, 0.30, 0.25);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.65, 0.05, 0.05);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_source_rgb(cr, 0.35, 0.02, 0.02);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // The cross arms start 27% of the side in from each corner, about 10 px for a 37 px square.
    double inset = side * 0.27;
    cairo_set_source_rgb(cr, 0.18, 0.02, 0.03);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x + inset, y + inset);
    cairo_line_to(cr, x + side - inset, y + side - inset);
    cairo_move_to(cr, x + side - inset, y + inset);
    cairo_line_to(cr, x + inset, y + side - inset);
    cairo_stroke(cr);
    return save(surface, cr, path);
}

// A glowing orb over a dark field, with an orbit ring.
bool icon(const std::string& path, int size)
{
    cairo_t* cr;
    cairo_surface_t* surface = canvas(size, size, CAIRO_FORMAT_RGB24, &cr);
    double c = size / 2.0;
    // The glow's inner circle sits up and left of the centre, giving the orb a highlight. For size
    // 48, c is 24 and the disc radius is about 14.9.
    cairo_pattern_t* glow = cairo_pattern_create_radial(c - 4, c - 5, 1, c, c, c * 0.8);
    cairo_pattern_add_color_stop_rgb(glow, 0, 0.95, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(glow, 0.35, 0.25, 0.70, 1.0);
    cairo_pattern_add_color_stop_rgb(glow, 1, 0.05, 0.15, 0.45);
    cairo_arc(cr, c, c, c * 0.62, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    // The ellipse is built under a rotate-and-squash transform, which is restored before the
    // stroke, so the 2.5 px line keeps an even width. The ring spans 21.6 px along its long axis
    // and about 6.9 px across.
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, -0.45);
    cairo_scale(cr, 1.0, 0.32);
    cairo_arc(cr, 0, 0, c * 0.9, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 1.0, 0.78, 0.25);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    return save(surface, cr, path);
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_launcher_art OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    // Each bitmap is named from its resource id: OUTDIR/bitmap_<id>.png.
    auto bitmap = [&](int id) { return out + "/bitmap_" + std::to_string(id) + ".png"; };
    const Colour blueTop{0.45, 0.72, 1.0}, blueBottom{0.05, 0.25, 0.70};
    const Colour slateTop{0.55, 0.68, 0.85}, slateBottom{0.15, 0.25, 0.45};
    // The && chain stops at the first picture that cannot be saved, so later files are not
    // written.
    bool ok = glossyBar(bitmap(IDB_START), 171, 41, "Game Start", blueTop, blueBottom, 17) &&
              glossyBar(bitmap(IDB_START_HQ), 171, 41, "Game Start(HQ)", blueTop, blueBottom, 17) &&
              glossyBar(bitmap(IDB_WEBSITE), 91, 41, "Website", slateTop, slateBottom, 14) &&
              glossyBar(bitmap(IDB_MANUAL), 91, 41, "Manual", slateTop, slateBottom, 14) &&
              closeFace(bitmap(IDB_CLOSE), 61, 41) &&
              icon(out + "/icon_" + std::to_string(IDR_MAINFRAME) + ".png", 48);
    // Exit status 0 means every file was written, 1 means a save failed, and 2 is the usage error
    // above.
    return ok ? 0 : 1;
}
