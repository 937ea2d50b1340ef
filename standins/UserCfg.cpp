// The user-settings library. The checksum covers every line of the file but its own.
#include "sdk/UserCfg.h"

#include "standins/StandIn.h"

#include <windows.h>

#include <sstream>

CUserSettings::CUserSettings(int /*reserved1*/, int /*reserved2*/) {}

CUserSettings::~CUserSettings() = default;

int CUserSettings::SetChecksum(const char* path)
{
    const std::optional<std::string> content = standin::Load(path);
    if (!content || standin::Fails("UserCfg.SetChecksum"))
        return 0;

    unsigned sum = 0;
    std::istringstream lines(*content);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.size() <= 1 || line.starts_with("[ChkSum]") || line.starts_with("Chksum="))
            continue;
        for (const char character : line)
            sum = sum * 31 + static_cast<unsigned char>(character);
    }
    return WritePrivateProfileStringA("ChkSum", "Chksum", std::to_string(sum).c_str(), path);
}
