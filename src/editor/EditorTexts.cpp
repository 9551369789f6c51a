/*
 * Turns values into the short texts the window shows: a tempo range read from free-form tempo
 * text, a signed octave offset, names for the steps of two knobs, and an SVG download icon in a
 * given colour. Each function builds its result from its arguments alone and keeps no state.
 */
#include "editor/EditorTexts.h"

#include <cmath>
#include <optional>

namespace
{
// The number a piece's digits form, read left to right ("1a2" is 12); none without digits.
// Absurdly long digit runs saturate instead of overflowing.
std::optional<juce::int64> numberFromDigits (const juce::String& text)
{
    // Stays empty until a digit is seen, so a piece without digits yields none rather than 0.
    std::optional<juce::int64> number;

    for (auto character : text)
    {
        if (! juce::CharacterFunctions::isDigit (character))
            continue;

        const auto digit = (juce::int64) (character - '0');
        const auto value = number.value_or (0);
        // The test is true exactly when value * 10 + digit would pass the int64 maximum. Once the
        // number is saturated, it stays at the maximum for every later digit.
        number = value > (std::numeric_limits<juce::int64>::max() - digit) / 10 ? std::numeric_limits<juce::int64>::max()
                                                                                 : value * 10 + digit;
    }

    return number;
}
} // namespace

juce::String formatBpmRange (const juce::String& tempoText, const juce::String& fallback)
{
    auto text = tempoText.trim();

    // "120 BPM" becomes "120"; the match ignores case.
    if (text.endsWithIgnoreCase ("BPM"))
        text = text.dropLastCharacters (3).trim();

    // The two UTF-8 sequences and " to " all become "-", so every range form splits on one
    // separator: "90 to 110" becomes "90-110".
    text = text.replace (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")), "-")
               .replace (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94")), "-")
               .replace (" to ", "-");

    std::vector<juce::int64> numbers;

    // Each hyphen-separated piece contributes the number its digits form; pieces without digits,
    // such as empty ones, add nothing.
    for (const auto& piece : juce::StringArray::fromTokens (text, "-", {}))
        if (const auto number = numberFromDigits (piece))
            numbers.push_back (*number);

    if (numbers.empty())
        if (const auto number = numberFromDigits (text))
            numbers.push_back (*number);

    if (numbers.empty())
        return fallback;

    if (numbers.size() == 1)
        return juce::String (numbers[0]);

    // Only the first two numbers count, in either order. "110-90" gives "90-110", "100-100" gives
    // "100", and a third number is ignored.
    const auto low = juce::jmin (numbers[0], numbers[1]);
    const auto high = juce::jmax (numbers[0], numbers[1]);
    return low == high ? juce::String (low) : juce::String (low) + "-" + juce::String (high);
}

juce::String formatOctaveOffset (int offset)
{
    // Zero and negative values keep String's own form: 0 gives "0" and -3 gives "-3", while only
    // positive ones get the explicit "+".
    return offset > 0 ? "+" + juce::String (offset) : juce::String (offset);
}

juce::String shortVoicingName (double value)
{
    // The value is rounded first. 3, and anything outside 1 to 7, falls to the default "Smooth".
    switch (juce::roundToInt (value))
    {
        case 1: return "None";
        case 2: return "1st Inv";
        case 4: return "Guitar";
        case 5: return "Piano";
        case 6: return "Bass";
        case 7: return "Jazz";
        default: return "Smooth";
    }
}

juce::String outputLayerShortName (double value)
{
    // 1, and any value not listed, gives "All".
    switch (juce::roundToInt (value))
    {
        case 2: return "Bass";
        case 3: return "Body";
        case 4: return "Shimmer";
        case 5: return "Bass+Body";
        case 6: return "Bass+Shimmer";
        case 7: return "Body+Shimmer";
        default: return "All";
    }
}

juce::String makeDownloadIconSvg (juce::Colour colour)
{
    // The colour goes in as lowercase RRGGBB hex without alpha, so transparency in the colour is
    // dropped from the icon.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
           "<path fill=\"#" + colour.toDisplayString (false).toLowerCase() + "\" "
           "d=\"M11 3h2v9.17l3.59-3.58L18 10l-6 6-6-6 1.41-1.41L11 12.17V3zM5 19h14v2H5z\"/></svg>";
}
