#pragma once

#include <string>

// The verbs, the API's path suffixes and the queue states of a request. The
// full URL is the server origin, URL_API_PATH, then a suffix.
class ConstantRequest {
public:
    static inline const std::string POST_REQUEST = "POST";
    static inline const std::string GET_REQUEST = "GET";
    static inline const std::string PUT_REQUEST = "PUT";

    static inline const std::string URL_API_PATH = "/api";
    static inline const std::string URL_API_SUFFIX_ENTER = "/enter";
    static inline const std::string URL_API_SUFFIX_FETCH = "/fetch";
    static inline const std::string URL_API_SUFFIX_FORGOT_PASSWORD = "/forgot_password";
    static inline const std::string URL_API_SUFFIX_LOGOUT = "/logout";
    static inline const std::string URL_API_SUFFIX_KIDS = "/kids";
    static inline const std::string URL_API_SUFFIX_EVENT = "/events";
    static inline const std::string URL_API_SUFFIX_CHAIN = "/chain";
    static inline const std::string URL_API_SUFFIX_SUPPORT = "/support";

    // The query a fetch appends to its URL before the token.
    static inline const std::string FETCH_QUERY = "?token=";

    static constexpr int STATE_NONE = 0;
    static constexpr int STATE_ADD_IN_LIST = 1;
    static constexpr int STATE_SEND = 2;
    static constexpr int STATE_RECEIVE = 3;
};
