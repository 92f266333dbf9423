// Generates the project's own asset pack: card sprite sheets, emoji sheets, the fireworks
// particle file, plain pictures for every screen, short sounds and music tracks, and copies
// the free fonts. Everything is drawn from code, so the pack can be rebuilt at any time:
//
//   gen_assets [OUTPUT_DIR]        (default: the repository's assets/ folder)
//
// Music tracks are written as WAV and encoded to MP3 with the `lame` command (Debian package
// "lame", listed in tools/setup.sh). Pictures use stb_image_write, text FreeType, the plists
// tinyxml2.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include "platform/JsonReader.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include "stb_image_write.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float kPi = 3.14159265358979f;

#ifndef ZELTO_ASSETS_DIR
// Used when the build does not define the path. It is relative, so the result then depends on the
// directory the tool is started from.
#define ZELTO_ASSETS_DIR "assets"
#endif

// The final slash is needed, because Fonts::load joins the file name to it as plain text.
const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// ---------------------------------------------------------------------------------------------
// A small RGBA canvas with anti-aliased shapes drawn from signed distances.

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0; // 0..1, straight alpha
};

// Components are given as 0 to 255 and are not checked. Results above 1 or below 0 would be
// clamped later, when Image::bytes converts them.
RGBA rgb(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
// Linear blend of all four components, alpha included: t = 0 gives x and t = 1 gives y. t is not
// clamped here, so callers that derive it from a position clamp it or keep it in range themselves.
RGBA mix(RGBA x, RGBA y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
RGBA shade(RGBA c, float f) { // f < 1 darker, > 1 lighter
    // Darkening scales towards black, lightening moves towards white. For v = 0.5, f = 0.8 gives
    // 0.4 and f = 1.3 gives 0.5 + 0.5 * 0.3 = 0.65. At f = 2 a component reaches 1, so larger
    // factors overshoot. Alpha is left as it is.
    auto s = [f](float v) { return f <= 1 ? v * f : v + (1 - v) * (f - 1); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// Pixels are stored row by row with y growing downwards, as in the written files. Drawing works in
// floating point and is reduced to bytes only when a file is written. A new image is fully
// transparent unless a fill is given.
struct Image {
    int w = 0, h = 0;
    std::vector<RGBA> px;
    Image(int w_, int h_, RGBA fill = {}) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    // No bounds check: x and y must lie inside the image. blend() and paste() test their targets
    // first, which is why shapes and text may run over the edge.
    RGBA& at(int x, int y) { return px[size_t(y) * w + x]; }
    const RGBA& at(int x, int y) const { return px[size_t(y) * w + x]; }

    // "over" compositing of colour c with coverage k at (x, y)
    void blend(int x, int y, RGBA c, float k) {
        // Pixels outside are ignored, so a shape can be placed partly beyond the canvas on
        // purpose, as the deco half circle and the rounded home corner are.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        float a = c.a * std::clamp(k, 0.f, 1.f);
        if (a <= 0) return;
        RGBA& d = at(x, y);
        // Because alpha is straight, the sum of the colours is divided by the resulting alpha.
        // Half-covered white over opaque black gives alpha 1 and grey 0.5; over an empty pixel it
        // gives alpha 0.5 and pure white, so smooth edges do not pick up a dark fringe.
        float oa = a + d.a * (1 - a);
        if (oa <= 0) {
            d = {};
            return;
        }
        d.r = (c.r * a + d.r * d.a * (1 - a)) / oa;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / oa;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / oa;
        d.a = oa;
    }

    // Fills where dist(x, y) < 0 (pixel centres), with colour from paint(x, y).
    void shape(const std::function<float(float, float)>& dist, const std::function<RGBA(float, float)>& paint,
        int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
        // A negative end means the full width or height. The region is then cut to the image, so
        // the loops below can use any limits passed in.
        if (x1 < 0) x1 = w;
        if (y1 < 0) y1 = h;
        x0 = std::max(0, x0);
        y0 = std::max(0, y0);
        x1 = std::min(w, x1);
        y1 = std::min(h, y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float fx = x + 0.5f, fy = y + 0.5f;
                float d = dist(fx, fy);
                // Saves the paint call for pixels well outside. Distance functions in this tool
                // return 10 to cut away part of a shape, which ends here.
                if (d > 1) continue;
                // Turns the distance into coverage over one pixel: -0.5 or less is full, 0 on the
                // outline is half, and 0.5 or more is none; blend() clamps the value. This is what
                // smooths the edges, so distances must be in pixels near the outline.
                blend(x, y, paint(fx, fy), 0.5f - d);
            }
    }
    void shape(const std::function<float(float, float)>& dist, RGBA c) {
        shape(dist, [c](float, float) { return c; });
    }

    void write_png(const fs::path& p) const;
    void write_jpg(const fs::path& p, int quality) const;
    // Converts to interleaved bytes in row order. 4 keeps straight alpha for PNG; any other value
    // takes the branch that writes three bytes per pixel, so pass 3 there.
    std::vector<uint8_t> bytes(int channels) const {
        std::vector<uint8_t> out(size_t(w) * h * channels);
        for (size_t i = 0; i < px.size(); ++i) {
            const RGBA& c = px[i];
            auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
            if (channels == 4) {
                out[i * 4 + 0] = q(c.r);
                out[i * 4 + 1] = q(c.g);
                out[i * 4 + 2] = q(c.b);
                out[i * 4 + 3] = q(c.a);
            } else { // flatten on black
                // JPEG has no alpha, so the colour is multiplied by it. A half-transparent white
                // pixel becomes 128 grey.
                out[i * 3 + 0] = q(c.r * c.a);
                out[i * 3 + 1] = q(c.g * c.a);
                out[i * 3 + 2] = q(c.b * c.a);
            }
        }
        return out;
    }
    // Copies pixels as they are, alpha included, and replaces what was there. write_sheet needs
    // this so that a frame in the sheet equals its source; use draw() to composite instead.
    void paste(const Image& src, int dx, int dy) {
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x) {
                int tx = dx + x, ty = dy + y;
                if (tx >= 0 && ty >= 0 && tx < w && ty < h) at(tx, ty) = src.at(x, y);
            }
    }
    void draw(const Image& src, int dx, int dy) {
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x) blend(dx + x, dy + y, src.at(x, y), 1);
    }
    Image flipped_x() const {
        Image o(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) o.at(w - 1 - x, y) = at(x, y);
        return o;
    }
};

// Number of files reported at the end. The writers add to it through counted(), and code that
// turns a WAV into an MP3 takes the WAV off again.
int g_files = 0;

void counted(const fs::path&) { ++g_files; }

void Image::write_png(const fs::path& p) const {
    // Creates the target folder on first use. write_sheet and gen_fireworks depend on this: they
    // write their picture first and then open the plist in the same folder without creating it.
    fs::create_directories(p.parent_path());
    auto data = bytes(4);
    // The library returns 0 on failure. The tool stops with status 1 rather than leave an
    // incomplete pack that looks finished. The last argument is the row length in bytes.
    if (!stbi_write_png(p.string().c_str(), w, h, 4, data.data(), w * 4)) {
        std::fprintf(stderr, "gen_assets: cannot write %s\n", p.string().c_str());
        std::exit(1);
    }
    counted(p);
}

void Image::write_jpg(const fs::path& p, int quality) const {
    fs::create_directories(p.parent_path());
    auto data = bytes(3);
    if (!stbi_write_jpg(p.string().c_str(), w, h, 3, data.data(), quality)) {
        std::fprintf(stderr, "gen_assets: cannot write %s\n", p.string().c_str());
        std::exit(1);
    }
    counted(p);
}

// Signed distances (negative inside).
float sd_round_rect(float px, float py, float x, float y, float w, float h, float r) {
    // Distance to a rectangle shrunk by r on every side, minus r. The outer part measures to its
    // corners, the inner part is negative inside. In a 10 x 10 square with r = 2 the middle gives
    // q = -3 on both axes and a result of -5, the true distance to the edge. r should not exceed
    // half the shorter side.
    float cx = x + w / 2, cy = y + h / 2;
    float qx = std::fabs(px - cx) - (w / 2 - r), qy = std::fabs(py - cy) - (h / 2 - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}
float sd_circle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }
float sd_segment(float px, float py, float ax, float ay, float bx, float by, float halfw) {
    float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    float l = bax * bax + bay * bay;
    // Position of the nearest point along the segment, held between its ends so that thick lines
    // get round caps. A segment of zero length uses its start point, which avoids dividing by
    // zero.
    float t = l > 0 ? std::clamp((pax * bax + pay * bay) / l, 0.f, 1.f) : 0.f;
    return std::hypot(pax - bax * t, pay - bay * t) - halfw;
}
struct P {
    float x, y;
};
// The distance is the smallest one to any edge; the sign comes from counting how often a ray to
// the right crosses the outline. The last point joins the first, so callers do not repeat it. An
// empty list yields a huge positive distance and draws nothing.
float sd_polygon(float px, float py, const std::vector<P>& v) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, sd_segment(px, py, v[j].x, v[j].y, v[i].x, v[i].y, 0));
        // The edge counts only if its ends lie on different sides of the row. That also rules out
        // horizontal edges, for which the division would be by zero. An odd number of crossings
        // means inside.
        if (((v[i].y > py) != (v[j].y > py)) && px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

void fill_round_rect(Image& im, float x, float y, float w, float h, float r, RGBA c) {
    im.shape([=](float px, float py) { return sd_round_rect(px, py, x, y, w, h, r); }, c);
}
// Vertical gradient from top to bottom over the full height of the rectangle, even when part of it
// lies outside the image.
void fill_round_rect_v(Image& im, float x, float y, float w, float h, float r, RGBA top, RGBA bottom) {
    im.shape([=](float px, float py) { return sd_round_rect(px, py, x, y, w, h, r); },
        [=](float, float py) { return mix(top, bottom, std::clamp((py - y) / h, 0.f, 1.f)); });
}
// The absolute distance makes a band centred on the outline: a width of 4 covers 2 pixels inside
// and 2 outside. Callers inset the rectangle so that the outer half is not cut off.
void stroke_round_rect(Image& im, float x, float y, float w, float h, float r, float width, RGBA c) {
    im.shape([=](float px, float py) { return std::fabs(sd_round_rect(px, py, x, y, w, h, r)) - width / 2; }, c);
}
void fill_circle(Image& im, float cx, float cy, float r, RGBA c) {
    im.shape([=](float px, float py) { return sd_circle(px, py, cx, cy, r); }, c);
}
void fill_circle_radial(Image& im, float cx, float cy, float r, RGBA inner, RGBA outer) {
    im.shape([=](float px, float py) { return sd_circle(px, py, cx, cy, r); },
        [=](float px, float py) {
            // The lightest point lies 0.3 r up and left of the centre, which makes the disc look
            // lit from there. Dividing by 1.6 r keeps the far edge just short of the outer colour:
            // it is about 1.42 r away, so t reaches 0.89.
            float t = std::clamp(std::hypot(px - cx + r * 0.3f, py - cy + r * 0.3f) / (1.6f * r), 0.f, 1.f);
            return mix(inner, outer, t);
        });
}
void ring(Image& im, float cx, float cy, float r, float width, RGBA c) {
    im.shape([=](float px, float py) { return std::fabs(sd_circle(px, py, cx, cy, r)) - width / 2; }, c);
}
void line(Image& im, float ax, float ay, float bx, float by, float width, RGBA c) {
    im.shape([=](float px, float py) { return sd_segment(px, py, ax, ay, bx, by, width / 2); }, c);
}
void polygon(Image& im, const std::vector<P>& v, RGBA c) {
    im.shape([v](float px, float py) { return sd_polygon(px, py, v); }, c);
}
// Returns 2 * n points that alternate between the outer radius ro and the inner radius ri. The
// default start angle points up, because y grows downwards; a five-pointed star has 10 corners, 36
// degrees apart.
std::vector<P> star_points(float cx, float cy, float ro, float ri, int n, float rot = -kPi / 2) {
    std::vector<P> v;
    for (int i = 0; i < 2 * n; ++i) {
        float a = rot + i * kPi / n;
        float r = (i % 2) ? ri : ro;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

// ---------------------------------------------------------------------------------------------
// Text through FreeType.

class Fonts {
public:
    // Opens the library and both faces or ends the program. main() builds this object before it
    // generates anything, so a missing font stops the run before files are written.
    Fonts() {
        if (FT_Init_FreeType(&lib_)) {
            std::fprintf(stderr, "gen_assets: FreeType init failed\n");
            std::exit(1);
        }
        regular_ = load("DejaVuSans.ttf");
        bold_ = load("DejaVuSans-Bold.ttf");
    }
    ~Fonts() {
        // Faces belong to the library and are released before it.
        FT_Done_Face(regular_);
        FT_Done_Face(bold_);
        FT_Done_FreeType(lib_);
    }
    // The faces are shared and carry their current pixel size as state, even through a const
    // Fonts. Each function that measures or draws therefore sets the size first and must not rely
    // on the one left by an earlier call.
    FT_Face face(bool bold) const { return bold ? bold_ : regular_; }

private:
    FT_Face load(const char* file) {
        FT_Face f = nullptr;
        std::string path = std::string(kFontDir) + file;
        if (FT_New_Face(lib_, path.c_str(), 0, &f)) {
            std::fprintf(stderr, "gen_assets: cannot open font %s\n", path.c_str());
            std::exit(1);
        }
        return f;
    }
    FT_Library lib_ = nullptr;
    FT_Face regular_ = nullptr, bold_ = nullptr;
};

// Decodes UTF-8 to code points by the number of leading one bits. The input is expected to be well
// formed, as the literals here are; only running past the end is checked. Example: E2 99 A5 starts
// with 2, then 2 * 64 + 0x19 = 0x99, then 0x99 * 64 + 0x25 = 0x2665, the heart.
std::u32string utf8_to_u32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1f;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0f;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        // Each following byte contributes its low six bits. The second condition stops at the end
        // of a string that is cut inside a character.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Field order matters: callers fill it as {size, bold, color} by position. The size is in pixels
// and is cut to a whole number when given to FreeType.
struct TextOpts {
    float size = 32;
    bool bold = true;
    RGBA color = rgb(255, 255, 255);
    bool rotate_180 = false; // draw upside down (card corners)
};

// Width of a text line in pixels.
float text_width(const Fonts& fonts, const std::u32string& text, const TextOpts& o) {
    FT_Face f = fonts.face(o.bold);
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(o.size));
    float w = 0;
    for (char32_t cp : text) {
        // A glyph that cannot be loaded adds no width. text() skips the same way, so measuring and
        // drawing stay in step.
        if (FT_Load_Char(f, cp, FT_LOAD_DEFAULT)) continue;
        // FreeType gives advances in 1/64 pixel, so 640 means 10 pixels. No kerning is added, here
        // or in text().
        w += f->glyph->advance.x / 64.f;
    }
    return w;
}

// Draws one line of text centred at (cx, cy): cy is the middle of the capital height.
void text(Image& im, const Fonts& fonts, const std::string& utf8, float cx, float cy, const TextOpts& o) {
    std::u32string t = utf8_to_u32(utf8);
    FT_Face f = fonts.face(o.bold);
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(o.size));
    float w = text_width(fonts, t, o);
    // Capitals are taken as 0.72 of the font size. At size 50 that is 36 pixels, so the baseline
    // lies 18 below cy and the capitals are centred on it.
    float cap = o.size * 0.72f;
    float penx = cx - w / 2, base = cy + cap / 2;
    // The glyphs go to an empty layer of the same size first. This lets the whole line be turned
    // around before it is composited onto the picture.
    Image layer(im.w, im.h);
    for (char32_t cp : t) {
        if (FT_Load_Char(f, cp, FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = f->glyph;
        const FT_Bitmap& bm = g->bitmap;
        // The pen position is rounded for each glyph but accumulates as a fraction, so rounding
        // errors do not add up along the line. bitmap_top counts upwards from the baseline, hence
        // the subtraction.
        int gx = int(std::lround(penx)) + g->bitmap_left, gy = int(std::lround(base)) - g->bitmap_top;
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x) {
                // The rendered bitmap holds one coverage byte per pixel. Rows are pitch bytes
                // apart, which may be more than the width.
                float k = bm.buffer[y * bm.pitch + x] / 255.f;
                layer.blend(gx + int(x), gy + int(y), o.color, k);
            }
        penx += g->advance.x / 64.f;
    }
    if (o.rotate_180) { // rotate the drawn text around (cx, cy)
        Image rot(im.w, im.h);
        for (int y = 0; y < im.h; ++y)
            for (int x = 0; x < im.w; ++x) {
                // Maps each target pixel back to its source. The centre x + 0.5 mirrors to 2 * cx
                // - x - 0.5, which is the centre of pixel 2 * cx - x - 1: with cx = 148, pixel 148
                // reads from 147. Sources outside the layer stay transparent.
                int sx = int(std::lround(2 * cx - x - 1)), sy = int(std::lround(2 * cy - y - 1));
                if (sx >= 0 && sy >= 0 && sx < im.w && sy < im.h) rot.at(x, y) = layer.at(sx, sy);
            }
        layer = std::move(rot);
    }
    im.draw(layer, 0, 0);
}

// Shrinks the size until the text fits max_w.
void text_fit(Image& im, const Fonts& fonts, const std::string& s, float cx, float cy, float max_w, TextOpts o) {
    while (o.size > 8 && text_width(fonts, utf8_to_u32(s), o) > max_w) o.size -= 1;
    // The size has gone down in steps of one pixel and stops at about 8, so a very long text can
    // still be wider than max_w. The options were passed by value; the caller's copy keeps its
    // size.
    text(im, fonts, s, cx, cy, o);
}

// ---------------------------------------------------------------------------------------------
// Sprite sheets.

struct Frame {
    std::string name;
    Image img;
};

// Writes one key and its string value. In a plist a key is followed directly by its value, so it
// must be called inside an open dict and the pair must not be split.
void write_plist_dict_entry(tinyxml2::XMLPrinter& pr, const char* key, const std::string& value) {
    pr.OpenElement("key");
    pr.PushText(key);
    pr.CloseElement();
    pr.OpenElement("string");
    pr.PushText(value.c_str());
    pr.CloseElement();
}

// Packs the frames in rows into one texture and writes <name>.png and <name>.plist.
void write_sheet(const fs::path& dir, const std::string& name, const std::vector<Frame>& frames, int max_width) {
    // Transparent pixels around each frame, so that scaled drawing of one card does not pick up
    // colour from its neighbour.
    const int pad = 2;
    int x = pad, y = pad, row_h = 0, width = 0;
    struct Place {
        int x, y;
    };
    std::vector<Place> at;
    for (const Frame& f : frames) {
        // Starts a new row when the frame and its right margin no longer fit. With cards of 180
        // and a limit of 2048 a row holds 11 of them and ends at 2 + 11 * 182 = 2004. A row is as
        // high as its tallest frame. A single frame wider than the limit is still placed and makes
        // the sheet wider.
        if (x + f.img.w + pad > max_width) {
            x = pad;
            y += row_h + pad;
            row_h = 0;
        }
        // Places are stored in the order of the frames; both the pasting and the plist below use
        // the same index.
        at.push_back({x, y});
        x += f.img.w + pad;
        width = std::max(width, x);
        row_h = std::max(row_h, f.img.h);
    }
    // The size is known only after all frames are placed, which is why placing and pasting are
    // separate passes. The 114 cards fill 11 rows: 2 + 10 * 253 + 251 + 2 = 2785 pixels.
    int height = y + row_h + pad;
    Image sheet(width, height);
    for (size_t i = 0; i < frames.size(); ++i) sheet.paste(frames[i].img, at[i].x, at[i].y);
    sheet.write_png(dir / (name + ".png"));

    tinyxml2::XMLPrinter pr;
    pr.PushHeader(false, true);
    pr.OpenElement("plist");
    pr.PushAttribute("version", "1.0");
    pr.OpenElement("dict");
    pr.OpenElement("key");
    pr.PushText("frames");
    pr.CloseElement();
    pr.OpenElement("dict");
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        char buf[128];
        pr.OpenElement("key");
        pr.PushText(f.name.c_str());
        pr.CloseElement();
        pr.OpenElement("dict");
        // Position and size in the texture, with the origin at the top left. Frames are stored
        // untrimmed and upright, so offset is zero, rotated is false and the source size below
        // equals the frame size.
        std::snprintf(buf, sizeof buf, "{{%d,%d},{%d,%d}}", at[i].x, at[i].y, f.img.w, f.img.h);
        write_plist_dict_entry(pr, "frame", buf);
        write_plist_dict_entry(pr, "offset", "{0,0}");
        pr.OpenElement("key");
        pr.PushText("rotated");
        pr.CloseElement();
        pr.OpenElement("false");
        pr.CloseElement();
        std::snprintf(buf, sizeof buf, "{{0,0},{%d,%d}}", f.img.w, f.img.h);
        write_plist_dict_entry(pr, "sourceColorRect", buf);
        std::snprintf(buf, sizeof buf, "{%d,%d}", f.img.w, f.img.h);
        write_plist_dict_entry(pr, "sourceSize", buf);
        pr.CloseElement();
    }
    pr.CloseElement(); // frames
    pr.OpenElement("key");
    pr.PushText("metadata");
    pr.CloseElement();
    pr.OpenElement("dict");
    pr.OpenElement("key");
    pr.PushText("format");
    pr.CloseElement();
    // Tells the reader which plist layout follows. It has to agree with the key names written for
    // each frame above.
    pr.OpenElement("integer");
    pr.PushText(2);
    pr.CloseElement();
    write_plist_dict_entry(pr, "realTextureFileName", name + ".png");
    char size[64];
    std::snprintf(size, sizeof size, "{%d,%d}", width, height);
    write_plist_dict_entry(pr, "size", size);
    write_plist_dict_entry(pr, "textureFileName", name + ".png");
    pr.CloseElement(); // metadata
    pr.CloseElement(); // dict
    pr.CloseElement(); // plist
    fs::path plist = dir / (name + ".plist");
    // Works without creating the folder because write_png() above has already done so.
    FILE* out = std::fopen(plist.string().c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "gen_assets: cannot write %s\n", plist.string().c_str());
        std::exit(1);
    }
    // CStrSize() counts the terminating zero, which must not end up in the file.
    std::fwrite(pr.CStr(), 1, pr.CStrSize() - 1, out);
    std::fclose(out);
    counted(plist);
}

// ---------------------------------------------------------------------------------------------
// Cards: 180 x 251, rank and suit on white.

constexpr int kCardW = 180, kCardH = 251;

// The default covers 's', and any other letter as well, so a wrong suit shows up as a spade
// instead of an error. The same holds for suit_color, which gives black.
const char* suit_symbol(char s) {
    switch (s) {
        case 'h': return "\u2665";
        case 'd': return "\u2666";
        case 'c': return "\u2663";
        default: return "\u2660";
    }
}
RGBA suit_color(char s) { return (s == 'h' || s == 'd') ? rgb(200, 20, 30) : rgb(20, 20, 25); }
// The number is the value used in the frame names: 1 is the ace and 11 to 13 the court cards. The
// joker, 15, is handled in card_face before this is called.
std::string rank_text(int v) {
    switch (v) {
        case 1: return "A";
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        default: return std::to_string(v);
    }
}

// Base of all faces and backs. The high variant has a yellowish ground and a thick golden edge;
// everything else is drawn over it in the same way, so both variants of a card differ in nothing
// but this.
Image card_blank(bool high) {
    Image im(kCardW, kCardH);
    fill_round_rect(im, 1, 1, kCardW - 2, kCardH - 2, 14, rgb(90, 90, 90, 160));
    fill_round_rect(im, 2, 2, kCardW - 4, kCardH - 4, 13, high ? rgb(255, 246, 196) : rgb(255, 255, 255));
    if (high) stroke_round_rect(im, 4, 4, kCardW - 8, kCardH - 8, 12, 5, rgb(255, 190, 0));
    return im;
}

Image card_face(const Fonts& fonts, char suit, int value, bool high) {
    Image im = card_blank(high);
    RGBA col = suit_color(suit);
    if (value == 15) { // joker
        // Hearts get the red joker and the other three suits the blue one, so the joker pictures
        // of c, d and s look alike and differ by frame name.
        RGBA jc = suit == 'h' ? rgb(200, 20, 30) : rgb(30, 30, 160);
        polygon(im, star_points(kCardW / 2.f, kCardH / 2.f + 8, 62, 26, 5), jc);
        fill_circle(im, kCardW / 2.f, kCardH / 2.f + 12, 14, rgb(255, 220, 60));
        TextOpts o{34, true, jc};
        text(im, fonts, "JOKER", kCardW / 2.f, 36, o);
        o.rotate_180 = true;
        text(im, fonts, "JOKER", kCardW / 2.f, kCardH - 36, o);
        return im;
    }
    std::string r = rank_text(value);
    // "10" is the one rank with two characters and gets a smaller size, so that it fits in the
    // corner.
    TextOpts corner{r.size() > 1 ? 40.f : 46.f, true, col};
    text(im, fonts, r, 32, 34, corner);
    TextOpts pip{34, false, col};
    text(im, fonts, suit_symbol(suit), 32, 76, pip);
    // The lower right corner mirrors the upper left one through the middle of the card: (32, 34)
    // becomes (180 - 32, 251 - 34) = (148, 217). The flag turns the glyphs as well, so the card
    // reads the same upside down.
    corner.rotate_180 = pip.rotate_180 = true;
    text(im, fonts, r, kCardW - 32, kCardH - 34, corner);
    text(im, fonts, suit_symbol(suit), kCardW - 32, kCardH - 76, pip);
    if (value >= 11 && value <= 13) { // court cards: a framed panel with the letter and the suit
        // The panel is centred: 58 + 64 + 58 = 180 and 60 + 131 + 60 = 251. Its fill is the suit
        // colour mixed 85 percent towards white.
        fill_round_rect(im, 58, 60, 64, 131, 8, mix(col, rgb(255, 255, 255), 0.85f));
        stroke_round_rect(im, 58, 60, 64, 131, 8, 3, col);
        text(im, fonts, r, kCardW / 2.f, 100, TextOpts{52, true, col});
        text(im, fonts, suit_symbol(suit), kCardW / 2.f, 156, TextOpts{44, false, col});
    } else {
        // Values 1 to 10 show one large symbol instead of a counted pattern; the ace has the
        // biggest one.
        text(im, fonts, suit_symbol(suit), kCardW / 2.f + 6, kCardH / 2.f,
            TextOpts{value == 1 ? 110.f : 84.f, false, col});
    }
    return im;
}

Image card_back(bool blue, bool high) {
    Image im = card_blank(high);
    RGBA base = blue ? rgb(30, 80, 170) : rgb(170, 30, 40);
    RGBA light = shade(base, 1.35f);
    const float x = 12, y = 12, w = kCardW - 24, h = kCardH - 24;
    im.shape([=](float px, float py) { return sd_round_rect(px, py, x, y, w, h, 8); },
        [=](float px, float py) {
            // a lattice of diamonds
            float u = std::fmod(std::fabs(px - py) + 1000, 24.f), v = std::fmod(px + py, 24.f);
            // Two sets of diagonal stripes, 3 units wide and repeating after 24, cross to form the
            // diamonds. A pixel on either set takes the lighter colour. At (12.5, 12.5) the sum is
            // 25, so v = 1 and the pixel is on a stripe.
            bool on = (u < 3 || v < 3);
            return on ? light : base;
        });
    stroke_round_rect(im, x, y, w, h, 8, 3, rgb(255, 255, 255));
    fill_circle(im, kCardW / 2.f, kCardH / 2.f, 30, rgb(255, 255, 255));
    fill_circle(im, kCardW / 2.f, kCardH / 2.f, 24, base);
    polygon(im, star_points(kCardW / 2.f, kCardH / 2.f, 20, 8, 5), rgb(255, 255, 255));
    return im;
}

// Rock-paper-scissors faces (values 1 rock, 2 scissors, 3 paper: 1 beats 2, 2 beats 3, 3 beats 1).
// Pictures only, no words: the same cards serve every language.
Image rsp_face(int value, bool high) {
    Image im = card_blank(high);
    // Coordinates below are offsets from the middle of the card times k, so changing k scales the
    // whole picture. The widest one, 56 * 1.25 = 70, stays inside the half width of 90.
    const float cx = kCardW / 2.f, cy = kCardH / 2.f, k = 1.25f; // pictures fill the card
    if (value == 1) {
        polygon(im,
            {{cx - 52 * k, cy + 30 * k}, {cx - 40 * k, cy - 28 * k}, {cx - 5 * k, cy - 48 * k},
                {cx + 42 * k, cy - 34 * k}, {cx + 56 * k, cy + 10 * k}, {cx + 36 * k, cy + 44 * k},
                {cx - 18 * k, cy + 50 * k}},
            rgb(120, 120, 128));
        line(im, cx - 20 * k, cy - 20 * k, cx + 4 * k, cy + 6 * k, 4 * k, rgb(80, 80, 88));
        line(im, cx + 10 * k, cy - 30 * k, cx + 24 * k, cy + 18 * k, 4 * k, rgb(80, 80, 88));
    } else if (value == 2) {
        line(im, cx - 8 * k, cy + 20 * k, cx + 40 * k, cy - 56 * k, 10 * k, rgb(150, 150, 165));
        line(im, cx + 8 * k, cy + 20 * k, cx - 40 * k, cy - 56 * k, 10 * k, rgb(170, 170, 185));
        ring(im, cx - 22 * k, cy + 42 * k, 18 * k, 8 * k, rgb(200, 40, 40));
        ring(im, cx + 22 * k, cy + 42 * k, 18 * k, 8 * k, rgb(200, 40, 40));
        // Drawn last, so the pivot covers the crossing of the two blades.
        fill_circle(im, cx, cy + 14 * k, 5 * k, rgb(60, 60, 60));
    } else {
        polygon(im,
            {{cx - 44 * k, cy - 56 * k}, {cx + 28 * k, cy - 56 * k}, {cx + 48 * k, cy - 36 * k},
                {cx + 48 * k, cy + 56 * k}, {cx - 44 * k, cy + 56 * k}},
            rgb(235, 235, 225));
        stroke_round_rect(im, cx - 44 * k, cy - 56 * k, 92 * k, 112 * k, 2, 3, rgb(110, 110, 100));
        for (int i = 0; i < 5; ++i) {
            const float y = cy - 30 * k + i * 18 * k;
            line(im, cx - 32 * k, y, cx + 36 * k, y, 2 * k, rgb(90, 120, 200));
        }
    }
    return im;
}

void gen_cards(const fs::path& out, const Fonts& fonts) {
    std::vector<Frame> frames;
    const char suits[] = {'h', 'c', 'd', 's'};
    // Names are suit, underscore, value and an optional "_high", such as "h_12.png" and
    // "h_12_high.png". Each pass makes 4 suits of 14 cards, and with the two backs the sheet holds
    // 114 frames. No card has the value 14.
    for (bool high : {false, true})
        for (char s : suits) {
            for (int v = 1; v <= 13; ++v)
                frames.push_back({std::string(1, s) + "_" + std::to_string(v) + (high ? "_high" : "") + ".png",
                    card_face(fonts, s, v, high)});
            frames.push_back(
                {std::string(1, s) + "_15" + (high ? "_high" : "") + ".png", card_face(fonts, s, 15, high)});
        }
    frames.push_back({"back_blue.png", card_back(true, false)});
    frames.push_back({"back_red.png", card_back(false, false)});
    write_sheet(out / "cards", "zelto-def", frames, 2048);

    std::vector<Frame> rsp;
    // The names c_1 to c_3 and the two backs also occur in the sheet above, where c is a suit. A
    // frame name is therefore unique within its sheet, not across both.
    for (bool high : {false, true})
        for (int v = 1; v <= 3; ++v)
            rsp.push_back({"c_" + std::to_string(v) + (high ? "_high" : "") + ".png", rsp_face(v, high)});
    rsp.push_back({"back_blue.png", card_back(true, false)});
    rsp.push_back({"back_red.png", card_back(false, false)});
    write_sheet(out / "cards", "rsp", rsp, 1024);
}

// ---------------------------------------------------------------------------------------------
// Emoji sheets: frames base + "_" + digit + ".png".

constexpr int kEmoji = 100;

// A round face; mood selects eyes and mouth; t in [0, 1) animates it.
Image emoji_face(int mood, float t, bool mascot) {
    Image im(kEmoji, kEmoji);
    const float c = kEmoji / 2.f;
    // The whole face moves on a sine, 4 pixels each way. The four frames have t = 0, 0.25, 0.5 and
    // 0.75 and offsets of 0, 4, 0 and -4, so the last one leads back to the first without a jump.
    // Features are placed relative to cy and move along.
    float bounce = std::sin(t * 2 * kPi) * 4;
    float cy = c + bounce;
    if (mascot) { // the mascot: a green round creature with ears
        fill_circle(im, c - 30, cy - 34, 12, rgb(60, 150, 70));
        fill_circle(im, c + 30, cy - 34, 12, rgb(60, 150, 70));
        fill_circle_radial(im, c, cy, 42, rgb(140, 220, 120), rgb(50, 140, 60));
    } else {
        fill_circle_radial(im, c, cy, 44, rgb(255, 236, 110), rgb(240, 170, 20));
    }
    RGBA ink = rgb(60, 35, 10);
    // With four frames only the one at t = 0.75 falls in this window, so the eyes close once per
    // cycle. A different frame count must still hit it, or the blink is lost.
    float blink = (t > 0.7f && t < 0.85f) ? 0.2f : 1.f;
    auto eyes = [&](float open) {
        im.shape(
            [&](float px, float py) {
                // Dividing the height by `open` flattens the round eyes: 0.2 leaves 1.2 of the 6
                // pixels above and below the middle, 1.3 makes them taller. The lower limit
                // prevents a division by zero.
                float dy = (py - (cy - 10)) / std::max(open, 0.1f);
                return std::min(std::hypot(px - (c - 15), dy) - 6, std::hypot(px - (c + 15), dy) - 6);
            },
            ink);
    };
    switch (mood) {
        case 0: // smile
            eyes(blink);
            im.shape(
                [&](float px, float py) {
                    // A ring of radius 24 and width 6; the next line hides what lies above cy + 6,
                    // which leaves a smiling arc. Returning 10 marks a pixel as clearly outside.
                    float d = std::fabs(std::hypot(px - c, py - (cy - 2)) - 24) - 3;
                    return py < cy + 6 ? 10.f : d;
                },
                ink);
            break;
        case 1: // laugh: open mouth
            eyes(0.5f);
            im.shape(
                [&](float px, float py) {
                    float open = 14 + 6 * std::fabs(std::sin(t * 4 * kPi));
                    return py < cy + 6 ? 10.f : std::hypot((px - c) / 24, (py - cy - 6) / open) * 20 - 20;
                },
                rgb(150, 30, 30));
            break;
        case 2: // sad, with a falling tear
            eyes(blink);
            im.shape(
                [&](float px, float py) {
                    // The circle lies below the mouth here and the upper part is kept, so the arc
                    // bends downwards.
                    float d = std::fabs(std::hypot(px - c, py - (cy + 40)) - 20) - 3;
                    return py > cy + 28 ? 10.f : d;
                },
                ink);
            // The tear starts 2 pixels below the face's middle and sinks with t, reaching 21.5 in
            // the fourth frame before it starts again.
            fill_circle(im, c + 16, cy + 2 + t * 26, 5, rgb(80, 160, 255));
            break;
        case 3: // angry
            eyes(1);
            line(im, c - 26, cy - 26 + bounce * 0.5f, c - 6, cy - 18, 4, ink);
            line(im, c + 26, cy - 26 + bounce * 0.5f, c + 6, cy - 18, 4, ink);
            line(im, c - 16, cy + 20, c + 16, cy + 20, 5, ink);
            break;
        case 4: // wink and kiss heart
            im.shape([&](float px, float py) { return std::hypot(px - (c - 15), py - (cy - 10)) - 6; }, ink);
            line(im, c + 8, cy - 10, c + 22, cy - 10, 4, ink);
            fill_circle(im, c, cy + 18, 6, rgb(200, 40, 60));
            {
                // The heart is two circles over a triangle. It drifts right and up with t, on top
                // of the bounce of the face.
                float hx = c + 28 + t * 10, hy = cy - 30 - t * 20, s = 8;
                fill_circle(im, hx - s / 2, hy, s / 2 + 1, rgb(230, 30, 60));
                fill_circle(im, hx + s / 2, hy, s / 2 + 1, rgb(230, 30, 60));
                polygon(im, {{hx - s - 1, hy + 1}, {hx + s + 1, hy + 1}, {hx, hy + s + 3}}, rgb(230, 30, 60));
            }
            break;
        case 5: // surprised
            eyes(1.3f);
            // The mouth opens and closes with the same sine as the bounce: the radii of the four
            // frames are 7, 10, 7 and 4.
            ring(im, c, cy + 20, 7 + 3 * std::sin(t * 2 * kPi), 4, ink);
            break;
        case 6: // cool: sunglasses
            fill_round_rect(im, c - 30, cy - 18, 26, 16, 5, rgb(20, 20, 20));
            fill_round_rect(im, c + 4, cy - 18, 26, 16, 5, rgb(20, 20, 20));
            line(im, c - 6, cy - 12, c + 6, cy - 12, 3, rgb(20, 20, 20));
            im.shape(
                [&](float px, float py) {
                    // The second condition below also removes the left part of the ring, which
                    // leaves a lopsided grin.
                    float d = std::fabs(std::hypot(px - c + 4, py - (cy - 2)) - 22) - 3;
                    return (py < cy + 10 || px < c - 4) ? 10.f : d;
                },
                ink);
            break;
        default: // thinking: dots
            eyes(blink);
            line(im, c - 12, cy + 20, c + 12, cy + 16, 4, ink);
            // The dots appear one after the other: none at t = 0, then one, two and three in the
            // following frames. Each is larger and higher than the one before.
            for (int i = 0; i < 3; ++i)
                if (t * 4 > i) fill_circle(im, c + 22 + i * 8, cy - 34 - i * 6, 3 + i, rgb(255, 255, 255));
            break;
    }
    return im;
}

// The position in this list is the mood passed to emoji_face, so the order must match the cases of
// its switch. The eighth name, "think", falls into the default case.
const std::vector<std::string> kEmojiNames = {"smile", "laugh", "sad", "angry", "kiss", "wow", "cool", "think"};
// Order matters twice: gen_emoji takes the mood for the picture from the index and gen_effects the
// pitch of the matching sound. A new name needs an entry in the moods array of both, which have
// six elements.
const std::vector<std::string> kMascotNames = {"happy", "laugh", "cry", "angry", "love", "wow"};
// Frames are numbered from 1 in the names, while the time runs from 0: frame f is drawn at (f - 1)
// / 4.
constexpr int kEmojiFrames = 4;

void gen_emoji(const fs::path& out) {
    std::vector<Frame> frames;
    for (size_t e = 0; e < kEmojiNames.size(); ++e)
        for (int f = 1; f <= kEmojiFrames; ++f)
            frames.push_back({"emoji_" + kEmojiNames[e] + "_" + std::to_string(f) + ".png",
                emoji_face(int(e), (f - 1) / float(kEmojiFrames), false)});
    write_sheet(out / "animations", "ani_emoji", frames, 1024);

    const int moods[] = {0, 1, 2, 3, 4, 5};
    std::vector<Frame> mascot;
    for (size_t e = 0; e < kMascotNames.size(); ++e)
        for (int f = 1; f <= kEmojiFrames; ++f)
            mascot.push_back({"bodrik_" + kMascotNames[e] + "_" + std::to_string(f) + ".png",
                emoji_face(moods[e], (f - 1) / float(kEmojiFrames), true)});
    write_sheet(out / "animations", "bodrik_emoji", mascot, 1024);
}

// The fireworks particle file (gravity emitter, one burst) and its texture.
void gen_fireworks(const fs::path& out) {
    // A white dot that fades out towards its rim, so the colours in the particle file alone decide
    // how it looks. The squared falloff keeps a bright core.
    Image dot(32, 32);
    dot.shape([](float px, float py) { return sd_circle(px, py, 16, 16, 15); },
        [](float px, float py) {
            float t = std::clamp(std::hypot(px - 16, py - 16) / 15.f, 0.f, 1.f);
            return RGBA{1, 1, 1, (1 - t) * (1 - t)};
        });
    dot.write_png(out / "animations" / "fireworks1.png");

    // Keys and values of the particle file, written out in this order. In 0.15 seconds a rate of
    // 1100 would emit 165 particles, slightly more than the 160 allowed, so a single short burst
    // uses the whole supply. All values are stored as reals, counts included.
    std::vector<std::pair<const char*, double>> reals = {{"maxParticles", 160}, {"duration", 0.15},
        {"emissionRate", 1100}, {"emitterType", 0}, {"angle", 90}, {"angleVariance", 360}, {"speed", 260},
        {"speedVariance", 80}, {"particleLifespan", 1.2}, {"particleLifespanVariance", 0.4}, {"startColorRed", 1},
        {"startColorGreen", 0.75}, {"startColorBlue", 0.2}, {"startColorAlpha", 1}, {"startColorVarianceRed", 0.2},
        {"startColorVarianceGreen", 0.25}, {"startColorVarianceBlue", 0.2}, {"startColorVarianceAlpha", 0},
        {"finishColorRed", 1}, {"finishColorGreen", 0.2}, {"finishColorBlue", 0.1}, {"finishColorAlpha", 0},
        {"finishColorVarianceRed", 0}, {"finishColorVarianceGreen", 0}, {"finishColorVarianceBlue", 0},
        {"finishColorVarianceAlpha", 0}, {"startParticleSize", 28}, {"startParticleSizeVariance", 10},
        {"finishParticleSize", 6}, {"finishParticleSizeVariance", 2}, {"gravityx", 0}, {"gravityy", -180},
        {"radialAcceleration", -60}, {"radialAccelVariance", 10}, {"tangentialAcceleration", 0},
        {"tangentialAccelVariance", 0}, {"sourcePositionx", 0}, {"sourcePositiony", 0}, {"sourcePositionVariancex", 6},
        {"sourcePositionVariancey", 6}, {"rotationStart", 0}, {"rotationStartVariance", 0}, {"rotationEnd", 0},
        {"rotationEndVariance", 0}, {"maxRadius", 0}, {"maxRadiusVariance", 0}, {"minRadius", 0},
        {"minRadiusVariance", 0}, {"rotatePerSecond", 0}, {"rotatePerSecondVariance", 0}, {"blendFuncSource", 770},
        {"blendFuncDestination", 1}};
    tinyxml2::XMLPrinter pr;
    pr.PushHeader(false, true);
    pr.OpenElement("plist");
    pr.PushAttribute("version", "1.0");
    pr.OpenElement("dict");
    for (auto& [k, v] : reals) {
        pr.OpenElement("key");
        pr.PushText(k);
        pr.CloseElement();
        char buf[32];
        // %g drops needless zeros: 160 is written as "160" and 0.15 as "0.15".
        std::snprintf(buf, sizeof buf, "%g", v);
        pr.OpenElement("real");
        pr.PushText(buf);
        pr.CloseElement();
    }
    pr.OpenElement("key");
    pr.PushText("configName");
    pr.CloseElement();
    pr.OpenElement("string");
    pr.PushText("fireworks1");
    pr.CloseElement();
    // Names the texture written at the top of this function; the two names must be changed
    // together.
    pr.OpenElement("key");
    pr.PushText("textureFileName");
    pr.CloseElement();
    pr.OpenElement("string");
    pr.PushText("fireworks1.png");
    pr.CloseElement();
    pr.CloseElement();
    pr.CloseElement();
    fs::path p = out / "animations" / "fireworks1.plist";
    // The folder exists by now, since the texture was saved to it above.
    FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "gen_assets: cannot write %s\n", p.string().c_str());
        std::exit(1);
    }
    std::fwrite(pr.CStr(), 1, pr.CStrSize() - 1, f);
    std::fclose(f);
    counted(p);
}

// ---------------------------------------------------------------------------------------------
// Plain pictures.

// A glossy rounded button.
Image button(const Fonts& fonts, int w, int h, RGBA base, const std::string& label,
    int state /*0 normal 1 pressed 2 disabled*/) {
    Image im(w, h);
    // Disabled buttons lose their own colour. The two label-less series of blue and red buttons
    // therefore look the same when disabled.
    if (state == 2) base = rgb(130, 130, 135);
    // Pressed is darker at both ends of the gradient than normal: 0.9 to 0.6 instead of 1.3 to
    // 0.8.
    RGBA top = shade(base, state == 1 ? 0.9f : 1.3f), bottom = shade(base, state == 1 ? 0.6f : 0.8f);
    // The radius is capped at 22 and stays below half the height, so flat buttons do not get
    // corners that overlap.
    float r = std::min(h / 2.f - 2, 22.f);
    // Order matters from here on: shadow, body, gloss on the upper half, outline, label. The
    // shadow shows because the body is drawn 2 pixels higher.
    fill_round_rect(im, 1, 3, w - 2, h - 4, r, rgb(0, 0, 0, 110));
    fill_round_rect_v(im, 1, 1, w - 2, h - 4, r, top, bottom);
    fill_round_rect_v(
        im, 6, 4, w - 12, h / 2.f - 6, r - 4, rgb(255, 255, 255, state == 1 ? 20 : 70), rgb(255, 255, 255, 5));
    stroke_round_rect(im, 1.5f, 1.5f, w - 3, h - 5, r, 2, shade(base, 0.55f));
    if (!label.empty())
        text_fit(im, fonts, label, w / 2.f, h / 2.f - 1, w - 30, TextOpts{h * 0.36f, true, rgb(255, 255, 255)});
    return im;
}

// A round badge with a symbol drawn by `draw` inside a square of size s.
Image badge(int s, RGBA base, const std::function<void(Image&, float)>& draw) {
    // Shared look of the round icons: shadow, lit disc and darker rim, then the symbol on top. The
    // callback gets the size too, so symbols are written as fractions of it and one drawing serves
    // several sizes, such as 128 and 96 for "GO".
    Image im(s, s);
    float c = s / 2.f;
    fill_circle(im, c, c + s * 0.02f, c - 1, rgb(0, 0, 0, 90));
    fill_circle_radial(im, c, c, c - 2, shade(base, 1.35f), shade(base, 0.75f));
    ring(im, c, c, c - 3, std::max(2.f, s * 0.04f), shade(base, 0.55f));
    draw(im, float(s));
    return im;
}

Image panel(int w, int h, RGBA fill, RGBA border, float radius) {
    Image im(w, h);
    // The border is the outer rectangle showing around a smaller one inset by 4. The inner radius
    // is reduced to keep the two curves roughly parallel.
    fill_round_rect(im, 0, 0, w, h, radius, border);
    fill_round_rect_v(im, 4, 4, w - 8, h - 8, radius - 3, shade(fill, 1.15f), shade(fill, 0.85f));
    return im;
}

Image icon_text(const Fonts& fonts, int w, int h, RGBA base, const std::string& label, bool on = true) {
    Image im(w, h);
    // The off state replaces the given colour by grey, so a tab's pair of pictures is made with
    // the same arguments except for the last one.
    RGBA b = on ? base : rgb(90, 90, 95);
    fill_round_rect_v(im, 2, 2, w - 4, h - 4, std::min(w, h) * 0.2f, shade(b, 1.25f), shade(b, 0.8f));
    stroke_round_rect(im, 2, 2, w - 4, h - 4, std::min(w, h) * 0.2f, 2, on ? rgb(255, 255, 255, 200) : rgb(60, 60, 60));
    text_fit(im, fonts, label, w / 2.f, h / 2.f, w - 12,
        TextOpts{h * 0.45f, true, on ? rgb(255, 255, 255) : rgb(170, 170, 170)});
    return im;
}

Image symbol_badge(const Fonts& fonts, int s, RGBA base, const std::string& glyph, RGBA ink = rgb(255, 255, 255)) {
    return badge(s, base, [&](Image& im, float size) {
        // The text starts at half the badge size and shrinks until it fits 70 percent of the
        // width, so "GO" and a single "+" can use the same function.
        text_fit(im, fonts, glyph, size / 2, size / 2, size * 0.7f, TextOpts{size * 0.5f, true, ink});
    });
}

Image checkmark(int s, RGBA base) {
    return badge(s, base, [](Image& im, float z) {
        // The two strokes share the point (0.44, 0.68); the round ends of line() join them without
        // a gap.
        line(im, z * 0.28f, z * 0.52f, z * 0.44f, z * 0.68f, z * 0.1f, rgb(255, 255, 255));
        line(im, z * 0.44f, z * 0.68f, z * 0.74f, z * 0.34f, z * 0.1f, rgb(255, 255, 255));
    });
}
Image cross(int s, RGBA base) {
    return badge(s, base, [](Image& im, float z) {
        line(im, z * 0.32f, z * 0.32f, z * 0.68f, z * 0.68f, z * 0.1f, rgb(255, 255, 255));
        line(im, z * 0.68f, z * 0.32f, z * 0.32f, z * 0.68f, z * 0.1f, rgb(255, 255, 255));
    });
}
Image coin(const Fonts& fonts, int s) {
    return badge(s, rgb(240, 180, 30), [&](Image& im, float z) {
        ring(im, z / 2, z / 2, z * 0.34f, z * 0.04f, rgb(255, 240, 150));
        text(im, fonts, "$", z / 2, z / 2, TextOpts{z * 0.42f, true, rgb(150, 90, 0)});
    });
}
Image token(const Fonts& fonts, int s) {
    return badge(s, rgb(130, 60, 200), [&](Image& im, float z) {
        polygon(im, star_points(z / 2, z / 2, z * 0.3f, z * 0.13f, 6), rgb(255, 230, 120));
        (void)fonts;
    });
}
Image star(int s, RGBA c) {
    Image im(s, s);
    polygon(im, star_points(s / 2.f, s / 2.f + s * 0.04f, s * 0.48f, s * 0.22f, 5), rgb(0, 0, 0, 80));
    polygon(im, star_points(s / 2.f, s / 2.f, s * 0.46f, s * 0.2f, 5), c);
    polygon(im, star_points(s / 2.f, s / 2.f, s * 0.3f, s * 0.13f, 5), shade(c, 1.3f));
    return im;
}
Image arrow(int w, int h, RGBA c, bool right, bool up = false, bool vertical = false) {
    Image im(w, h);
    std::vector<P> v;
    // `right` counts when the arrow is horizontal and `up` when it is vertical; the other flag is
    // ignored.
    if (!vertical) {
        if (right)
            v = {{w * 0.2f, h * 0.1f}, {w * 0.9f, h * 0.5f}, {w * 0.2f, h * 0.9f}};
        else
            v = {{w * 0.8f, h * 0.1f}, {w * 0.1f, h * 0.5f}, {w * 0.8f, h * 0.9f}};
    } else {
        if (up)
            v = {{w * 0.1f, h * 0.85f}, {w * 0.5f, h * 0.1f}, {w * 0.9f, h * 0.85f}};
        else
            v = {{w * 0.1f, h * 0.15f}, {w * 0.5f, h * 0.9f}, {w * 0.9f, h * 0.15f}};
    }
    // The same outline 3 pixels lower, drawn first, serves as the shadow.
    std::vector<P> shadow = v;
    for (auto& p : shadow) p.y += 3;
    polygon(im, shadow, rgb(0, 0, 0, 90));
    polygon(im, v, c);
    return im;
}

Image avatar(const Fonts& fonts, int s, RGBA bg, const std::string& label) {
    Image im(s, s);
    fill_round_rect_v(im, 0, 0, s, s, s * 0.12f, shade(bg, 1.2f), shade(bg, 0.8f));
    fill_circle(im, s / 2.f, s * 0.38f, s * 0.18f, rgb(235, 235, 240));
    // The shoulders are a circle centred on the lower edge of the picture, of which the upper half
    // is visible.
    im.shape([&](float px, float py) { return sd_circle(px, py, s / 2.f, s * 1.0f, s * 0.38f); }, rgb(235, 235, 240));
    if (!label.empty()) text(im, fonts, label, s * 0.8f, s * 0.2f, TextOpts{s * 0.2f, true, rgb(255, 230, 120)});
    return im;
}

Image bot_avatar(const Fonts& fonts, int s, int level) {
    // Level 1 is green, 2 is blue and any other value red. The number is also written below the
    // face, so the colour is not the only clue.
    RGBA bg = level == 1 ? rgb(60, 150, 80) : level == 2 ? rgb(40, 110, 190) : rgb(180, 50, 50);
    Image im(s, s);
    fill_round_rect_v(im, 0, 0, s, s, s * 0.12f, shade(bg, 1.2f), shade(bg, 0.8f));
    fill_round_rect(im, s * 0.22f, s * 0.24f, s * 0.56f, s * 0.46f, s * 0.1f, rgb(220, 225, 235));
    fill_circle(im, s * 0.38f, s * 0.44f, s * 0.07f, bg);
    fill_circle(im, s * 0.62f, s * 0.44f, s * 0.07f, bg);
    line(im, s * 0.5f, s * 0.24f, s * 0.5f, s * 0.1f, s * 0.04f, rgb(220, 225, 235));
    fill_circle(im, s * 0.5f, s * 0.09f, s * 0.05f, rgb(255, 220, 80));
    text(im, fonts, std::to_string(level), s * 0.5f, s * 0.84f, TextOpts{s * 0.24f, true, rgb(255, 255, 255)});
    return im;
}

// Calls f for each pixel and stores the result unblended. It does nothing for the seams itself: f
// has to repeat after w and h, or have no visible change there.
Image seamless_tile(int w, int h, const std::function<RGBA(int, int)>& f) {
    Image im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) im.at(x, y) = f(x, y);
    return im;
}

// Value noise that wraps around the period p (for seamless tiles).
struct Noise {
    // Number of cells after which the pattern repeats. To tile a picture its size must be p times
    // the cell size: 8 cells of 32 pixels for the carpet of 256, 8 of 16 for the green tile of
    // 128.
    int p;
    std::vector<float> v;
    explicit Noise(int period, unsigned seed) : p(period), v(size_t(period) * period) {
        // A fixed seed per picture, so building the pack again with the same tools gives the same
        // pattern.
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> d(0, 1);
        for (auto& x : v) x = d(rng);
    }
    float at(float x, float y) const { // x, y in cells
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        float fx = x - x0, fy = y - y0;
        // Wraps the cell indices, negative ones included: with p = 8, index 8 reads cell 0 and -1
        // reads (-1 + 8) % 8 = 7. This wrap is what makes opposite edges fit together.
        auto g = [&](int i, int j) { return v[size_t(((j % p) + p) % p) * p + size_t(((i % p) + p) % p)]; };
        // Smoothstep weights with zero slope at the cell borders, which avoids visible lines along
        // the grid. At fx = 0.25 the weight is 0.156 instead of 0.25. The values are then blended
        // along x in both rows and along y between them, giving a result from 0 to 1.
        float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        float a = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * sx;
        float b = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * sx;
        return a + (b - a) * sy;
    }
};

Image backdrop(int w, int h, RGBA centre, RGBA edge, unsigned seed) {
    Noise n(16, seed);
    Image im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x - w / 2.f) / (w / 2.f), dy = (y - h / 2.f) / (h / 2.f);
            // Distance from the middle with each half axis counted as 1. The middle of an edge
            // gives 1 / 1.3 = 0.77; the corners, at 1.41, are clamped and take the edge colour in
            // full.
            float t = std::clamp(std::sqrt(dx * dx + dy * dy) / 1.3f, 0.f, 1.f);
            // Brightness varies between 0.9 and 1.1 in patches of about 40 pixels.
            float k = 0.9f + 0.2f * n.at(x / 40.f, y / 40.f);
            im.at(x, y) = shade(mix(centre, edge, t), k);
            im.at(x, y).a = 1;
        }
    // arches of a coffee house
    for (int i = 0; i < 5; ++i) {
        float cx = w * (0.1f + 0.2f * i), top = h * 0.25f;
        im.shape(
            [=](float px, float py) {
                // Above `top` an arch is a half circle, below it two straight sides at the same
                // half width, so the parts meet smoothly. The following line cuts it off at 80
                // percent of the height. At a width of 800 the arches are centred on 80, 240, 400,
                // 560 and 720, each 112 wide.
                float d = py < top ? std::hypot(px - cx, py - top) - w * 0.07f : std::fabs(px - cx) - w * 0.07f;
                return std::max(d, py - h * 0.8f);
            },
            rgb(0, 0, 0, 50));
    }
    return im;
}

void gen_pictures(const fs::path& out, const Fonts& fonts) {
    // Names are relative to the output folder and may contain a subfolder, which write_png
    // creates.
    auto png = [&](const std::string& name, const Image& im) { im.write_png(out / name); };

    const RGBA blue = rgb(0, 141, 190), red = rgb(200, 40, 40), green = rgb(40, 150, 60), gold = rgb(240, 180, 30),
               grey = rgb(120, 120, 125), purple = rgb(130, 60, 200), orange = rgb(230, 120, 20),
               teal = rgb(20, 150, 140), white = rgb(255, 255, 255), dark = rgb(30, 30, 35);

    // --- backgrounds
    backdrop(800, 450, rgb(150, 95, 50), rgb(50, 25, 10), 3).write_jpg(out / "backgrounds/9ahwa.jpg", 80);
    backdrop(800, 450, rgb(120, 70, 90), rgb(40, 15, 25), 5).write_jpg(out / "backgrounds/9ahwa-1.jpg", 80);
    {
        // 8 cells of 32 pixels span the 256 pixels of the tile, so the shading wraps together with
        // the diamonds.
        Noise n(8, 11);
        seamless_tile(256, 256, [&](int x, int y) {
            // a woven carpet: diamonds on a red ground, period 64
            float u = std::fabs(float((x % 64) - 32)) + std::fabs(float((y % 64) - 32));
            // u is the diamond distance from the middle of a 64-pixel field: 0 in the middle and
            // 64 in its corner. At (32, 32) it is 0 and golden, at (32, 44) it is 12 and falls on
            // the dark outline, at (32, 52) it is 20 and red.
            RGBA c = u < 10 ? rgb(230, 190, 90)
                : u < 14    ? rgb(60, 20, 20)
                : u < 28    ? rgb(150, 30, 35)
                            : rgb(120, 20, 30);
            // A thin dark grid on the first row and column of each field. Drawing one side only
            // keeps the lines a single pixel wide where tiles meet.
            if ((x % 64 == 0) || (y % 64 == 0)) c = rgb(60, 20, 20);
            c = shade(c, 0.92f + 0.16f * n.at(x / 32.f, y / 32.f));
            c.a = 1;
            return c;
        }).write_jpg(out / "backgrounds/bkg-carpet-2.jpg", 85);
    }
    backdrop(800, 450, rgb(30, 110, 60), rgb(10, 40, 20), 7).write_jpg(out / "backgrounds/tawla-bkg.jpg", 80);
    {
        Noise n(8, 21);
        png("backgrounds/bkg3-tile-green.png", seamless_tile(128, 128, [&](int x, int y) {
            RGBA c = shade(rgb(25, 110, 55), 0.85f + 0.3f * n.at(x / 16.f, y / 16.f));
            c.a = 1;
            return c;
        }));
    }
    // Light, so that the scoreboard's black names and scores read well on it.
    png("backgrounds/bkg-score.png", panel(1100, 700, rgb(232, 222, 192), rgb(200, 170, 90), 30));
    {
        Image half(200, 400);
        // The rings, of radius 190, 150, 110 and 70, are centred on the left edge, so the picture
        // holds their right half.
        for (int i = 0; i < 4; ++i) ring(half, 0, 200, 190 - i * 40, 8, rgb(230, 200, 120, 200));
        for (int i = 0; i < 6; ++i) {
            // Six directions 30 degrees apart, from -75 to 75 degrees. The half step keeps the
            // dots away from the cut edge.
            float a = -kPi / 2 + (i + 0.5f) * kPi / 6;
            fill_circle(half, 120 * std::cos(a), 200 + 120 * std::sin(a), 12, rgb(230, 200, 120, 220));
        }
        png("backgrounds/deco-half.png", half);
    }
    {
        Image g(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                float t = std::clamp(std::hypot(x - 127.5f, y - 127.5f) / 128.f, 0.f, 1.f);
                // Black whose opacity grows with the square of the distance: clear in the middle,
                // 0.19 halfway out and 0.75 at the rim and in the corners.
                g.at(x, y) = RGBA{0, 0, 0, 0.75f * t * t};
            }
        png("backgrounds/grad-layer.png", g);
    }
    {
        Image bl(200, 100);
        // The rectangle is twice the size of the picture, so its upper left corner alone is
        // visible, and the right and lower edges run on without a border.
        fill_round_rect_v(bl, 0, 0, 400, 200, 60, rgb(120, 70, 30), rgb(60, 30, 10));
        polygon(bl, star_points(60, 55, 30, 12, 8), rgb(230, 190, 90));
        png("backgrounds/home-bottom-left.png", bl);
        png("backgrounds/home-bottom-tile.png", seamless_tile(32, 100, [](int, int y) {
            RGBA c = mix(rgb(120, 70, 30), rgb(60, 30, 10), y / 100.f);
            if (y < 4) c = rgb(230, 190, 90);
            return c;
        }));
    }
    png("backgrounds/home-box-item-bkg.png", panel(320, 400, rgb(40, 60, 110), rgb(230, 190, 90), 26));
    png("backgrounds/home-box-item-bkg-dis.png", panel(320, 400, rgb(70, 70, 75), rgb(120, 120, 120), 26));
    {
        Image c(400, 50);
        fill_round_rect_v(c, 0, 0, 400, 50, 25, rgb(230, 190, 90), rgb(150, 100, 40));
        polygon(c, star_points(200, 25, 20, 8, 8), rgb(120, 60, 20));
        // The opacity falls to almost nothing at the bottom, so the strip fades into whatever lies
        // behind it.
        png("backgrounds/home-top-edge-center.png", c);
        png("backgrounds/home-top-edge-tile-8.png",
            seamless_tile(8, 152, [](int, int y) { return mix(rgb(25, 35, 70, 230), rgb(10, 15, 30, 0), y / 152.f); }));
        png("backgrounds/home-top-edge-tile.png", seamless_tile(16, 8, [](int x, int y) {
            // Golden stripes 4 pixels wide alternate between two tones. The pattern repeats after
            // 8 pixels, which divides the tile width of 16.
            return (y == 0 || y == 7) ? rgb(120, 70, 20) : ((x / 4) % 2 ? rgb(230, 190, 90) : rgb(200, 150, 60));
        }));
        png("backgrounds/home-top-tile.png", seamless_tile(32, 140, [](int x, int y) {
            RGBA c = mix(rgb(30, 45, 90), rgb(15, 20, 45), y / 140.f);
            if (y > 134) c = rgb(230, 190, 90);
            // Lighter diagonals with a spacing of 32, equal to the tile width, so they continue
            // from one tile to the next.
            if ((x + y) % 32 == 0) c = shade(c, 1.1f);
            return c;
        }));
    }
    {
        Image h(300, 70);
        fill_round_rect_v(h, 0, 0, 300, 70, 14, rgb(0, 141, 190), rgb(0, 90, 130));
        png("backgrounds/menu-box-h.png", h);
        Image f(300, 70);
        fill_round_rect_v(f, 0, 0, 300, 70, 14, rgb(250, 250, 250), rgb(210, 215, 220));
        png("backgrounds/menu-box-f1.png", f);
    }
    png("backgrounds/modal-750.png", panel(750, 560, rgb(235, 235, 240), rgb(0, 141, 190), 24));
    png("backgrounds/modal-750-dark.png", panel(750, 560, rgb(35, 40, 50), rgb(0, 141, 190), 24));
    {
        Image r(512, 512);
        for (int i = 0; i < 16; ++i) {
            float a0 = i * 2 * kPi / 16, a1 = a0 + kPi / 16;
            // Each of the 16 rays takes half of its 22.5-degree share, the other half stays empty.
            // The length of 360 goes beyond the circle of 256 that the mask below lets through.
            polygon(r,
                {{256, 256}, {256 + 360 * std::cos(a0), 256 + 360 * std::sin(a0)},
                    {256 + 360 * std::cos(a1), 256 + 360 * std::sin(a1)}},
                rgb(255, 230, 140, 110));
        }
        Image masked(512, 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) {
                RGBA c = r.at(x, y);
                float t = std::clamp(std::hypot(x - 255.5f, y - 255.5f) / 256.f, 0.f, 1.f);
                // Multiplies the opacity by the distance left to the rim, so the rays end softly
                // at radius 256 and the corners are empty.
                c.a *= (1 - t);
                masked.at(x, y) = c;
            }
        png("backgrounds/rays-512.png", masked);
    }
    for (int seats : {2, 4}) {
        Image t(620, 620);
        fill_circle(t, 310, 318, 300, rgb(0, 0, 0, 100));
        fill_circle_radial(t, 310, 310, 300, rgb(150, 95, 45), rgb(90, 50, 20));
        ring(t, 310, 310, 290, 10, rgb(60, 30, 10));
        fill_circle_radial(t, 310, 310, 250, rgb(40, 140, 75), rgb(20, 80, 40));
        // The seat marks sit where the table items put their seats (0.09 and 0.91 of the
        // side): centred under a free seat's "+" and an occupied seat's badge.
        for (int i = 0; i < seats; ++i) {
            // Angles run clockwise on the picture because y grows downwards, starting at the
            // bottom. Two seats give bottom and top; four give bottom, left, top and right.
            float a = kPi / 2 + i * 2 * kPi / seats;
            const float r = (0.5f - 0.09f) * 620;
            fill_circle(t, 310 + r * std::cos(a), 310 + r * std::sin(a), 16, rgb(230, 190, 90));
        }
        png(seats == 2 ? "backgrounds/tawla-2p.png" : "backgrounds/tawla.png", t);
    }
    for (const char* cur : {"coin", "token"}) {
        Image v(220, 64);
        fill_round_rect(v, 0, 0, 220, 64, 32, rgb(20, 20, 25, 200));
        stroke_round_rect(v, 1, 1, 218, 62, 31, 2, rgb(0, 141, 190));
        // The currency picture of 56 leaves 4 pixels on the left, above and below in the viewer of
        // 64.
        v.draw(std::string(cur) == "coin" ? coin(fonts, 56) : token(fonts, 56), 4, 4);
        png(std::string("backgrounds/") + cur + "-viewer.png", v);
    }

    // --- controls
    for (int st = 0; st < 3; ++st) {
        // The index is the state passed to button(), so the suffixes must stay in the order
        // normal, pressed, disabled.
        const char* suffix[] = {"", "-selected", "-disabled"};
        png(std::string("controls/btn-blue") + suffix[st] + ".png", button(fonts, 240, 80, blue, "", st));
        png(std::string("controls/btn-red") + suffix[st] + ".png", button(fonts, 240, 80, red, "", st));
    }
    png("controls/btn-blue-l.png", button(fonts, 320, 90, blue, "", 0));
    png("controls/btn-blue-l-selected.png", button(fonts, 320, 90, blue, "", 1));
    png("controls/btn-blue-new.png", button(fonts, 220, 70, teal, "", 0));
    struct Login {
        const char* name;
        RGBA c;
        const char* label;
    };
    for (const Login& l : {Login{"fb", rgb(59, 89, 152), "Facebook"}, Login{"gpg", rgb(40, 160, 80), "Play Games"},
             Login{"guest", grey, "Guest"}}) {
        png(std::string("controls/btn-") + l.name + "-login.png", button(fonts, 420, 100, l.c, l.label, 0));
        png(std::string("controls/btn-") + l.name + "-login-sel.png", button(fonts, 420, 100, l.c, l.label, 1));
    }
    png("controls/btn-meld-128.png", badge(128, green, [&](Image& im, float z) {
        for (int i = 0; i < 3; ++i)
            fill_round_rect(
                im, z * (0.24f + i * 0.12f), z * 0.28f - i * 3, z * 0.26f, z * 0.38f, 4, shade(white, 1 - i * 0.06f));
        text(im, fonts, "+", z * 0.5f, z * 0.8f, TextOpts{z * 0.25f, true, white});
    }));
    png("controls/btn-reset.png", badge(128, orange, [&](Image& im, float z) {
        im.shape(
            [&](float px, float py) {
                // A ring with its upper right quarter left out; the arrow head below sits on the
                // open end at the top.
                float d = std::fabs(std::hypot(px - z / 2, py - z / 2) - z * 0.25f) - z * 0.05f;
                return (px > z / 2 && py < z / 2) ? 10.f : d;
            },
            white);
        polygon(im, {{z * 0.5f, z * 0.12f}, {z * 0.66f, z * 0.25f}, {z * 0.5f, z * 0.38f}}, white);
    }));
    png("controls/btn-next.png", arrow(48, 64, white, true));
    png("controls/btn-prev.png", arrow(48, 64, white, false));
    // A disabled box has a grey frame and tick. For the ground `pressed` is tested first, so it
    // would win over `disabled`.
    auto check_box = [&](bool active, bool disabled, bool pressed) {
        Image im(32, 32);
        RGBA frame = disabled ? rgb(120, 120, 120) : rgb(240, 240, 245);
        fill_round_rect(im, 1, 1, 30, 30, 6, frame);
        fill_round_rect(im, 4, 4, 24, 24, 4,
            pressed        ? rgb(180, 200, 230)
                : disabled ? rgb(80, 80, 80)
                           : rgb(40, 45, 60));
        if (active) {
            RGBA c = disabled ? rgb(160, 160, 160) : rgb(60, 200, 90);
            // The tick is two strokes that meet at (14, 22).
            line(im, 8, 16, 14, 22, 4, c);
            line(im, 14, 22, 24, 9, 4, c);
        }
        return im;
    };
    png("controls/check_box_normal.png", check_box(false, false, false));
    png("controls/check_box_normal_press.png", check_box(false, false, true));
    png("controls/check_box_active.png", check_box(true, false, false));
    png("controls/check_box_normal_disable.png", check_box(false, true, false));
    png("controls/check_box_active_disable.png", check_box(true, true, false));
    {
        // The bar is 2 pixels narrower and 4 lower than the track, so centred on it the bar leaves
        // the outline visible.
        Image e(302, 30);
        fill_round_rect(e, 0, 0, 302, 30, 15, rgb(20, 20, 25, 220));
        stroke_round_rect(e, 1, 1, 300, 28, 14, 2, rgb(90, 90, 100));
        png("controls/progress-empty.png", e);
        Image b(300, 26);
        fill_round_rect_v(b, 0, 0, 300, 26, 13, rgb(90, 200, 255), rgb(0, 110, 170));
        png("controls/progress-blue.png", b);
    }

    // --- icons
    auto ico = [&](const std::string& name, const Image& im) { png("icons/" + name + ".png", im); };
    ico("add-game", symbol_badge(fonts, 200, green, "+"));
    ico("search-game", badge(200, blue, [](Image& im, float z) {
        ring(im, z * 0.44f, z * 0.44f, z * 0.18f, z * 0.06f, rgb(255, 255, 255));
        line(im, z * 0.57f, z * 0.57f, z * 0.74f, z * 0.74f, z * 0.08f, rgb(255, 255, 255));
    }));
    ico("solo-game", badge(200, teal, [](Image& im, float z) {
        fill_round_rect(im, z * 0.3f, z * 0.25f, z * 0.4f, z * 0.52f, 10, rgb(255, 255, 255));
        polygon(im, star_points(z * 0.5f, z * 0.5f, z * 0.12f, z * 0.05f, 5), rgb(200, 40, 40));
    }));
    ico("multi-game", badge(200, purple, [](Image& im, float z) {
        for (int i = 0; i < 3; ++i)
            fill_round_rect(im, z * (0.2f + i * 0.15f), z * (0.3f - i * 0.03f), z * 0.3f, z * 0.42f, 8,
                shade(rgb(255, 255, 255), 1 - i * 0.08f));
    }));
    ico("mini-games", badge(200, orange, [&](Image& im, float z) {
        text(im, fonts, "\u2605", z / 2, z / 2, TextOpts{z * 0.5f, true, rgb(255, 255, 255)});
    }));
    ico("rsp-def-256", badge(256, red, [&](Image& im, float z) {
        text(im, fonts, "\u270C", z / 2, z * 0.46f, TextOpts{z * 0.42f, false, rgb(255, 255, 255)});
        text(im, fonts, "RSP", z / 2, z * 0.8f, TextOpts{z * 0.14f, true, rgb(255, 240, 180)});
    }));
    ico("hi-lo-256", badge(256, blue, [&](Image& im, float z) {
        polygon(im, {{z * 0.3f, z * 0.45f}, {z * 0.45f, z * 0.22f}, {z * 0.6f, z * 0.45f}}, rgb(120, 255, 140));
        polygon(im, {{z * 0.4f, z * 0.55f}, {z * 0.55f, z * 0.78f}, {z * 0.7f, z * 0.55f}}, rgb(255, 120, 120));
    }));
    {
        Image glow(100, 100);
        ring(glow, 50, 50, 46, 8, rgb(255, 220, 100, 120));
        ring(glow, 50, 50, 46, 4, rgb(255, 230, 140));
        ico("avatar-frame-glow", glow);
        Image sq(100, 100);
        stroke_round_rect(sq, 2, 2, 96, 96, 12, 4, rgb(230, 190, 90));
        ico("avatar-frame-square", sq);
    }
    ico("back-72", badge(72, blue, [](Image& im, float z) {
        polygon(im, {{z * 0.62f, z * 0.25f}, {z * 0.3f, z * 0.5f}, {z * 0.62f, z * 0.75f}}, rgb(255, 255, 255));
    }));
    struct Tab {
        const char* name;
        std::string label;
        RGBA c;
        int w, h;
    };
    for (const Tab& t : {Tab{"emoji", "\u263A", gold, 115, 67}, Tab{"bodrik", "B", green, 115, 67},
             Tab{"text", "Aa", blue, 115, 67}, Tab{"customtext", "\u270E", purple, 115, 67},
             Tab{"chat-text", "Aa", blue, 115, 67}, Tab{"chat-custom", "\u270E", purple, 115, 67}}) {
        // Each tab yields an "-off" and an "-on" picture of equal size, so switching between them
        // does not move the layout.
        ico(std::string(t.name) + "-off", icon_text(fonts, t.w, t.h, t.c, t.label, false));
        ico(std::string(t.name) + "-on", icon_text(fonts, t.w, t.h, t.c, t.label, true));
    }
    // lobby tab buttons (140 x 140 headers)
    ico("play", icon_text(fonts, 120, 120, red, "\u25B6", false));
    ico("play-on", icon_text(fonts, 120, 120, red, "\u25B6", true));
    ico("friends", icon_text(fonts, 120, 120, blue, "\u263A\u263A", false));
    ico("friends-on", icon_text(fonts, 120, 120, blue, "\u263A\u263A", true));
    auto bubble_icon = [&](int s, bool on) {
        return badge(s, on ? green : rgb(100, 100, 105), [](Image& im, float z) {
            fill_round_rect(im, z * 0.22f, z * 0.26f, z * 0.56f, z * 0.38f, z * 0.1f, rgb(255, 255, 255));
            polygon(im, {{z * 0.32f, z * 0.6f}, {z * 0.46f, z * 0.6f}, {z * 0.3f, z * 0.76f}}, rgb(255, 255, 255));
        });
    };
    ico("chat", bubble_icon(120, false));
    ico("chat-on", bubble_icon(120, true));
    ico("chat-off-64", bubble_icon(64, false));
    ico("chat-on-64", bubble_icon(64, true));
    ico("check-64", checkmark(64, green));
    ico("cross-64", cross(64, red));
    ico("minus-64", badge(64, grey, [](Image& im, float z) {
        line(im, z * 0.3f, z * 0.5f, z * 0.7f, z * 0.5f, z * 0.1f, rgb(255, 255, 255));
    }));
    ico("coin-64", coin(fonts, 64));
    ico("token-64", token(fonts, 64));
    ico("token-mult-48", token(fonts, 48));
    {
        Image d = token(fonts, 48);
        for (auto& p : d.px) {
            // Turns the token grey by averaging the three components and darkens it to 70 percent.
            // Alpha is not touched, so the smooth edge stays intact.
            float g = (p.r + p.g + p.b) / 3;
            p.r = p.g = p.b = g * 0.7f;
        }
        ico("token-mult-dis-48", d);
    }
    {
        Image logo(400, 200);
        fill_round_rect_v(logo, 0, 20, 400, 160, 40, rgb(0, 141, 190), rgb(0, 70, 110));
        text(logo, fonts, "ZELTO", 200, 100, TextOpts{84, true, white});
        ico("company-logo", logo);
    }
    ico("copyright-32", symbol_badge(fonts, 32, grey, "\u00A9"));
    ico("dealer", symbol_badge(fonts, 48, gold, "D", rgb(90, 50, 0)));
    ico("go-128", symbol_badge(fonts, 128, green, "GO"));
    ico("go-96", symbol_badge(fonts, 96, green, "GO"));
    auto stop = [&](int s) {
        Image im(s, s);
        std::vector<P> oct;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees puts flat sides at the top, bottom, left and right, as on a
            // stop sign.
            float a = kPi / 8 + i * kPi / 4;
            oct.push_back({s / 2.f + s * 0.48f * std::cos(a), s / 2.f + s * 0.48f * std::sin(a)});
        }
        polygon(im, oct, rgb(200, 30, 30));
        text_fit(im, fonts, "STOP", s / 2.f, s / 2.f, s * 0.8f, TextOpts{s * 0.26f, true, white});
        return im;
    };
    ico("stop-128", stop(128));
    ico("stop-96", stop(96));
    for (int st = 0; st < 3; ++st) {
        // Order of the states: normal, selected, disabled. c is set again for the lower arrow
        // because its normal and selected colours differ from the upper one's.
        const char* sfx[] = {"", "-sel", "-dis"};
        RGBA c = st == 2 ? grey : st == 1 ? rgb(120, 255, 140) : green;
        ico(std::string("hi") + sfx[st], arrow(120, 90, c, false, true, true));
        c = st == 2 ? grey : st == 1 ? rgb(255, 140, 140) : red;
        ico(std::string("lo") + sfx[st], arrow(120, 90, c, false, false, true));
    }
    {
        Image l(64, 64);
        for (int i = 0; i < 12; ++i) {
            float a = i * 2 * kPi / 12;
            // Twelve spokes from radius 14 to 28. Their opacity climbs from 60 to 60 + 11 * 16 =
            // 236 clockwise, so the picture looks like a turning wheel when it is rotated.
            line(l, 32 + 14 * std::cos(a), 32 + 14 * std::sin(a), 32 + 28 * std::cos(a), 32 + 28 * std::sin(a), 5,
                rgb(255, 255, 255, 60 + i * 16));
        }
        ico("loader-64", l);
    }
    ico("lvl-star-128", star(128, gold));
    ico("xp-star-64", star(64, rgb(90, 200, 255)));
    ico("menu-64", badge(64, blue, [](Image& im, float z) {
        for (int i = 0; i < 3; ++i)
            line(im, z * 0.3f, z * (0.35f + i * 0.15f), z * 0.7f, z * (0.35f + i * 0.15f), z * 0.08f,
                rgb(255, 255, 255));
    }));
    auto note = [&](bool on) {
        return badge(64, on ? blue : grey, [on](Image& im, float z) {
            fill_circle(im, z * 0.38f, z * 0.66f, z * 0.1f, rgb(255, 255, 255));
            line(im, z * 0.47f, z * 0.66f, z * 0.47f, z * 0.26f, z * 0.06f, rgb(255, 255, 255));
            line(im, z * 0.47f, z * 0.27f, z * 0.66f, z * 0.36f, z * 0.06f, rgb(255, 255, 255));
            if (!on) line(im, z * 0.22f, z * 0.22f, z * 0.78f, z * 0.78f, z * 0.07f, rgb(220, 40, 40));
        });
    };
    ico("music-on-64", note(true));
    ico("music-off-64", note(false));
    auto phone = [&](bool on) {
        return badge(64, on ? blue : grey, [on](Image& im, float z) {
            fill_round_rect(im, z * 0.36f, z * 0.24f, z * 0.28f, z * 0.52f, 4, rgb(255, 255, 255));
            if (on) {
                line(im, z * 0.25f, z * 0.38f, z * 0.25f, z * 0.62f, 3, rgb(255, 255, 255));
                line(im, z * 0.75f, z * 0.38f, z * 0.75f, z * 0.62f, 3, rgb(255, 255, 255));
            } else {
                line(im, z * 0.22f, z * 0.22f, z * 0.78f, z * 0.78f, z * 0.07f, rgb(220, 40, 40));
            }
        });
    };
    ico("vibrate-on-64", phone(true));
    ico("vibrate-off-64", phone(false));
    for (int level = 0; level <= 3; ++level) {
        Image s = badge(64, level ? blue : grey, [level](Image& im, float z) {
            polygon(im,
                {{z * 0.2f, z * 0.42f}, {z * 0.32f, z * 0.42f}, {z * 0.46f, z * 0.28f}, {z * 0.46f, z * 0.72f},
                    {z * 0.32f, z * 0.58f}, {z * 0.2f, z * 0.58f}},
                rgb(255, 255, 255));
            for (int i = 0; i < level; ++i)
                im.shape(
                    [&](float px, float py) {
                        // Sound waves: rings around the speaker with radii of 0.12, 0.21 and 0.30
                        // of the size, one per level. The next line keeps a wedge that opens to
                        // the right and drops the rest, including what would cover the speaker.
                        float d =
                            std::fabs(std::hypot(px - z * 0.46f, py - z * 0.5f) - z * (0.12f + 0.09f * i)) - z * 0.025f;
                        return px < z * 0.5f || std::fabs(py - z * 0.5f) > (px - z * 0.46f) * 1.2f ? 10.f : d;
                    },
                    rgb(255, 255, 255));
            if (level == 0) line(im, z * 0.56f, z * 0.38f, z * 0.78f, z * 0.62f, z * 0.06f, rgb(220, 40, 40));
        });
        // Level 0 has its own name; the others are numbered "sound-on-64-1" to "sound-on-64-3".
        ico(level == 0 ? "sound-off-64" : "sound-on-64-" + std::to_string(level), s);
    }
    auto bell = [&](bool on) {
        return badge(64, on ? gold : grey, [](Image& im, float z) {
            im.shape(
                [&](float px, float py) {
                    // A circle flattened at the top; the bar and the small disc drawn after it
                    // form the rim and the clapper.
                    float d = std::hypot(px - z * 0.5f, py - z * 0.46f) - z * 0.2f;
                    return std::max(d, z * 0.3f - py);
                },
                rgb(255, 255, 255));
            fill_round_rect(im, z * 0.26f, z * 0.52f, z * 0.48f, z * 0.1f, 3, rgb(255, 255, 255));
            fill_circle(im, z * 0.5f, z * 0.68f, z * 0.06f, rgb(255, 255, 255));
        });
    };
    ico("notif-on", bell(true));
    ico("notif-off", bell(false));
    ico("rate-us-64", badge(64, gold, [](Image& im, float z) {
        polygon(im, star_points(z / 2, z / 2, z * 0.3f, z * 0.13f, 5), rgb(255, 255, 255));
    }));
    ico("to-home-64", badge(64, blue, [](Image& im, float z) {
        polygon(im, {{z * 0.5f, z * 0.22f}, {z * 0.78f, z * 0.48f}, {z * 0.22f, z * 0.48f}}, rgb(255, 255, 255));
        fill_round_rect(im, z * 0.3f, z * 0.46f, z * 0.4f, z * 0.3f, 2, rgb(255, 255, 255));
    }));
    ico("settings-icon-blue", badge(64, blue, [](Image& im, float z) {
        for (int i = 0; i < 8; ++i) {
            float a = i * kPi / 4;
            line(im, z / 2, z / 2, z / 2 + z * 0.26f * std::cos(a), z / 2 + z * 0.26f * std::sin(a), z * 0.1f,
                rgb(255, 255, 255));
        }
        fill_circle(im, z / 2, z / 2, z * 0.18f, rgb(255, 255, 255));
        // The hub hole is painted in the value of `blue` rather than cut out. If that colour
        // changes, this literal has to follow; the dial of the radio and the lines of the
        // scoreboard repeat purple and teal in the same way.
        fill_circle(im, z / 2, z / 2, z * 0.08f, rgb(0, 141, 190));
    }));
    ico("radio", badge(96, purple, [](Image& im, float z) {
        fill_round_rect(im, z * 0.2f, z * 0.36f, z * 0.6f, z * 0.36f, 6, rgb(255, 255, 255));
        fill_circle(im, z * 0.38f, z * 0.54f, z * 0.1f, rgb(130, 60, 200));
        line(im, z * 0.3f, z * 0.36f, z * 0.66f, z * 0.2f, z * 0.03f, rgb(255, 255, 255));
    }));
    ico("score-close", cross(50, red));
    ico("scoreboard", badge(80, teal, [](Image& im, float z) {
        fill_round_rect(im, z * 0.26f, z * 0.22f, z * 0.48f, z * 0.56f, 4, rgb(255, 255, 255));
        for (int i = 0; i < 4; ++i)
            line(im, z * 0.34f, z * (0.34f + i * 0.1f), z * 0.66f, z * (0.34f + i * 0.1f), 2, rgb(20, 150, 140));
    }));
    {
        Image s(48, 48);
        polygon(s, {{4, 6}, {44, 24}, {4, 42}, {12, 24}}, white);
        ico("send-icon", s);
    }
    ico("shield-128", badge(128, blue, [](Image& im, float z) {
        polygon(im,
            {{z * 0.5f, z * 0.2f}, {z * 0.75f, z * 0.3f}, {z * 0.7f, z * 0.6f}, {z * 0.5f, z * 0.8f},
                {z * 0.3f, z * 0.6f}, {z * 0.25f, z * 0.3f}},
            rgb(255, 255, 255));
    }));
    auto skull = [&](int s) {
        Image im(s, s);
        float z = float(s);
        fill_circle(im, z / 2, z * 0.42f, z * 0.32f, rgb(240, 240, 235));
        fill_round_rect(im, z * 0.32f, z * 0.56f, z * 0.36f, z * 0.3f, z * 0.06f, rgb(240, 240, 235));
        fill_circle(im, z * 0.38f, z * 0.44f, z * 0.09f, dark);
        fill_circle(im, z * 0.62f, z * 0.44f, z * 0.09f, dark);
        for (int i = 0; i < 3; ++i)
            line(im, z * (0.42f + i * 0.08f), z * 0.72f, z * (0.42f + i * 0.08f), z * 0.84f, 2, dark);
        return im;
    };
    ico("skull-64", skull(64));
    ico("skull", skull(96));
    ico("store2-96", badge(96, gold, [](Image& im, float z) {
        polygon(im, {{z * 0.24f, z * 0.36f}, {z * 0.76f, z * 0.36f}, {z * 0.7f, z * 0.74f}, {z * 0.3f, z * 0.74f}},
            rgb(255, 255, 255));
        ring(im, z * 0.5f, z * 0.36f, z * 0.14f, z * 0.05f, rgb(255, 255, 255));
    }));
    for (int state = 0; state < 2; ++state) {
        Image v(120, 100);
        RGBA c = state ? grey : green;
        fill_round_rect_v(v, 2, 8, 116, 84, 18, shade(c, 1.2f), shade(c, 0.8f));
        v.draw(coin(fonts, 44), 14, 28);
        polygon(v, {{70, 34}, {100, 50}, {70, 66}}, white);
        ico(state ? "video-reward-coin-dis1" : "video-reward-coin1", v);
    }
    for (int speed = 1; speed <= 3; ++speed) {
        // Slow to fast is shown by colour alone: green, orange, red.
        Image sw = badge(90,
            speed == 1       ? green
                : speed == 2 ? orange
                             : red,
            [](Image& im, float z) { ring(im, z / 2, z / 2, z * 0.3f, z * 0.05f, rgb(255, 255, 255, 200)); });
        ico("stopwatch-" + std::to_string(speed), sw);
    }

    // --- avatars, achievements, rewards
    png("avatars/av-default-96.png", avatar(fonts, 96, rgb(90, 100, 120), ""));
    png("avatars/ios-96.png", avatar(fonts, 96, rgb(70, 120, 170), ""));
    for (int level = 1; level <= 3; ++level)
        png("avatars/bot-" + std::to_string(level) + "-96.png", bot_avatar(fonts, 96, level));
    png("achievements/achievement-128.png", badge(128, gold, [](Image& im, float z) {
        fill_round_rect(im, z * 0.32f, z * 0.24f, z * 0.36f, z * 0.3f, z * 0.08f, rgb(255, 255, 255));
        fill_round_rect(im, z * 0.44f, z * 0.52f, z * 0.12f, z * 0.14f, 2, rgb(255, 255, 255));
        fill_round_rect(im, z * 0.34f, z * 0.66f, z * 0.32f, z * 0.08f, 2, rgb(255, 255, 255));
    }));
    png("achievements/leaderboard-128.png", badge(128, blue, [](Image& im, float z) {
        fill_round_rect(im, z * 0.24f, z * 0.46f, z * 0.16f, z * 0.28f, 2, rgb(255, 255, 255));
        fill_round_rect(im, z * 0.42f, z * 0.28f, z * 0.16f, z * 0.46f, 2, rgb(255, 255, 255));
        fill_round_rect(im, z * 0.6f, z * 0.56f, z * 0.16f, z * 0.18f, 2, rgb(255, 255, 255));
    }));
    png("rewards/coin.png", coin(fonts, 200));
    png("rewards/token.png", token(fonts, 200));
    png("rewards/coin-unit.png", coin(fonts, 48));
    png("rewards/token-unit.png", token(fonts, 48));

    // --- mascot, bubble and titles
    {
        Image m(240, 300);
        fill_circle(m, 60, 70, 26, rgb(60, 150, 70));
        fill_circle(m, 180, 70, 26, rgb(60, 150, 70));
        fill_circle_radial(m, 120, 150, 100, rgb(140, 220, 120), rgb(50, 140, 60));
        fill_circle(m, 85, 130, 22, white);
        fill_circle(m, 155, 130, 22, white);
        fill_circle(m, 90, 134, 10, dark);
        fill_circle(m, 150, 134, 10, dark);
        m.shape(
            [](float px, float py) {
                float d = std::fabs(std::hypot(px - 120, py - 160) - 40) - 5;
                return py < 175 ? 10.f : d;
            },
            rgb(60, 35, 10));
        fill_round_rect(m, 70, 240, 100, 56, 20, rgb(50, 140, 60));
        png("bodrik.png", m);
        Image b(400, 200);
        fill_round_rect(b, 10, 10, 380, 150, 40, rgb(0, 0, 0, 60));
        fill_round_rect(b, 4, 4, 380, 150, 40, white);
        // The tail starts at y = 140, inside the bubble that ends at 154, so both white shapes
        // join without a seam.
        polygon(b, {{40, 140}, {100, 140}, {20, 196}}, white);
        png("talk_bubble1.png", b);
    }
    {
        Image t(800, 200);
        // The dark copy is drawn first, 3 pixels right and 4 down, as a shadow behind the golden
        // text.
        text(t, fonts, "ZELTO", 403, 104, TextOpts{140, true, rgb(0, 0, 0, 120)});
        text(t, fonts, "ZELTO", 400, 100, TextOpts{140, true, rgb(255, 210, 80)});
        png("tiloma-title.png", t);
        Image a(800, 200);
        // the Arabic name, already in presentation forms and in visual order
        const std::string ar = "\uFEEE\uFEC4\uFEDF\uFEAF";
        // text() places code points from left to right and does not join or reorder letters. That
        // is why the string must hold the finished letter shapes in the order in which they
        // appear.
        text(a, fonts, ar, 403, 104, TextOpts{150, true, rgb(0, 0, 0, 120)});
        text(a, fonts, ar, 400, 100, TextOpts{150, true, rgb(255, 210, 80)});
        png("tiloma-title-ar.png", a);
    }
}

// ---------------------------------------------------------------------------------------------
// Sounds: 16-bit mono PCM WAV at 22050 Hz.

constexpr int kRate = 22050;

// Writes a canonical 44-byte header and the samples. Samples are expected in -1 to 1; values
// outside are clamped, not scaled. One second gives 22050 * 2 = 44100 data bytes and a file of
// 44144 bytes.
void write_wav(const fs::path& p, const std::vector<float>& s) {
    fs::create_directories(p.parent_path());
    FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "gen_assets: cannot write %s\n", p.string().c_str());
        std::exit(1);
    }
    // Numbers are written byte by byte, lowest first, as the format demands, so the result does
    // not depend on the byte order of the machine.
    auto u32 = [f](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    uint32_t data = uint32_t(s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // Size of everything after this field: the 44 bytes of the header without the first 8, plus
    // the data.
    u32(36 + data);
    std::fwrite("WAVE", 1, 4, f);
    std::fwrite("fmt ", 1, 4, f);
    // Length of the format block, followed by its fields: PCM, one channel, sample rate, bytes per
    // second, bytes per sample frame and bits per sample. A change of kRate is picked up here; a
    // change to stereo would need the channel count and both byte counts.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    // Full scale is 32000, a little under the limit of 32767. The step through int16_t keeps the
    // sign: -1 becomes -32000 and is written as 33536, its two's complement form.
    for (float v : s) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32000))));
    std::fclose(f);
    counted(p);
}

// A mixing buffer of fixed length. tone() and noise() add to what is there, so their order does
// not matter except for the random numbers, and whatever runs past the end is dropped. save()
// adjusts the level and writes the file.
struct Synth {
    std::vector<float> buf;
    // The same seed for each sound, so its noise comes out the same on each run. Successive
    // noise() calls continue the sequence and differ from one another.
    std::mt19937 rng{7};
    explicit Synth(float seconds) : buf(size_t(seconds * kRate), 0.f) {}
    // A tone from t0 for dur seconds: f0 gliding to f1, with an attack/decay envelope.
    void tone(float t0, float dur, float f0, float f1, float gain, int wave = 0, float decay = 6) {
        // Times become sample indices: 0.5 seconds is 11025. t0 must not be negative, since the
        // index is unsigned.
        size_t a = size_t(t0 * kRate), n = size_t(dur * kRate);
        float ph = 0;
        for (size_t i = 0; i < n && a + i < buf.size(); ++i) {
            float t = float(i) / kRate, k = float(i) / n;
            float f = f0 + (f1 - f0) * k;
            // The phase is summed up from the current frequency instead of being computed from the
            // time, so a gliding tone stays free of jumps.
            ph += 2 * kPi * f / kRate;
            float v;
            // 0 is a pure sine, 1 adds two weaker overtones for a fuller sound, anything else is a
            // square wave at half height because it sounds louder.
            if (wave == 0)
                v = std::sin(ph);
            else if (wave == 1)
                v = std::sin(ph) + 0.3f * std::sin(2 * ph) + 0.15f * std::sin(3 * ph);
            else
                v = (std::fmod(ph, 2 * kPi) < kPi ? 1.f : -1.f) * 0.5f;
            // Rises to full level in 1/400 second, about 55 samples, which avoids a click, then
            // falls off exponentially. With a decay of 6 about 5 percent is left after half a
            // second.
            float env = std::min(1.f, t * 400) * std::exp(-decay * t);
            buf[a + i] += v * env * gain;
        }
    }
    void noise(float t0, float dur, float gain, float decay, float lowpass = 0.5f) {
        std::uniform_real_distribution<float> d(-1, 1);
        size_t a = size_t(t0 * kRate), n = size_t(dur * kRate);
        float y = 0;
        for (size_t i = 0; i < n && a + i < buf.size(); ++i) {
            float t = float(i) / kRate;
            // Simple low-pass filter: each step moves y by a fraction towards a new random value.
            // A value near 1 leaves a bright hiss, as for the flip sounds; 0.05 leaves a dull
            // rumble, as for the drone.
            y += lowpass * (d(rng) - y);
            buf[a + i] += y * std::exp(-decay * t) * gain;
        }
    }
    void save(const fs::path& p) {
        float peak = 0;
        for (float v : buf) peak = std::max(peak, std::fabs(v));
        // Scales down when the mix is too loud and leaves quiet sounds as they are, so the gains
        // chosen for the effects keep their relation. A peak of 1.9 halves all samples.
        if (peak > 0.95f)
            for (float& v : buf) v *= 0.95f / peak;
        size_t fade = std::min<size_t>(buf.size(), 200);
        // Fades out the last 200 samples, about 9 milliseconds, down to zero at the end. Tones cut
        // off by the end of the buffer would otherwise click. Shorter buffers are faded over their
        // whole length.
        for (size_t i = 0; i < fade; ++i) buf[buf.size() - 1 - i] *= float(i) / fade;
        write_wav(p, buf);
    }
};

// Equal temperament: 12 semitones double the frequency, so 12 gives 880 Hz and -24 gives 110 Hz.
// The argument is a whole number of semitones.
float note_hz(int semis_from_a4) { return 440.f * std::pow(2.f, semis_from_a4 / 12.f); }

void gen_effects(const fs::path& out) {
    const fs::path s = out / "sounds";
    {
        Synth x(0.08f);
        // The decay of 60 makes it a tick: after 50 milliseconds about 5 percent is left.
        x.tone(0, 0.08f, 1800, 1200, 0.6f, 0, 60);
        x.noise(0, 0.02f, 0.3f, 200);
        x.save(s / "button-click.wav");
    }
    {
        Synth x(0.18f);
        x.noise(0, 0.18f, 0.7f, 25, 0.8f);
        x.save(s / "card-flip.wav");
    }
    {
        Synth x(0.15f);
        x.noise(0, 0.15f, 0.7f, 30, 0.6f);
        x.tone(0, 0.05f, 500, 300, 0.2f, 0, 60);
        x.save(s / "card-flip-1.wav");
    }
    {
        Synth x(0.2f);
        x.noise(0, 0.2f, 0.8f, 40, 0.3f);
        x.tone(0, 0.1f, 180, 120, 0.4f, 0, 40);
        x.save(s / "card-place.wav");
    }
    {
        Synth x(2.0f);
        std::uniform_real_distribution<float> d(0, 1.9f);
        // Sixty short bursts at random times. Starts end at 1.9 seconds, so each burst of 0.05
        // fits into the buffer. The times come from the generator that also feeds the noise.
        for (int i = 0; i < 60; ++i) x.noise(d(x.rng), 0.05f, 0.35f, 80, 0.9f);
        x.save(s / "clapping.wav");
    }
    {
        Synth x(0.6f);
        // Four overlapping notes, each two semitones above the last and 90 milliseconds apart.
        for (int i = 0; i < 4; ++i) x.tone(i * 0.09f, 0.3f, note_hz(27 + i * 2), note_hz(27 + i * 2), 0.35f, 1, 10);
        x.save(s / "coins.wav");
    }
    {
        Synth x(0.06f);
        x.tone(0, 0.06f, 2400, 2400, 0.4f, 0, 50);
        x.save(s / "counter.wav");
    }
    {
        Synth x(0.35f);
        x.tone(0, 0.35f, 600, 150, 0.6f, 0, 8);
        x.noise(0, 0.05f, 0.2f, 80);
        x.save(s / "drop.wav");
    }
    {
        Synth x(0.4f);
        x.tone(0, 0.18f, 220, 200, 0.5f, 2, 4);
        // Starts after the first buzz has ended at 0.18 seconds, which leaves a short gap between
        // the two.
        x.tone(0.2f, 0.2f, 180, 160, 0.5f, 2, 4);
        x.save(s / "error.wav");
    }
    {
        Synth x(0.4f);
        x.tone(0, 0.4f, note_hz(15), note_hz(15), 0.4f, 1, 8);
        x.tone(0.12f, 0.28f, note_hz(22), note_hz(22), 0.4f, 1, 8);
        x.save(s / "notif-1.wav");
    }
    {
        Synth x(0.6f);
        x.tone(0, 0.3f, note_hz(19), note_hz(19), 0.4f, 1, 6);
        x.tone(0.15f, 0.45f, note_hz(24), note_hz(24), 0.4f, 1, 6);
        x.save(s / "notification-1.wav");
    }
    {
        Synth x(0.9f);
        // Twelve bursts 60 milliseconds apart, each longer than the gap, so they run into one
        // another like shuffled cards.
        for (int i = 0; i < 12; ++i) x.noise(i * 0.06f, 0.1f, 0.5f, 40, 0.7f);
        x.save(s / "refill.wav");
    }
    {
        Synth x(0.9f);
        int n[] = {12, 16, 19, 24};
        for (int i = 0; i < 4; ++i) x.tone(i * 0.12f, 0.5f, note_hz(n[i]), note_hz(n[i]), 0.35f, 1, 5);
        x.save(s / "sucess-1.wav");
    }
    {
        Synth x(1.6f);
        int n[] = {12, 16, 19, 24, 19, 24, 28};
        for (int i = 0; i < 7; ++i) x.tone(i * 0.15f, 0.6f, note_hz(n[i]), note_hz(n[i]), 0.3f, 1, 4);
        x.save(s / "winning.wav");
    }
    {
        Synth x(1.4f);
        int n[] = {7, 6, 5, 4};
        for (int i = 0; i < 4; ++i) x.tone(i * 0.3f, 0.5f, note_hz(n[i] - 12), note_hz(n[i] - 12.3f), 0.4f, 2, 3);
        x.save(s / "you-lose.wav");
    }
    {
        Synth x(4.0f); // a soft drone for the splash screen
        // The very low decay keeps the drone sounding: after four seconds about 45 percent is
        // left. The second tone lies 7 semitones higher.
        x.tone(0, 4, note_hz(-24), note_hz(-24), 0.25f, 1, 0.2f);
        x.tone(0, 4, note_hz(-17), note_hz(-17), 0.18f, 0, 0.2f);
        x.noise(0, 4, 0.05f, 0.1f, 0.05f);
        x.save(s / "atmos.wav");
    }
    {
        Synth x(0.5f);
        x.tone(0, 0.5f, note_hz(20), note_hz(20), 0.3f, 1, 4);
        x.tone(0.1f, 0.4f, note_hz(27), note_hz(27), 0.3f, 1, 4);
        // The name keeps both extensions on purpose: encode_effect_mp3s looks for "<name>.mp3.wav"
        // and replaces it with "<name>.mp3". "check-press" below is handled the same way.
        x.save(s / "chat-notif.mp3.wav");
    }
    {
        Synth x(0.12f);
        x.tone(0, 0.12f, 1200, 900, 0.5f, 0, 30);
        x.save(s / "check-press.mp3.wav");
    }
    {
        // The turn timer's tick. It is stored in WAV form under its usual name; the audio
        // backend recognises the format from the content.
        Synth x(1.0f);
        // Two ticks half a second apart in a sound of one second, so playing it in a loop
        // continues the same rhythm.
        for (int i = 0; i < 2; ++i) x.tone(i * 0.5f, 0.08f, 1500, 1500, 0.5f, 0, 40);
        x.save(s / "timer-1.m4a");
    }
    const int moods[] = {0, 1, 2, 3, 4, 5};
    for (size_t e = 0; e < kMascotNames.size(); ++e) {
        Synth x(0.7f);
        // Each mood starts two semitones above the previous one, from 10 for "happy" to 20 for
        // "wow".
        int base = 10 + moods[e] * 2;
        bool sad = kMascotNames[e] == "cry" || kMascotNames[e] == "angry";
        // Two gliding tones, the second starting where the first ends. Sad moods sink by 5 and
        // then to 9 semitones below the start; the others climb by 7 and then to 12, an octave.
        x.tone(0, 0.3f, note_hz(base), note_hz(base + (sad ? -5 : 7)), 0.4f, 1, 4);
        x.tone(0.3f, 0.4f, note_hz(base + (sad ? -5 : 7)), note_hz(base + (sad ? -9 : 12)), 0.4f, 1, 4);
        x.save(s / "emoji" / ("bodrik_" + kMascotNames[e] + ".wav"));
    }
}

bool encode_mp3(const fs::path& wav, const fs::path& mp3) {
    // Encodes as mono at 48 kbit/s with the sample rate the WAV already has.
    std::string cmd = "lame --quiet -m m -b 48 --resample 22.05 '" + wav.string() + "' '" + mp3.string() + "'";
    // A missing command and a failed encoding both give a status other than 0. The WAV is then
    // kept and nothing is counted; the callers report it and end the program.
    if (std::system(cmd.c_str()) != 0) return false;
    fs::remove(wav);
    counted(mp3);
    return true;
}

// A short looping tune: bass, chords and a pentatonic melody from a seeded generator.
void gen_music(const fs::path& out) {
    const fs::path dir = out / "sounds" / "music";
    fs::create_directories(dir);
    // Makes 21 tracks, 0.mp3 to 20.mp3. Tempo, key, first chord and timbre follow from the number,
    // and the melody from a seed of its own, so a track can be rebuilt identically.
    for (int track = 0; track <= 20; ++track) {
        std::mt19937 rng(1000 + track);
        // Tempos range from 84 to 123. Track 3 gets 84 + 21 = 105, so a beat lasts 0.571 seconds
        // and the four bars of four beats 9.14 seconds.
        float bpm = 84 + (track * 7) % 40;
        float beat = 60 / bpm;
        int bars = 4;
        float len = bars * 4 * beat;
        Synth x(len);
        // The root lies between -14 and -3 semitones from A4. Multiplying by 5 makes neighbouring
        // tracks differ clearly in key.
        int key = -14 + (track * 5) % 12;
        // Semitone offsets of four chords from the root. Each track plays all four, starting with
        // a different one: track 1 begins with the second.
        const int progression[4][3] = {{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {7, 11, 14}};
        // Offsets of the melody notes. Its size must agree with the range 0 to 7 of `pick`.
        const int penta[] = {0, 2, 4, 7, 9, 12, 14, 16};
        std::uniform_int_distribution<int> pick(0, 7), rest(0, 4);
        for (int b = 0; b < bars; ++b) {
            const int* ch = progression[(b + track) % 4];
            float t0 = b * 4 * beat;
            // The bass holds the chord's lowest note for the whole bar, an octave down. The chords
            // below are struck on the first and third beat and last two beats each.
            x.tone(t0, 4 * beat, note_hz(key + ch[0] - 12), note_hz(key + ch[0] - 12), 0.22f, 1, 0.8f);
            for (int k = 0; k < 3; ++k)
                for (int q = 0; q < 4; q += 2)
                    x.tone(t0 + q * beat, 2 * beat, note_hz(key + ch[k]), note_hz(key + ch[k]), 0.07f, 0, 1.5f);
            for (int e = 0; e < 8; ++e) {
                // One of five values means a rest, so about a fifth of the eighths stay silent. A
                // rest draws no note number, so changing this test also changes the melody that
                // follows.
                if (rest(rng) == 0) continue;
                int n = key + 12 + penta[pick(rng)];
                // Notes start half a beat apart but last a whole beat and so overlap. Those of the
                // last bar that run past the end are cut by tone().
                x.tone(t0 + e * beat / 2, beat, note_hz(n), note_hz(n), 0.16f, track % 3 == 0 ? 2 : 1, 5);
            }
            // A soft beat of noise, louder on the first and third beat of the bar.
            for (int q = 0; q < 4; ++q) x.noise(t0 + q * beat, 0.05f, q % 2 ? 0.05f : 0.1f, 60, 0.9f);
        }
        fs::path wav = dir / (std::to_string(track) + ".wav");
        x.save(wav);
        // save() counted the WAV; encode_mp3 deletes it and counts the MP3 instead, which leaves
        // one file per track.
        --g_files; // the WAV is an intermediate file
        if (!encode_mp3(wav, dir / (std::to_string(track) + ".mp3"))) {
            std::fprintf(stderr, "gen_assets: encoding %s needs the 'lame' command\n", wav.string().c_str());
            std::exit(1);
        }
    }
}

// The two short effects named ".mp3" are encoded the same way.
void encode_effect_mp3s(const fs::path& out) {
    // Works on files that gen_effects must have written before. The WAV leaves the count here, as
    // in gen_music.
    for (const char* name : {"chat-notif", "check-press"}) {
        fs::path wav = out / "sounds" / (std::string(name) + ".mp3.wav");
        --g_files;
        if (!encode_mp3(wav, out / "sounds" / (std::string(name) + ".mp3"))) {
            std::fprintf(stderr, "gen_assets: encoding %s needs the 'lame' command\n", wav.string().c_str());
            std::exit(1);
        }
    }
}

// Store tiles "iap/" + id + ".png" for the products of configs/services.json, when it lists any.
void gen_store_tiles(const fs::path& out, const Fonts& fonts) {
    // Looks for the list in the output folder itself, not in a fixed place. A missing file,
    // invalid JSON or a file without a product list ends the function quietly, since the tiles are
    // optional.
    FILE* f = std::fopen((out / "configs" / "services.json").string().c_str(), "rb");
    if (!f) return;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    rapidjson::Document doc;
    // Each member is tested for presence and type before it is used, because looking up a missing
    // one with [] is an error in RapidJSON.
    if (!plat::parseJson(text, doc) || !doc.IsObject() || !doc.HasMember("store") || !doc["store"].IsObject()) return;
    const rapidjson::Value& store = doc["store"];
    if (!store.HasMember("products") || !store["products"].IsArray()) return;
    int k = 0;
    for (const auto& p : store["products"].GetArray()) {
        // Entries without a textual id are skipped and do not stop the rest.
        if (!p.IsObject() || !p.HasMember("id") || !p["id"].IsString()) continue;
        std::string id = p["id"].GetString();
        // Product ids name files: only plain names are used.
        if (id.empty()
            || id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-")
                != std::string::npos
            || id[0] == '.')
            continue;
        // Falls back to the id when there is no title or it is not a string.
        std::string title = p.HasMember("title") && p["title"].IsString() ? p["title"].GetString() : id;
        Image tile(300, 256);
        fill_round_rect_v(tile, 0, 0, 300, 256, 18, rgb(40, 60, 110), rgb(15, 25, 50));
        const Image piece = id.find("token") != std::string::npos ? token(fonts, 72) : coin(fonts, 72);
        // The pile grows with the position in the list: 2, 3, 4 and 5 pieces, then 2 again. The
        // fifth one starts at 200 and ends at 272, inside the tile of 300. Odd pieces sit 14
        // pixels higher.
        for (int i = 0; i <= k % 4 + 1; ++i) tile.draw(piece, 40 + i * 40, 70 - (i % 2) * 14);
        text_fit(tile, fonts, title, 150, 200, 270, TextOpts{30, true, rgb(255, 233, 127)});
        tile.write_png(out / "iap" / (id + ".png"));
        // Counts the tiles drawn, so a skipped product leaves no gap in the sequence of piles.
        ++k;
    }
}

void copy_fonts(const fs::path& out) {
    fs::create_directories(out / "fonts");
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        // Overwriting is requested so that the tool can run again on an existing folder; without
        // it copy_file fails when the target is there.
        fs::copy_file(fs::path(kFontDir) / f, out / "fonts" / f, fs::copy_options::overwrite_existing);
        counted(out / "fonts" / f);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The first argument replaces the default folder; further ones are ignored.
    fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path(ZELTO_ASSETS_DIR);
    stbi_write_png_compression_level = 9;
    // Built before any output. It has to live as long as the generators that receive it by
    // reference.
    Fonts fonts;
    gen_cards(out, fonts);
    gen_emoji(out);
    gen_fireworks(out);
    gen_pictures(out, fonts);
    gen_store_tiles(out, fonts);
    gen_effects(out);
    // Must follow gen_effects, whose two intermediate WAV files it turns into MP3.
    encode_effect_mp3s(out);
    gen_music(out);
    copy_fonts(out);
    uintmax_t total = 0;
    // Adds up all files below the folder, including ones that were there before, such as the
    // configs. The size can therefore belong to more files than the count in front of it, which
    // covers this run.
    for (const auto& e : fs::recursive_directory_iterator(out))
        if (e.is_regular_file()) total += e.file_size();
    std::printf("gen_assets: %d files written, %.1f MB in %s\n", g_files, total / 1e6, out.string().c_str());
    return 0;
}
