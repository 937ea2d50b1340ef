// Work on the text of a Profile element without parsing it.
#pragma once

#include <string>
#include <string_view>

// Overwrites the value of the first element of that name with blanks. Without both of its tags nothing changes.
void BlankXmlElement(std::string& xml, std::string_view name);

// Whether Dot1xAlgorithm names a tunnelled method.
bool IsDot1xTunnelled(std::string_view xml);
