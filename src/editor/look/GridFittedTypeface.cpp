#include "editor/look/GridFittedTypeface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// How much of a pixel row a part may still cover where the row beneath a moved part should be
// empty. The framework strengthens the partly covered pixels of light text (by up to 1.8 times
// for white), and a quarter of a row must still read as background between two inked rows.
constexpr float allowedInkInGap = 0.125f;

struct Extent
{
    float top = 0.0f, bottom = 0.0f;   // y down

    float height() const { return bottom - top; }
    Extent mirrored() const { return { -bottom, -top }; }
};

// y' = scale * y + offset
struct VerticalMap
{
    float scale = 1.0f, offset = 0.0f;

    Extent apply (Extent e) const { return { scale * e.top + offset, scale * e.bottom + offset }; }
};

// Places a part above the one it rests on: its lower edge goes to a whole pixel with a nearly
// empty row beneath it (up where the gap is too thin, to the nearest pixel otherwise). A part no
// taller than its support, such as a dot, moves whole; a taller one keeps its top, so that the
// bar of "!" stays as high as the letters beside it.
VerticalMap placeAbove (Extent part, Extent support)
{
    const auto gapRow = std::floor (support.top + allowedInkInGap) - 1.0f;
    const auto bottom = std::min (std::round (part.bottom), gapRow);

    if (part.height() > support.height() && part.height() > 0.0f)
    {
        const auto scale = (bottom - part.top) / part.height();

        if (scale >= 0.5f)
            return { scale, part.top * (1.0f - scale) };
    }

    return { 1.0f, bottom - part.bottom };
}

// The same rule for a part hanging below its support, by looking at the glyph upside down.
VerticalMap placeBelow (Extent part, Extent support)
{
    const auto map = placeAbove (part.mirrored(), support.mirrored());
    return { map.scale, -map.offset };
}

struct Part
{
    Extent extent;
    std::vector<size_t> contours;
};

std::vector<juce::Path> splitIntoContours (const juce::Path& outline)
{
    std::vector<juce::Path> contours;

    for (juce::Path::Iterator i (outline); i.next();)
    {
        using E = juce::Path::Iterator;

        if (i.elementType == E::startNewSubPath || contours.empty())
        {
            contours.emplace_back();
            contours.back().startNewSubPath (i.x1, i.y1);
        }

        auto& c = contours.back();

        switch (i.elementType)
        {
            case E::lineTo:      c.lineTo (i.x1, i.y1); break;
            case E::quadraticTo: c.quadraticTo (i.x1, i.y1, i.x2, i.y2); break;
            case E::cubicTo:     c.cubicTo (i.x1, i.y1, i.x2, i.y2, i.x3, i.y3); break;
            case E::closePath:   c.closeSubPath(); break;
            case E::startNewSubPath: break;
        }
    }

    return contours;
}

// Contours whose rows overlap form one part (a letter and its counters); parts come top first.
std::vector<Part> groupIntoParts (const std::vector<juce::Path>& contours)
{
    std::vector<size_t> order (contours.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;

    const auto extentOf = [&] (size_t i)
    {
        const auto bounds = contours[i].getBounds();
        return Extent { bounds.getY(), bounds.getBottom() };
    };

    std::sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return extentOf (a).top < extentOf (b).top; });

    std::vector<Part> parts;

    for (auto i : order)
    {
        const auto extent = extentOf (i);

        if (! parts.empty() && extent.top <= parts.back().extent.bottom)
        {
            auto& part = parts.back();
            part.extent.bottom = std::max (part.extent.bottom, extent.bottom);
            part.contours.push_back (i);
        }
        else
        {
            parts.push_back ({ extent, { i } });
        }
    }

    return parts;
}

// The part that stands on the baseline stays where it is; without one, the tallest.
size_t findFixedPart (const std::vector<Part>& parts, float baselineY)
{
    for (size_t i = parts.size(); i-- > 0;)
        if (parts[i].extent.top < baselineY && parts[i].extent.bottom >= baselineY - 0.5f)
            return i;

    size_t tallest = 0;
    for (size_t i = 1; i < parts.size(); ++i)
        if (parts[i].extent.height() >= parts[tallest].extent.height())
            tallest = i;
    return tallest;
}

// The framework looks a glyph missing from a face up in the fallback face, and stops when the
// fallback is the face that asks. With every face wrapped, the wrapper that asks is never the
// face it wraps, so that stop never comes: a second visit of one wrapper on a thread stops here.
class Visit
{
public:
    explicit Visit (const GridFittedTypeface* face)
    {
        auto& faces = active();
        first = std::find (faces.begin(), faces.end(), face) == faces.end();

        if (first)
            faces.push_back (face);
    }

    ~Visit()
    {
        if (first)
            active().pop_back();
    }

    Visit (const Visit&) = delete;
    Visit& operator= (const Visit&) = delete;

    bool isFirst() const { return first; }

private:
    static std::vector<const GridFittedTypeface*>& active()
    {
        thread_local std::vector<const GridFittedTypeface*> faces;
        return faces;
    }

    bool first = false;
};

// The framework's default look with one difference: the typefaces it hands out are fitted.
class FittedFontsLook final : public juce::LookAndFeel_V4,
                              private juce::DeletedAtShutdown
{
public:
    FittedFontsLook()
    {
        setDefaultLookAndFeel (this);
        juce::Typeface::clearTypefaceCache();   // faces resolved before now would stay unfitted
    }

    // Runs only when the framework's GUI shuts down, after the typeface cache is gone (touching
    // it here would build it again).
    ~FittedFontsLook() override
    {
        if (&getDefaultLookAndFeel() == this)
            setDefaultLookAndFeel (nullptr);

        instance = nullptr;
    }

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        auto system = LookAndFeel_V4::getTypefaceForFont (font);

        if (system == nullptr || dynamic_cast<GridFittedTypeface*> (system.get()) != nullptr)
            return system;

        return new GridFittedTypeface (system);
    }

    static inline FittedFontsLook* instance = nullptr;
};
} // namespace

GridFittedTypeface::GridFittedTypeface (juce::Typeface::Ptr systemTypeface)
    : juce::Typeface (systemTypeface->getName(), systemTypeface->getStyle()),
      system (std::move (systemTypeface))
{
}

float GridFittedTypeface::getAscent() const                  { return system->getAscent(); }
float GridFittedTypeface::getDescent() const                 { return system->getDescent(); }
float GridFittedTypeface::getHeightToPointsFactor() const    { return system->getHeightToPointsFactor(); }
bool GridFittedTypeface::isSuitableForFont (const juce::Font& font) const { return system->isSuitableForFont (font); }
bool GridFittedTypeface::isHinted() const                    { return system->isHinted(); }

float GridFittedTypeface::getStringWidth (const juce::String& text)
{
    const Visit visit (this);
    return visit.isFirst() ? system->getStringWidth (text) : 0.0f;
}

void GridFittedTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    const Visit visit (this);

    if (visit.isFirst())
        system->getGlyphPositions (text, glyphs, xOffsets);
}

bool GridFittedTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    const Visit visit (this);
    return visit.isFirst() && system->getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* GridFittedTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float)
{
    juce::Path outline;

    if (! getOutlineForGlyph (glyphNumber, outline) || outline.isEmpty())
        return nullptr;

    outline.applyTransform (transform);

    // Only an upright glyph lies along the pixel rows.
    if (transform.mat01 == 0.0f && transform.mat10 == 0.0f && transform.mat11 > 0.0f)
        fitDetachedParts (outline, transform.mat12);

    return new juce::EdgeTable (outline.getBounds().getSmallestIntegerContainer().expanded (1, 0), outline, {});
}

void GridFittedTypeface::fitDetachedParts (juce::Path& outline, float baselineY)
{
    const auto contours = splitIntoContours (outline);
    const auto parts = groupIntoParts (contours);

    if (parts.size() < 2)
        return;

    std::vector<VerticalMap> maps (parts.size());
    std::vector<Extent> placed (parts.size());
    const auto fixed = findFixedPart (parts, baselineY);
    placed[fixed] = parts[fixed].extent;

    for (auto i = fixed; i-- > 0;)
    {
        maps[i] = placeAbove (parts[i].extent, placed[i + 1]);
        placed[i] = maps[i].apply (parts[i].extent);
    }

    for (auto i = fixed + 1; i < parts.size(); ++i)
    {
        maps[i] = placeBelow (parts[i].extent, placed[i - 1]);
        placed[i] = maps[i].apply (parts[i].extent);
    }

    juce::Path fitted;
    fitted.setUsingNonZeroWinding (outline.isUsingNonZeroWinding());

    for (size_t p = 0; p < parts.size(); ++p)
        for (auto c : parts[p].contours)
        {
            auto contour = contours[c];
            contour.applyTransform (juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, maps[p].scale, maps[p].offset));
            fitted.addPath (contour);
        }

    outline.swapWithPath (fitted);
}

void GridFittedTypeface::installForAllFonts()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();

    if (messages == nullptr || ! messages->currentThreadHasLockedMessageManager() || FittedFontsLook::instance != nullptr)
        return;

    // The desktop must exist first, so that the framework's shutdown deletes the look before it.
    juce::Desktop::getInstance();
    FittedFontsLook::instance = new FittedFontsLook();
}
