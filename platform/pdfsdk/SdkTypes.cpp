/*
 * Builds the message text for an SDK result code and raises failing codes as SdkError, which keeps
 * the code alongside that text.
 */
#include "platform/pdfsdk/SdkTypes.h"

#include <fmt/format.h>

namespace pdfsdk {

namespace {

std::string CodeText(HRESULT code)
{
    // Cast to unsigned so a failure prints as its bit pattern, for example E_FAIL as 0x80004005,
    // not as a negative number.
    return fmt::format("PDF SDK error 0x{:08X}", static_cast<std::uint32_t>(code));
}

} // namespace

SdkError::SdkError(HRESULT code) : std::runtime_error(CodeText(code)), m_code(code) {}

SdkError::SdkError(HRESULT code, const std::string& what)
    : std::runtime_error(CodeText(code) + ": " + what), m_code(code)
{}

void ThrowIfFailed(HRESULT hr)
{
    if (Failed(hr))
        throw SdkError(hr);
}

} // namespace pdfsdk
