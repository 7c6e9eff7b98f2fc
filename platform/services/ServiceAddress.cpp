/*
 * Keeps the address in a function-local static, built on first use, so other static initializers
 * can already call these functions.
 */
#include "platform/services/ServiceAddress.h"

namespace engine::ServiceAddress {

namespace {

std::string& stored()
{
    static std::string address;
    return address;
}

} // namespace

const std::string& base()
{
    return stored();
}

void setBase(std::string address)
{
    if (!address.empty() && address.back() != '/')
        address += '/';
    stored() = std::move(address);
}

} // namespace engine::ServiceAddress
