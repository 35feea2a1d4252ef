#pragma once

namespace dayglass {

// A window's place in twips, as the settings store keeps it.
struct TwipsPoint
{
    float x = 0;
    float y = 0;
};

} // namespace dayglass
