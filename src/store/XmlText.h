// Work on XML text without parsing it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The value of the first element of that name, as a view into xml; nothing when a tag is missing.
std::optional<std::string_view> FindXmlElement(std::string_view xml, std::string_view name);

// Overwrites the value of the first element of that name with blanks. Without both of its tags nothing changes.
void BlankXmlElement(std::string& xml, std::string_view name);

// Whether Dot1xAlgorithm names a tunnelled method.
bool IsDot1xTunnelled(std::string_view xml);
