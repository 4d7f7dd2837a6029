#pragma once
// Small drawing helpers shared by the build-time picture generators.
#include <cmath>
#include <cstdio>
#include <string>

#include <cairo.h>
#include <pango/pangocairo.h>

namespace CairoArt {

struct Colour {
    double r, g, b;
};

inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Writes the surface as PNG and frees both; says on stderr which file could not be written.
inline bool save(cairo_surface_t* surface, cairo_t* cr, const std::string& path, const char* tool)
{
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
    return ok;
}

}
