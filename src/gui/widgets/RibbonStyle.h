#pragma once
// Measures and property names shared by the ribbon's items.

namespace RibbonStyle {

// The property every ribbon item carries its caption in.
inline constexpr char CaptionProperty[] = "caption";
// Small items per column of a group.
inline constexpr int MaxSmallRows = 3;
// Height of a small item (small button, text box, combo box, radio item).
inline constexpr int SmallItemHeight = 24;

} // namespace RibbonStyle
