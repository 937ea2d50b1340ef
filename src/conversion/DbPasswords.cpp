// CChangeDbKey: the key texts of the secure databases. All are made from facts of the machine; none is stored.
#include "conversion/ChangeDbKey.h"

#include "frame/FixedValues.h"
#include "platform/Com.h"
#include "security/Encrypter.h"
#include "security/ProfileDbUtil.h"
#include "store/ProfileMgrUtil.h"

#include <wbemcli.h>

namespace
{

constexpr size_t kLongestSerial = 119;
constexpr size_t kLongestKey = MAX_PATH - 1;
constexpr LONG kBoardTimeOutMs = 10'000;

HRESULT ConnectToWmi(ComPtr<IWbemServices>& services)
{
    ComPtr<IWbemLocator> locator;
    HRESULT result = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_ALL, IID_IWbemLocator, locator.PutVoid());
    if (SUCCEEDED(result))
    {
        result = locator->ConnectServer(Bstr(R"(\\.\root\CIMV2)").Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                        services.Put());
    }
    if (FAILED(result))
        return result;
    return CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_DEFAULT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
}

} // namespace

std::optional<std::string> CChangeDbKey::GetDbPassword(DB_KEY_KIND kind, const char* user, const char* group,
                                                       bool alternate)
{
    if (kind == DB_KEY_KIND::Machine)
        return GetMachineSerial().append(OrEmpty(user)).substr(0, kLongestKey);
    if (kind != DB_KEY_KIND::PerUser)
        return std::nullopt;
    if (!group || !user)
        return CProfileDbUtil::GetUserDbKey(nullptr, false, alternate);
    return CProfileDbUtil::GetUserDbKey(Format("%s\\%s", group, user).c_str(), false, alternate);
}

std::string CChangeDbKey::GetMachineSerial()
{
    const ComApartment apartment;
    const bool hasCom = SUCCEEDED(apartment.Result()) || apartment.Result() == RPC_E_CHANGED_MODE;
    std::string serial;
    return hasCom && SUCCEEDED(GetBaseBoardSerial(serial)) ? serial : GetSystemVolumeSerialText();
}

HRESULT CChangeDbKey::GetBaseBoardSerial(std::string& serial)
{
    serial.clear();
    ComPtr<IWbemServices> services;
    ComPtr<IEnumWbemClassObject> boards;
    HRESULT result = ConnectToWmi(services);
    if (SUCCEEDED(result))
        result = services->CreateInstanceEnum(Bstr("Win32_BaseBoard").Get(), WBEM_FLAG_SHALLOW, nullptr, boards.Put());
    if (FAILED(result))
        return result;

    ComPtr<IWbemClassObject> board;
    ULONG count = 0;
    result = boards->Next(kBoardTimeOutMs, 1, board.Put(), &count);
    if (result != WBEM_S_NO_ERROR)
        return result;

    Variant value;
    result = board->Get(L"SerialNumber", 0, value.Put(), nullptr, nullptr);
    if (SUCCEEDED(result))
        serial = FieldText(value.Text()).substr(0, kLongestSerial);
    return result;
}

std::string CChangeDbKey::XorMergeKeyParts(const char* a, const char* b)
{
    return CProfileDbUtil::XorMergeTexts(a, b);
}

std::optional<std::string> CChangeDbKey::GetUserDigestKey()
{
    return CProfileDbUtil::DigestKeyText(XorMergeKeyParts(BuiltInGuidText, GetAllUsersFolderName(false).c_str()));
}
