// Which security settings of a profile fit together.
#pragma once

#include "frame/ProfileRecord.h"
#include "frame/ResultCodes.h"

// The second form leaves it to the caller whether the record's WepAlgorithm counts as a cipher.
bool WepKeysInUse(const Profile& record);
bool WepKeysInUse(const Profile& record, bool hasCipher);

// True also for a profile that uses no pre-shared key.
bool IsPskValid(const Profile& record);

// Whether the default key suits the cipher.
bool IsWepKeyValid(const Profile& record);

// RESULT_OK, RESULT_INVALID_PROFILE or RESULT_INVALID_WEP_KEY.
Result ValidateProfile(const Profile& record);

// Empties the stored WEP keys, the 802.1X credentials and the pre-shared key, each where the settings do not use it.
void ClearUnusedSecurityFields(Profile& record);
void ClearUnusedSecurityFields(Profile& record, bool wepKeysInUse);
