// tessary-server's readers of request bodies: any bytes as a body of every
// kind, the sub-requests of a chain through the reader of their own kind, and
// the query and e-mail readers. Besides crashes, a body taken as a kid must
// carry a state the app's reader reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEnvironment.h"
#include "RequestReader.h"
#include "Secrets.h"

namespace {

void ReadAsEveryKind(const RequestReader::Json& pBody) {
    std::string error;
    RequestReader::ReadEnter(pBody, error);
    RequestReader::ReadForgotPassword(pBody, error);
    RequestReader::ReadEvent(pBody, error);
    RequestReader::ReadTicket(pBody, error);
    RequestReader::Token(pBody);
    if (const auto kid = RequestReader::ReadKid(pBody, error); kid && kid->state) {
        if (!RequestReader::IsKidState(*kid->state)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    static const bool ready = [] {
        FuzzEnvironment::Install();
        return Secrets::Initialise();
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(pData), pSize);
    RequestReader::TokenOfQuery(text);
    RequestReader::NormalisedEmail(text);
    RequestReader::IsPngBase64(text);
    std::string error;
    const auto body = RequestReader::ParseObject(text, error);
    if (!body) return 0;
    ReadAsEveryKind(*body);
    if (const auto chain = RequestReader::ReadChain(*body, error)) {
        for (const auto& request : *chain) {
            RequestReader::TokenOfQuery(request.resource);
            ReadAsEveryKind(request.body);
        }
    }
    return 0;
}
