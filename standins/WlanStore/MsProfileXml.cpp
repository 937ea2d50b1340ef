// The parser of Windows WLAN profile XML. It finds the few elements that matter by their tags.
#include "frame/ProfileRecord.h"
#include "sdk/WlanStore.h"
#include "standins/StandIn.h"

namespace
{

// The content of the first element of that name.
std::optional<std::string> Element(const std::string& xml, const std::string& name)
{
    const size_t open = std::min(xml.find('<' + name + '>'), xml.find('<' + name + ' '));
    const size_t start = xml.find('>', open);
    const size_t end = xml.find("</" + name + '>', start);
    if (end == std::string::npos)
        return std::nullopt;
    return xml.substr(start + 1, end - start - 1);
}

void HandOut(const std::optional<std::string>& section, const char** text, uint32_t* length)
{
    *text = section ? section->c_str() : nullptr;
    *length = section ? section->size() : 0;
}

} // namespace

struct CMsProfileXml::State
{
    bool initialised = false;
    std::optional<std::string> connection;
    std::optional<std::string> security;
};

CMsProfileXml::CMsProfileXml() : m_state(new State) {}

CMsProfileXml::~CMsProfileXml()
{
    delete m_state;
}

bool CMsProfileXml::Initialize()
{
    return m_state->initialised = !standin::Fails("WlanStore.InitializeParser");
}

bool CMsProfileXml::GetMsProfile(const wchar_t* xml, Profile* record, const char** connection,
                                 uint32_t* connectionLength, const char** security, uint32_t* securityLength)
{
    if (!m_state->initialised || !xml || standin::Fails("WlanStore.GetMsProfile"))
        return false;
    const std::string profile = Element(ToAnsi(xml), "WLANProfile").value_or("");
    const std::optional<std::string> name = Element(profile, "name");
    if (!name)
        return false;

    SetField(record->Name, *name);
    SetField(record->Ssid, Element(Element(profile, "SSID").value_or(""), "name").value_or(""));
    HandOut(m_state->connection = Element(profile, "IHVConnData"), connection, connectionLength);
    HandOut(m_state->security = Element(profile, "IHVSecData"), security, securityLength);
    return true;
}
