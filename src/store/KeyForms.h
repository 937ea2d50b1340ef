// A key that the user entered as a pass phrase is stored as the hex form of its characters. These convert between
// the two fields of a record, whatever its UserAlgorithm or PskUserAlgorithm says unless stated.
#pragma once

#include "frame/ProfileRecord.h"

// Wep1 to Wep4 from WepPassphrase1 to WepPassphrase4, and Psk from PskPassphrase, cut to the field. An empty pass
// phrase leaves its stored key alone: that may be the only copy.
void EncodeWepKeysHex(Profile& record);
void EncodePskHex(Profile& record);

void DecodeWepKeysHex(Profile& record);
// Only with KEY_FORM_PASSPHRASE.
void DecodePskHex(Profile& record);
