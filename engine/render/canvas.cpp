/*
 * Records 2D drawing as a list of commands and does the geometry on the CPU, with no graphics
 * call. Shape calls build a contour in local units, and drawContour turns it into coloured screen
 * triangles: interior, border, then a fading fringe. Text with a layout takes two steps:
 * layoutText breaks lines and places glyphs, and text() queues that layout once per shadow,
 * outline copy and letter pass. Commands stay in the order they were added, which is also the
 * order they cover one another. commands() is the reading side and runs the painter first when the
 * layer is stale.
 */
#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/json_util.h"
#include "engine/render/font.h"

namespace engine {

void CanvasLayer::load(const nlohmann::json& p) {
    sortingOrder = json_util::get(p, "sortingOrder", sortingOrder);
}

// A new painter makes the layer stale at once, so the next read paints it. An empty painter takes
// the mark away and leaves the commands already recorded.
void CanvasLayer::setPainter(Painter painter) {
    painter_ = std::move(painter);
    stale_ = bool(painter_);
}

// The reference is to the layer's own list, so later drawing calls or a repaint change what it
// shows. A stale layer without a painter returns its list as it is and stays marked. A painter
// that calls markStale() while painting causes another paint at the next read.
const std::vector<CanvasCommand>& CanvasLayer::commands() {
    if (stale_ && painter_) {
        // The mark goes first, so a painter that reads the layer back does not paint it again.
        stale_ = false;
        // Drawing calls append, so without this each repaint would pile up on the one before.
        commands_.clear();
        painter_(*this);
    }
    return commands_;
}

// Neither the painter nor the stale mark changes here: a stale layer is still repainted at its
// next read.
void CanvasLayer::clear() {
    commands_.clear();
}

using Kind = CanvasCommand::Kind;

void CanvasLayer::fillRect(float x, float y, float width, float height, const Color& color) {
    commands_.push_back({Kind::Rect, x, y, width, height, color, {}, {}, 0});
}

void CanvasLayer::image(std::string resourcePath, float x, float y, float width, float height,
                        const Color& tint) {
    commands_.push_back({Kind::Image, x, y, width, height, tint, std::move(resourcePath), {}, 0});
}

void CanvasLayer::text(std::string utf8, float x, float y, float pixelSize, const Color& color) {
    // Measured before the string is moved into the command below; the other way round it would
    // measure a moved-from string.
    const Vec2 size = measureText(utf8, pixelSize);
    commands_.push_back({Kind::Text, x, y, size.x, size.y, color, {}, std::move(utf8), pixelSize});
}

// Negative sizes become 0 because a negative width means "no clip"; a scroll view shrunk below
// nothing must not lift the clip. A new clip replaces the one before and is not intersected with
// it.
void CanvasLayer::clip(float x, float y, float width, float height) {
    commands_.push_back({Kind::Clip, x, y, std::max(0.0f, width), std::max(0.0f, height), {}, {}, {}, 0});
}

void CanvasLayer::clipOff() {
    commands_.push_back({Kind::Clip, 0, 0, -1, 0, {}, {}, {}, 0});
}

Vec2 CanvasLayer::measureText(std::string_view utf8, float pixelSize) {
    const render::Font* font = render::Font::shared();
    return font ? font->measure(utf8, pixelSize) : Vec2{};
}

}  // namespace engine

// ---- transforms, shapes, slices and laid-out text ------------------------------------------------

namespace engine {
namespace {

Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Twice the signed area of the triangle o, a, b. With y down it is positive for a clockwise turn:
// (0,0), (1,0), (0,1) gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum; the modulo joins the last corner to the first, so the contour must not repeat its
// first point to be closed. The unit square (0,0), (1,0), (1,1), (0,1) gives 1, and the reverse
// order gives -1.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    return a * 0.5f;
}

// Per corner, the offset that moves both neighbouring edges outwards by one unit (a mitre, capped
// so sharp corners do not spike).
std::vector<Vec2> outwardMitres(const std::vector<Vec2>& p) {
    const size_t n = p.size();
    const float side = signedArea(p) >= 0 ? 1.0f : -1.0f;  // y down: positive area is clockwise
    std::vector<Vec2> out(n);
    auto normal = [&](Vec2 a, Vec2 b) {
        Vec2 d{b.x - a.x, b.y - a.y};
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Two corners on the same spot have no edge direction. The zero normal avoids a division
        // by zero, and the mitre then follows the other edge alone.
        if (len < 1e-6f) return Vec2{0, 0};
        return Vec2{d.y / len * side, -d.x / len * side};
    };
    for (size_t i = 0; i < n; ++i) {
        Vec2 n1 = normal(p[(i + n - 1) % n], p[i]), n2 = normal(p[i], p[(i + 1) % n]);
        Vec2 sum{n1.x + n2.x, n1.y + n2.y};
        float dot = n1.x * n2.x + n1.y * n2.y;
        // Dividing the summed normals by 1 + dot moves both edges by exactly one unit. At a
        // square's top right corner the normals (0,-1) and (1,0) have dot 0 and give (1,-1); on a
        // straight run dot is 1 and half the sum is one normal again. The floor of 0.25 holds k to
        // 4 where the outline nearly turns back on itself.
        float k = 1.0f / std::max(0.25f, 1.0f + dot);
        out[i] = {sum.x * k, sum.y * k};
    }
    return out;
}

// Triangles of a simple polygon as corner indices: a fan when convex, else ear clipping.
std::vector<int> triangulate(const std::vector<Vec2>& p, bool convex) {
    std::vector<int> out;
    const int n = int(p.size());
    if (n < 3) return out;
    if (convex) {
        // Four corners give (0,1,2) and (0,2,3). This covers the shape properly only if corner 0
        // sees all the others, so the caller's convex flag has to be true.
        for (int i = 1; i + 1 < n; ++i) out.insert(out.end(), {0, i, i + 1});
        return out;
    }
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idx[size_t(i)] = i;
    const float side = signedArea(p) >= 0 ? 1.0f : -1.0f;
    int guard = 0;
    // Each pass cuts one ear and then scans afresh, because removing a corner changes the angles
    // at its two neighbours.
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            // Multiplying by side makes either winding work. Zero is skipped too: three corners in
            // a line enclose nothing, and the middle one waits until a neighbour has gone.
            if (cross(p[a], p[b], p[c]) * side <= 0) continue;  // a reflex corner is no ear
            bool inside = false;
            for (int j : idx) {
                if (j == a || j == b || j == c) continue;
                // Strictly inside: a corner lying exactly on an edge of the candidate, or on one
                // of its corners, does not block it.
                if (cross(p[a], p[b], p[j]) * side > 0 && cross(p[b], p[c], p[j]) * side > 0 &&
                    cross(p[c], p[a], p[j]) * side > 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: draw what was found
    }
    // The last three corners are the final triangle. After an early stop more than three remain,
    // and they are left undrawn.
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

}  // namespace

// The right-hand side acts first, in local units. text() relies on this: with m scaling by 3, m *
// translate(2, 2) moves a shadow by 6 pixels.
Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::rotate(float degrees) {
    // At 90 degrees the matrix sends (1,0) to (0,1), right to down, which is clockwise on screen.
    const float r = degrees * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

float Affine2::uniformScale() const {
    // The square root of the area factor: scale(2, 8) enlarges areas 16 times and gives 4. The
    // absolute value lets a mirroring transform give a positive size too.
    return std::sqrt(std::fabs(a * d - b * c));
}

Affine2 Affine2::inverse() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane has no inverse. The all-zero result sends every point to
    // the origin instead of spreading infinities.
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse translation is the inverted 2x2 part applied to the negated offset, so ia to id
    // have to be computed first.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

namespace {

// Appends solid triangles to a vertex list it does not own, so it must not outlive the list or
// transform it refers to. Points come in already mapped to the screen.
struct ShapeBuilder {
    std::vector<CanvasVertex>& out;
    const Affine2& m;

    void tri(Vec2 a, Vec2 b, Vec2 c, const Color& ca, const Color& cb, const Color& cc) {
        out.push_back({a.x, a.y, 0, 0, ca});
        out.push_back({b.x, b.y, 0, 0, cb});
        out.push_back({c.x, c.y, 0, 0, cc});
    }
    // A band between two contours of the same length (screen points), colours per corner.
    void band(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, const std::vector<Color>& co,
              const std::vector<Color>& ci) {
        // Inner points and both colour lists must have an entry for every outer point, as they
        // share one index. The ring closes through the modulo, with two triangles per edge: 4
        // corners add 24 vertices.
        const size_t n = outer.size();
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            tri(outer[i], outer[j], inner[j], co[i], co[j], ci[j]);
            tri(outer[i], inner[j], inner[i], co[i], ci[j], ci[i]);
        }
    }
};

}  // namespace

// Builds all parts over one corner numbering, so index i means the same corner in the inner, outer
// and fringe contours. A bordered square adds 6 vertices for the interior, 24 for the border and
// 24 for the fringe, 54 in all.
static void drawContour(std::vector<CanvasVertex>& out, const std::vector<Vec2>& local, bool convex,
                        const Fill& fill, float borderWidth, const Color& borderColor, const Affine2& m) {
    if (local.size() < 3) return;
    // The gradient's range is taken before the transform, so the gradient turns with a rotated
    // shape.
    float top = local[0].y, bottom = local[0].y;
    for (Vec2 p : local) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    auto fillAt = [&](Vec2 p) {
        return bottom > top ? lerp(fill.top, fill.bottom, (p.y - top) / (bottom - top)) : fill.top;
    };
    ShapeBuilder b{out, m};
    const std::vector<Vec2> mitres = outwardMitres(local);
    const size_t n = local.size();
    // With no border the interior reaches the outline itself. With one it shrinks along the
    // mitres: the top right corner (100, 0) of a square with a border of 3 goes to (97, 3).
    std::vector<Vec2> inner = local;
    if (borderWidth > 0)
        for (size_t i = 0; i < n; ++i)
            inner[i] = {local[i].x - mitres[i].x * borderWidth, local[i].y - mitres[i].y * borderWidth};

    std::vector<Vec2> innerScreen(n), outerScreen(n);
    std::vector<Color> innerColor(n), edgeColor(n);
    for (size_t i = 0; i < n; ++i) {
        innerScreen[i] = m.apply(inner[i]);
        outerScreen[i] = m.apply(local[i]);
        // The colour is read at the inset point, so a border covers part of the gradient and does
        // not squeeze it: over a height of 100, a border of 10 starts the interior at 0.1.
        innerColor[i] = fillAt(inner[i]);
        edgeColor[i] = borderWidth > 0 ? borderColor : fillAt(local[i]);
    }
    // Triangulated in local units; the indices hold for the screen arrays too, since mapping keeps
    // the corner order.
    const std::vector<int> tris = triangulate(inner, convex);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        int i = tris[t], j = tris[t + 1], k = tris[t + 2];
        b.tri(innerScreen[size_t(i)], innerScreen[size_t(j)], innerScreen[size_t(k)], innerColor[size_t(i)],
              innerColor[size_t(j)], innerColor[size_t(k)]);
    }
    if (borderWidth > 0) {
        std::vector<Color> borderInner(n, borderColor);
        b.band(outerScreen, innerScreen, edgeColor, borderInner);
    }
    // One pixel of fading edge outside the outline smooths it without multisampling.
    const std::vector<Vec2> screenMitres = outwardMitres(outerScreen);
    // The fringe uses mitres measured on screen points, so it stays one pixel wide at any scale,
    // and a mirrored outline has its winding worked out afresh.
    std::vector<Vec2> fringe(n);
    std::vector<Color> clear(n);
    for (size_t i = 0; i < n; ++i) {
        fringe[i] = {outerScreen[i].x + screenMitres[i].x, outerScreen[i].y + screenMitres[i].y};
        // Only the alpha drops to zero. Keeping the edge's colour stops the fade from darkening on
        // its way out.
        clear[i] = edgeColor[i];
        clear[i].a = 0;
    }
    b.band(fringe, outerScreen, clear, edgeColor);
}

void CanvasLayer::roundRect(float x, float y, float width, float height, float radius, const Fill& fill,
                            float borderWidth, const Color& borderColor, const Affine2& m) {
    if (width <= 0 || height <= 0) return;
    // At most half the shorter side, or opposite corners would overlap: a 100 x 40 box with radius
    // 30 gets 20 and ends in half circles.
    radius = std::clamp(radius, 0.0f, std::min(width, height) * 0.5f);
    std::vector<Vec2> pts;
    if (radius <= 0) {
        pts = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    } else {
        // Steps per quarter circle grow with the radius on screen: radius 20 gives 10 at scale 1
        // and 18 at scale 2, within 3 to 24.
        const int segments = std::clamp(int(radius * m.uniformScale() / 2.5f) + 2, 3, 24);
        const Vec2 centres[4] = {{x + width - radius, y + radius},
                                 {x + width - radius, y + height - radius},
                                 {x + radius, y + height - radius},
                                 {x + radius, y + radius}};
        for (int corner = 0; corner < 4; ++corner)
            for (int s = 0; s <= segments; ++s) {
                // Corner 0 sweeps from straight up to right, and the rest follow clockwise, so the
                // order of centres must match. Both ends of each arc are added, and the straight
                // sides appear between neighbouring arcs. At the largest radius such ends can
                // coincide, which outwardMitres tolerates.
                const float a = (float(corner) * 90.0f - 90.0f + 90.0f * float(s) / float(segments)) *
                                3.14159265f / 180.0f;
                pts.push_back(
                    {centres[corner].x + std::cos(a) * radius, centres[corner].y + std::sin(a) * radius});
            }
    }
    // The box here is in local units; the mapped geometry is in the vertices, which are what gets
    // drawn.
    CanvasCommand c{Kind::Triangles, x, y, width, height, {}, {}, {}, 0};
    drawContour(c.vertices, pts, true, fill, borderWidth, borderColor, m);
    commands_.push_back(std::move(c));
}

void CanvasLayer::ellipse(float x, float y, float width, float height, const Fill& fill, float borderWidth,
                          const Color& borderColor, const Affine2& m) {
    if (width <= 0 || height <= 0) return;
    // Pi times the mean diameter, exact for a circle, aiming at about 5 pixels per side: a circle
    // 100 pixels wide gets 62 segments.
    const float perimeter = 3.14159265f * (width + height) * 0.5f * m.uniformScale();
    const int segments = std::clamp(int(perimeter / 5.0f), 16, 128);
    std::vector<Vec2> pts(static_cast<size_t>(segments));
    for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * 3.14159265f * float(s) / float(segments);
        // The angle stops one step short of a full turn, since the contour closes itself.
        pts[size_t(s)] = {x + width * 0.5f * (1 + std::cos(a)), y + height * 0.5f * (1 + std::sin(a))};
    }
    CanvasCommand c{Kind::Triangles, x, y, width, height, {}, {}, {}, 0};
    drawContour(c.vertices, pts, true, fill, borderWidth, borderColor, m);
    commands_.push_back(std::move(c));
}

void CanvasLayer::polygon(const std::vector<Vec2>& points, const Fill& fill, float borderWidth,
                          const Color& borderColor, const Affine2& m) {
    if (points.size() < 3) return;
    CanvasCommand c{Kind::Triangles, 0, 0, 0, 0, {}, {}, {}, 0};
    // Passing false for convex selects ear clipping, so dented outlines fill correctly.
    drawContour(c.vertices, points, false, fill, borderWidth, borderColor, m);
    commands_.push_back(std::move(c));
}

void CanvasLayer::image(std::string resourcePath, float x, float y, float width, float height,
                        const ImageSlice& s, const Color& tint, const Affine2& m) {
    if (width <= 0 || height <= 0) return;
    // Grid lines for up to three columns and rows. A plain picture uses only entries 0 and 3;
    // nine-slice moves the two in between.
    float xs[4] = {x, x, x + width, x + width}, ys[4] = {y, y, y + height, y + height};
    float us[4] = {s.u0, s.u0, s.u1, s.u1}, vs[4] = {s.v0, s.v0, s.v1, s.v1};
    int cells = 1;
    if (s.nineSlice) {
        // Insets wider than the rectangle shrink together, so the corners meet without overlapping.
        const float kx = std::min(1.0f, width / std::max(1e-6f, s.insetLeft + s.insetRight));
        const float ky = std::min(1.0f, height / std::max(1e-6f, s.insetTop + s.insetBottom));
        xs[1] = x + s.insetLeft * kx;
        xs[2] = x + width - s.insetRight * kx;
        ys[1] = y + s.insetTop * ky;
        ys[2] = y + height - s.insetBottom * ky;
        us[1] = s.u0 + s.insetU0;
        us[2] = s.u1 - s.insetU1;
        vs[1] = s.v0 + s.insetV0;
        vs[2] = s.v1 - s.insetV1;
        cells = 3;
    }
    // Mirrors within the slice, not the whole picture: with u0 0.25 and u1 0.75, 0.25 becomes 0.75
    // and the reverse.
    if (s.flipX)
        for (float& u : us) u = s.u0 + s.u1 - u;
    if (s.flipY)
        for (float& v : vs) v = s.v0 + s.v1 - v;
    CanvasCommand c{Kind::Triangles, x, y, width, height, tint, std::move(resourcePath), {}, 0};
    auto corner = [&](int i, int j) {
        Vec2 p = m.apply({xs[i], ys[j]});
        return CanvasVertex{p.x, p.y, us[i], vs[j], tint};
    };
    const int step = cells == 1 ? 3 : 1;
    for (int j = 0; j < 3; j += step)
        for (int i = 0; i < 3; i += step) {
            const int i1 = cells == 1 ? 3 : i + 1, j1 = cells == 1 ? 3 : j + 1;
            CanvasVertex a = corner(i, j), b = corner(i1, j), cc = corner(i1, j1), d = corner(i, j1);
            c.vertices.insert(c.vertices.end(), {a, b, cc, a, cc, d});
        }
    commands_.push_back(std::move(c));
}

void CanvasLayer::text(const TextLayout& layout, const TextStyle& style, const Affine2& m, float alpha) {
    if (layout.glyphs.empty()) return;
    auto run = [&](const Affine2& t, Color color) {
        color.a *= alpha;
        // An invisible pass adds no command, which matters as each pass stores its own copy of the
        // layout.
        if (color.a <= 0) return;
        CanvasCommand c{Kind::Glyphs, 0, 0, layout.width, layout.height, color, {}, {}, layout.size};
        c.layout = layout;
        c.transform = t;
        commands_.push_back(std::move(c));
    };
    if (style.shadow)
        run(m * Affine2::translate(style.shadowOffset.x, style.shadowOffset.y), style.shadowColor);
    if (style.outline > 0) {
        // The outline is eight shifted copies; 0.7071 keeps the diagonal ones at the same distance
        // as the straight ones, 1.41 each way for a width of 2.
        const float w = style.outline, dd = w * 0.7071f;
        const Vec2 offsets[8] = {{w, 0},   {-w, 0},   {0, w},    {0, -w},
                                 {dd, dd}, {-dd, dd}, {dd, -dd}, {-dd, -dd}};
        for (Vec2 o : offsets) run(m * Affine2::translate(o.x, o.y), style.outlineColor);
    }
    run(m, style.color);
}

void CanvasLayer::triangles(std::vector<CanvasVertex> vertices, std::string resourcePath) {
    CanvasCommand c{Kind::Triangles, 0, 0, 0, 0, {}, std::move(resourcePath), {}, 0};
    c.vertices = std::move(vertices);
    commands_.push_back(std::move(c));
}

// Works in two passes, since alignment needs a line's width before its first glyph is placed:
// first the text is split into measured lines, then the pen runs over each line. Without a font,
// or with a size of 0 or less, the result has a size but no glyphs.
TextLayout CanvasLayer::layoutText(std::string_view utf8, const TextStyle& style, float boxWidth,
                                   float boxHeight) {
    TextLayout out;
    out.size = style.size;
    const render::Font* font = render::Font::shared();
    if (!font || style.size <= 0) return out;
    const std::u32string text = render::decodeUtf8(utf8);
    const float size = style.size, lineHeight = font->lineHeight(size) + style.lineSpacing;
    const bool wrap = style.wrap && boxWidth > 0;
    auto breakable = [](char32_t c) { return c >= 0x2E80; };  // CJK and wider: a break before any
    // ... but for closing punctuation, which must not start a line: it takes its character along.
    auto closing = [](char32_t c) {
        return std::u32string_view(U"，。、！？：；）」』》〉…％”’").find(c) != std::u32string_view::npos;
    };
    // The pen's step onto character i of a line that starts at `from`: kerned against its neighbour.
    auto step = [&](size_t i, size_t from) {
        return font->advance(text[i], size) + (i > from ? font->kerning(text[i - 1], text[i], size) : 0);
    };

    // Lines as [begin, end) ranges of the text, with their widths.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    size_t begin = 0;
    float width = 0;
    // The last space on the current line, or npos for none, with the line's width before that
    // space.
    size_t lastBreak = std::u32string::npos;
    float widthAtBreak = 0;
    // The extra turn at i == text.size() closes the last line. So empty text counts as one line,
    // and a trailing newline adds an empty one.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            lines.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            lastBreak = std::u32string::npos;
            continue;
        }
        const char32_t ch = text[i];
        const float adv = step(i, begin);
        // A character alone on its line stays even when wider than the box, otherwise no line
        // would ever advance.
        if (wrap && width + adv > boxWidth && i > begin) {
            // A space that does not fit becomes the break itself and belongs to neither line.
            if (ch == U' ') {
                lines.push_back({begin, i, width});
                begin = i + 1;
                width = 0;
                lastBreak = std::u32string::npos;
                continue;
            }
            // The character before moves down with the punctuation, provided the line keeps at
            // least one other. Its kerned step is taken off the old width, but it starts the new
            // line with its plain advance.
            if (closing(ch) && i > begin + 1 && breakable(text[i - 1])) {
                const float carried = step(i - 1, begin);
                lines.push_back({begin, i - 1, width - carried});
                begin = i - 1;
                width = font->advance(text[i - 1], size);
            } else if (breakable(ch) || lastBreak == std::u32string::npos) {
                // Cuts right before this character: either a break is allowed there, or the line
                // has no remembered space and a long word must be split.
                lines.push_back({begin, i, width});
                begin = i;
                width = 0;
            } else {
                // Goes back to the last space: when the final b of "aaa bbb" overflows, the line
                // is "aaa" and the next starts at index 4. The part already passed is measured
                // again, because its first letter no longer kerns with the space.
                lines.push_back({begin, lastBreak, widthAtBreak});
                begin = lastBreak + 1;
                width = 0;
                for (size_t j = begin; j < i; ++j) width += step(j, begin);
            }
            lastBreak = std::u32string::npos;
        }
        if (ch == U' ') {
            lastBreak = i;
            widthAtBreak = width;
        } else if (breakable(ch) && i > begin) {
            // A wide character allows a break close by, so an older space is forgotten; going back
            // to it would pull too much onto the next line.
            lastBreak = std::u32string::npos;
        }
        // A new line starts here: its first character has no neighbour to kern against.
        width += i == begin ? font->advance(ch, size) : adv;
    }
    out.lines = int(lines.size());
    // Spacing counts between lines only: three lines of 30, of which 6 is spacing, make 84.
    const float textHeight = float(lines.size()) * lineHeight - style.lineSpacing;
    float top = 0;
    // Text taller than the box gives a negative top: 120 in a box of 100 starts at -10 and sticks
    // out equally on both sides.
    if (boxHeight > 0 && style.valign == TextVAlign::Middle) top = (boxHeight - textHeight) * 0.5f;
    if (boxHeight > 0 && style.valign == TextVAlign::Bottom) top = boxHeight - textHeight;
    const float ascent = font->ascent(size);
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float pen = 0;
        if (boxWidth > 0 && style.align == TextAlign::Center) pen = (boxWidth - line.width) * 0.5f;
        if (boxWidth > 0 && style.align == TextAlign::Right) pen = boxWidth - line.width;
        const float baseline = top + ascent + float(l) * lineHeight;
        for (size_t i = line.begin; i < line.end && i < text.size(); ++i) {
            // Adds the same kerning and advances as the measuring pass, with none across a line
            // break, so the aligned widths hold.
            if (i > line.begin) pen += font->kerning(text[i - 1], text[i], size);
            out.glyphs.push_back({text[i], pen, baseline});
            pen += font->advance(text[i], size);
        }
        out.width = std::max(out.width, line.width);
    }
    out.height = std::max(0.0f, textHeight);
    return out;
}

}  // namespace engine
