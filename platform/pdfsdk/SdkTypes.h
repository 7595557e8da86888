#pragma once

// Result codes, identifiers, arrays and the error type of the PDF SDK.
//
// Every SDK operation returns a 32-bit result code in the HRESULT style:
// negative means failure. Callers that cannot go on raise the code as an
// `SdkError`.

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <stdexcept>

namespace pdfsdk {

using HRESULT = std::int32_t;

constexpr HRESULT MakeCode(std::uint32_t bits)
{
    return static_cast<HRESULT>(bits);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_UNEXPECTED = MakeCode(0x8000FFFF);
constexpr HRESULT E_NOINTERFACE = MakeCode(0x80004002);
constexpr HRESULT E_POINTER = MakeCode(0x80004003);
constexpr HRESULT E_FAIL = MakeCode(0x80004005);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeCode(0x80040154);
constexpr HRESULT E_FILE_NOT_FOUND = MakeCode(0x80070002);
constexpr HRESULT E_PATH_NOT_FOUND = MakeCode(0x80070003);
constexpr HRESULT E_ACCESSDENIED = MakeCode(0x80070005);
constexpr HRESULT E_OUTOFMEMORY = MakeCode(0x8007000E);
constexpr HRESULT E_WRITE_FAULT = MakeCode(0x8007001D);
constexpr HRESULT E_INVALIDARG = MakeCode(0x80070057);
// The password given does not open the file.
constexpr HRESULT E_INVALID_PASSWORD = MakeCode(0x80070056);
// The file is not a PDF file or is damaged beyond reading.
constexpr HRESULT E_BAD_FORMAT = MakeCode(0x8007000B);

constexpr bool Succeeded(HRESULT hr)
{
    return hr >= 0;
}

constexpr bool Failed(HRESULT hr)
{
    return hr < 0;
}

// A 128-bit class or interface identifier.
struct SdkGuid
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    friend bool operator==(const SdkGuid&, const SdkGuid&) = default;
};

// A one-dimensional array as the SDK hands it over: the declared element type,
// the index of the first element and the elements.
struct SdkArray
{
    enum class ElementType
    {
        String,  // every element holds a QString
        Variant, // elements may hold anything
    };

    ElementType elementType = ElementType::String;
    std::int32_t lowerBound = 0;
    QVariantList elements;
};

// A failed SDK operation raised to the caller, with its result code.
class SdkError : public std::runtime_error
{
public:
    explicit SdkError(HRESULT code);
    SdkError(HRESULT code, const std::string& what);

    HRESULT code() const { return m_code; }

private:
    HRESULT m_code;
};

// Raises `SdkError` when `hr` is a failure code.
void ThrowIfFailed(HRESULT hr);

} // namespace pdfsdk
