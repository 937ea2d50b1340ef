// The result codes of the profile store and the profile conversion, and the identifiers of the event traces.
#pragma once

#include <cstdint>

// In the form of an HRESULT, but success is the single value RESULT_OK, not 0.
using Result = uint32_t;

constexpr bool Failed(Result result)
{
    return static_cast<int32_t>(result) < 0;
}

constexpr Result RESULT_OK = 0x00043297;
constexpr Result RESULT_FAILED = 0x80043298;
constexpr Result RESULT_NOT_FOUND = 0x80043299;
constexpr Result RESULT_BUFFER_TOO_SMALL = 0x8004329C;
constexpr Result RESULT_FILE_MISSING = 0x8004329E;
constexpr Result RESULT_END_OF_LIST = 0x8004329F;
constexpr Result RESULT_INVALID_WEP_KEY = 0x800432A1;
constexpr Result RESULT_WRONG_PASSWORD = 0x800432A2;
constexpr Result RESULT_INVALID_PROFILE = 0x800432A4;
constexpr Result RESULT_EXPORT_XML_ERROR = 0x800432A5;
constexpr Result RESULT_IMPORT_HAS_PASSWORD = 0x800432A6;
constexpr Result RESULT_NOT_IMPORTABLE = 0x800432A7;
constexpr Result RESULT_NETWORK_EXCLUDED = 0x800432AB;
constexpr Result RESULT_NETWORK_NOT_EXCLUDED = 0x800432AC;
constexpr Result RESULT_DB_RESTORED = 0x800432AD;
constexpr Result RESULT_SERVER_NOT_TRUSTED = 0x800432AE;
constexpr Result RESULT_SERVER_TRUSTED = 0x800432AF;
constexpr Result RESULT_INVALID_PARAMETER = 0x800432B1;
constexpr Result RESULT_INVALID_DATA = 0x800432B2;
constexpr Result RESULT_UNEXPECTED = 0x800432B3;
constexpr Result RESULT_OUT_OF_MEMORY = 0x800432B4;
constexpr Result RESULT_UNSUPPORTED_VERSION = 0x800432B7;
constexpr Result RESULT_PAC_NOT_FOUND = 0x800432B8;
constexpr Result RESULT_PAC_FOUND = 0x800432B9;
constexpr Result RESULT_HASH_FAILED = 0x800432C4;
constexpr Result RESULT_DATABASE_LOCKED = 0x80043A9D;
constexpr Result RESULT_PROFILE_EXISTS = 0x80043AA0;

// The profile conversion gives two of the values a meaning of its own.
constexpr Result RESULT_LIBRARY_NOT_LOADED = RESULT_SERVER_NOT_TRUSTED;
constexpr Result RESULT_FUNCTION_MISSING = RESULT_SERVER_TRUSTED;
// It answers this, neither success nor failure, for a step that it did not attempt.
constexpr Result RESULT_NOTHING_DONE = 0;

// Traced, never returned. Several result codes serve as identifiers too.
constexpr uint32_t TRACE_DB_RECOVERED = 0x00043A98;
constexpr uint32_t TRACE_IMPORTER_INVALID_POINTER = 0x80043A98;
constexpr uint32_t TRACE_IMPORTER_NONE_FOUND = 0x80043A99;
constexpr uint32_t TRACE_IMPORTER_LOAD_FAILED = 0x80043A9A;
constexpr uint32_t TRACE_IMPORTER_EXPORT_MISSING = 0x80043A9B;
constexpr uint32_t TRACE_IMPORTER_FOLDER_UNKNOWN = 0x80043A9C;
constexpr uint32_t TRACE_XML_NODE_MISSING = 0x80043A9D;
constexpr uint32_t TRACE_XML_VALUE_MISSING = 0x80043A9E;
constexpr uint32_t TRACE_XML_HEX_CONVERSION = 0x80043A9F;
constexpr uint32_t TRACE_XML_SAVE_FAILED = 0x80043AA0;
constexpr uint32_t TRACE_XML_CREATE_DB_FAILED = 0x80043AA1;
constexpr uint32_t TRACE_XML_CREATE_NODE_FAILED = 0x80043AA2;
constexpr uint32_t TRACE_XML_COM_INIT_FAILED = 0x80043AA3;
constexpr uint32_t TRACE_XML_EXCEPTION = 0x80043AA4;
constexpr uint32_t TRACE_XML_COM_OBJECT_FAILED = 0x80043AA5;
