/*
 * Decides whether a failure means 401 and, on request, throws for it. Texts must match one of the
 * two known strings exactly; a response also counts by its status alone, whatever its error text.
 */
#include "account/CheckErrorResponse.h"

namespace {

bool IsUnauthorizedText(const std::optional<std::string>& pError) {
    return pError && (*pError == CheckErrorResponse::UNAUTHORIZED || *pError == CheckErrorResponse::HTTP_UNAUTHORIZED);
}

}  // namespace

void CheckErrorResponse::CheckUnauthorizedException(const std::optional<std::string>& pError) {
    if (IsUnauthorizedText(pError)) throw UnauthorizedAccessException();
}

void CheckErrorResponse::CheckUnauthorizedException(const ResponseRequest& pResponse) {
    if (IsUnauthorized(pResponse)) throw UnauthorizedAccessException();
}

bool CheckErrorResponse::IsUnauthorized(const ResponseRequest& pResponse) {
    return pResponse.HttpStatus() == 401 || IsUnauthorizedText(pResponse.Error());
}
