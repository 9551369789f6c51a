#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A system typeface whose glyphs are filled with their detached parts fitted to the pixel grid.
//
// On Linux the framework fills a glyph from its unhinted outline. Where a glyph is made of parts
// that stand apart vertically, such as the dot of i and j above the stem, the gap between them
// is below a pixel at the window's text sizes (about 0.7 px for the bold face at 12 px), so
// anti-aliasing spreads the dot and the stem over the gap and "i" reads as "l". Here each part
// above the one it rests on is moved (or, when taller than that one, has its lower edge moved) so
// that its lower edge lies on a pixel boundary with a nearly empty row beneath it. A glyph of
// one part is filled as the framework fills it; metrics and outlines are the system typeface's
// own, so text widths and layout never change.
class GridFittedTypeface : public juce::Typeface
{
public:
    explicit GridFittedTypeface (juce::Typeface::Ptr systemTypeface);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String&) override;
    void getGlyphPositions (const juce::String&, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path&) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform&, float fontHeight) override;
    bool isSuitableForFont (const juce::Font&) const override;
    bool isHinted() const override;

    // Fits the detached parts of a glyph outline given in pixels (y down), whose baseline lies at
    // `baselineY`; see the class comment.
    static void fitDetachedParts (juce::Path& outline, float baselineY);

    // Makes the framework resolve every font of this plug-in to fitted typefaces, from now until
    // the framework's GUI shuts down. The framework asks only its default look-and-feel for
    // typefaces, whatever look a component uses, so this installs a default look that differs
    // from the framework's own in nothing else. Message thread only; does nothing elsewhere.
    static void installForAllFonts();

private:
    juce::Typeface::Ptr system;
};
