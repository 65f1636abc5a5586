// Text as it may stand in an SVG file.
#pragma once

#include <string>
#include <string_view>

// `text` escaped for SVG character data or an attribute value: the five markup characters as
// entities, well-formed UTF-8 as it is, and bytes XML does not allow (control characters, bytes
// that are not UTF-8) as '?'.
std::string svg_escaped(std::string_view text);
