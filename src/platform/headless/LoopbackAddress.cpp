/*
 * Judges a URL by its text alone; no name is ever resolved.
 */
#include "platform/headless/LoopbackAddress.h"

bool LoopbackAddress::IsLoopbackHttp(const std::string& pUrl) {
    const std::string scheme = "http://";
    if (pUrl.rfind(scheme, 0) != 0) return false;
    const std::string rest = pUrl.substr(scheme.size());
    const std::string host = rest.substr(0, rest.find_first_of("/?#"));
    // What stands before an @ is user information, not the host: localhost@other would connect to
    // other.
    if (host.find('@') != std::string::npos) return false;
    if (host.rfind("[::1]", 0) == 0) return host.size() == 5 || host[5] == ':';
    const std::string name = host.substr(0, host.find(':'));
    if (name == "localhost") return true;
    if (name.rfind("127.", 0) != 0) return false;
    return name.find_first_not_of("0123456789.") == std::string::npos;
}
