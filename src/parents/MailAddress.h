#pragma once

#include <string>

// The e-mail check of the login and feedback forms: the whole text must
// match the address pattern, ignoring case. A quoted local part or a
// bracketed address literal is taken when the text starts with a quote or
// the domain with a bracket; "$" does not match before a final line feed.
class MailAddress {
public:
    MailAddress() = delete;
    static bool IsMailValid(const std::string& pEmailAddress);
};
