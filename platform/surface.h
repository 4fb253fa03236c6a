// The drawing surface that windows, lists and the diagram paint on: a device context in the manner
// of GDI (mapping, current point, pens, text alignment and colours) over the toolkit's painter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Edges as GDI has them: right and bottom lie just outside the rectangle.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};

enum class SysColor { Highlight, HighlightText, Window, WindowText, DialogText };

// The colours of the desktop's palette that lists paint selected and plain rows with, and the
// colour of the text on a dialog's face.
Color GetSysColor(SysColor which);

// A font's measurements in pixels, as the platform's text-metrics record holds them.
struct TextMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;  // the rounded average of the 52 letters
    int maxCharWidth = 0;  // the widest Latin-1 character
};

// A font by description; an empty face or a height of 0 keeps the default's.
struct FontDesc {
    std::string face;
    int height = 0;    // character height in pixels
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

// Metrics of a font on the screen; with none, of the screen's default font, the font a fresh
// screen context carries.
TextMetrics GetScreenFontMetrics(const FontDesc* font = nullptr);

enum class PenStyle { Solid, Dash, Null };

// Width in logical units; 0 is one pixel whatever the mapping.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    Color color = kBlack;
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class MapMode { Text, Anisotropic };
enum class BkMode { Transparent, Opaque };

// Where the reference point of TextOut lies on the text.
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Baseline, Bottom };
struct TextAlign {
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Top;
    friend bool operator==(const TextAlign&, const TextAlign&) = default;
};

// Formats of DrawText. Text is always drawn as a single line, and "&" is a character like any
// other, as the toolkit's painter draws it.
enum DrawTextFormat : unsigned {
    kDtLeft = 0x0,
    kDtCenter = 0x1,
    kDtRight = 0x2,
    kDtVCenter = 0x4,
    kDtNoClip = 0x100,  // without it the text is clipped to the rectangle
};

class Surface {
  public:
    struct Impl;
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Mapping from logical to device units: device = (logical * viewportExt / windowExt) +
    // viewportOrg. MapMode::Text is one logical unit per pixel with y downwards; the extents only
    // count when the mode is Anisotropic.
    virtual MapMode SetMapMode(MapMode mode);
    virtual Size SetWindowExt(int cx, int cy);
    virtual Size SetViewportExt(int cx, int cy);
    virtual Point SetViewportOrg(int x, int y);
    Point LogicalToDevice(Point logical) const;
    // Lengths, not positions: the sign of the extents does not flip them.
    Size DeviceToLogicalSize(Size device) const;

    virtual Point MoveTo(int x, int y);
    virtual void LineTo(int x, int y);
    virtual Pen SelectPen(const Pen& pen);

    virtual Color SetTextColor(Color color);
    virtual BkMode SetBkMode(BkMode mode);
    virtual Color SetBkColor(Color color);
    virtual TextAlign SetTextAlign(TextAlign align);
    virtual void TextOut(int x, int y, std::string_view text);
    // In logical units of the current mapping.
    virtual Size GetTextExtent(std::string_view text) const;
    virtual void DrawText(std::string_view text, const Rect& rect, unsigned format);
    // Answers the font that was selected before.
    virtual FontDesc SelectFont(const FontDesc& font);
    // Metrics of the font this surface draws text with.
    virtual TextMetrics GetTextMetrics() const;

    virtual void FillSolidRect(const Rect& rect, Color color);
    virtual void InvertRect(const Rect& rect);
    // Dotted and drawn by inversion, so drawing it twice removes it.
    virtual void DrawFocusRect(const Rect& rect);

  protected:
    explicit Surface(std::unique_ptr<Impl> impl);
    Impl& impl() const { return *m_impl; }

  private:
    friend struct SurfaceAccess;
    std::unique_ptr<Impl> m_impl;
};

// A surface on an image of its own, white to begin with; for rendering without a window.
// Needs a running GUI session (the application object). With a scale, the image has that many
// pixels to each of the surface, as a screen that the desktop scales.
class ImageSurface : public Surface {
  public:
    ImageSurface(int width, int height, double scale = 1.0);
    ~ImageSurface() override;

    // In pixels of the image.
    int Width() const;
    int Height() const;
};

}  // namespace platform
